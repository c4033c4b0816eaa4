// The user's files through the real binary: an input that carries the name of a
// file the run writes or deletes, or that is not a regular file, stops the run
// before anything is written, with a message that names it; a dialogue that stops
// leaves the response file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::Lines;
using test::read_file;
using test::write_file;

// Gives the fourteen records of a response file with CR LF ends, each label padded so that its
// value field starts in column 31. Only the map name and the adjust_frac answer vary. The rest
// asks for no outlets, no inlets and no wetland split, so a run that stops does so over its input
// files and not over these answers.
std::string responses(const std::string& map, char adjust_frac = 'n') {
  return crlf({"version_#                     4", "map_file_name                 " + map,
               "par_file_name                 na", "initial                       NK",
               "no_outlets_&_locations        0", "no_inlets_&_locations         0",
               "wetland_split_%                 0.0000000", "split_type_1~2                1",
               "min_allowed_slope                0.0001000",
               std::string("adjust_frac_y|n               ") + adjust_frac,
               "nca_choice_1|2                1", "%_to_use(choice_1)              50.0000000",
               "nca_classes(1-3)(choice_2)    0", "create_max|mean.r2c_y~n       n"});
}

// The legacy example with its map under another name: the name as the response file
// gives it, and the file itself (a copy, a link to another name, ...).
struct LegacyBasin {
  // The order matters: the map is renamed before the response file is written, so a map_name of
  // wpp_responses.txt would be overwritten here. The map is read back last, from its new name,
  // which gives the bytes that must still be there after the run.
  explicit LegacyBasin(const std::string& map_name) {
    test::copy_example("snake_river_legacy", dir.path());
    fs::rename(dir / "snake_river_legacy.map", dir / map_name);
    write_file(dir / "wpp_responses.txt", responses(map_name));
    map = read_file(dir / map_name);
  }
  test::TempDir dir;
  // The content of the map before the run, not its name.
  std::string map;
};

// Each name is tried as the map's own name, so the stop has to come from comparing names before
// the run opens its first output.
TEST(FileSafety, AMapWithTheNameOfAnOutputStopsTheRunAndIsKept) {
  // new_format.map was cut to nothing (bus error), new.map deleted, wpp_info.txt
  // overwritten: now each stops before anything is written
  for (const std::string name :
       {"new_format.map", "new.map", "wpp_info.txt", "new_format.shd", "wpp_side_log.txt"}) {
    SCOPED_TRACE(name);
    LegacyBasin b(name);
    test::ProcessResult r = test::run_wpp(b.dir.path(), "\n\n\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Program aborted: The map file " + name +
                         " would be overwritten or deleted by this run - please rename it\n");
    // The console words the stop differently from standard error and breaks it after the file
    // name, so both texts are checked.
    EXPECT_NE(r.out.find(" The map file " + name +
                         "\n has the name of a file that this run writes or deletes\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(b.dir / name), b.map);
    // These outputs would show that the run had gone past the check. For wpp_info.txt and
    // new_format.shd the file of that name is the map itself, which must exist, so it is left out
    // of its own round.
    for (const char* f : {"wpp_info.txt", "new_format.shd", "ssdata.out", "wpp_fallback.txt"})
      if (name != f) {
        EXPECT_FALSE(fs::exists(b.dir / f)) << f;
      }
  }
}

TEST(FileSafety, AMapThatIsAnOutputUnderAnotherNameStopsTheRun) {
  LegacyBasin b("basin.map");
  // A hard link gives one file two names. Opening new_format.map for writing would empty basin.map
  // as well, although the names differ, so comparing names can't catch this case; the files
  // themselves have to be compared.
  ASSERT_EQ(::link((b.dir / "basin.map").c_str(), (b.dir / "new_format.map").c_str()), 0);
  test::ProcessResult r = test::run_wpp(b.dir.path(), "\n\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.out.find(" The map file basin.map\n is the file new_format.map, which this run writes"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(read_file(b.dir / "basin.map"), b.map);
}

// Opening a named pipe for reading waits until something opens it for writing. Nothing does so
// here, so a run that opened the input before looking at its type would hang this test instead of
// failing it.
TEST(FileSafety, InputsThatAreNotRegularFilesStopTheRunInsteadOfBlockingIt) {
  struct Case {
    const char* name;  // made a named pipe
    const char* map;
    // The nca.r2s case answers y, the other two n.
    char adjust_frac;
    std::string err;
  };
  for (const Case& c : {
           Case{"basin.map", "basin.map", 'n',
                "Program aborted: The map file basin.map is not a regular file (a named pipe)\n"},
           Case{"nca.r2s", "snake_river_legacy.map", 'y',
                "Program aborted: The non-contributing area grid nca.r2s is not a regular file "
                "(a named pipe)\n"},
           Case{"wpp_responses.txt", "snake_river_legacy.map", 'n',
                "Program aborted: The response file wpp_responses.txt is not a regular file "
                "(a named pipe)\n"},
       }) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::copy_example("snake_river_legacy", dir.path());
    write_file(dir / "wpp_responses.txt", responses(c.map, c.adjust_frac));
    // mkfifo fails when the name is already taken, so any file there goes first. For basin.map
    // there is none, and remove then just returns false. In the last case this deletes the
    // response file written one line above, and the pipe takes its place.
    fs::remove(dir / c.name);
    ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0644), 0);
    test::ProcessResult r = test::run_wpp(dir.path(), "\n\n\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fs::exists(dir / "wpp_info.txt"));
  }
}

// The answers name basin.map, which is never created: the stop at 920 has to come within the
// dialogue, before the map is needed.
TEST(FileSafety, ADialogueThatStopsLeavesTheResponseFileAsItWas) {
  // four classes to split: the dialogue stops after the answers were given
  const std::string answers = "\nbasin.map\nna\nNK\n0\n0\n0\n0.0001\ny\n2\n4\n";
  // The empty string stands for a folder without a response file. In that round the run must not
  // leave one behind, while in the other the old bytes must survive.
  for (const char* previous : {"", "an old response file\r\n"}) {
    SCOPED_TRACE(previous);
    test::TempDir dir;
    write_file(dir / "class_combine.csv", "");
    write_file(dir / "nca.r2s", "");
    if (*previous) write_file(dir / "wpp_responses.txt", previous);
    test::ProcessResult r = test::run_wpp(dir.path(), answers);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Program aborted at 920\n");
    if (*previous) {
      EXPECT_EQ(read_file(dir / "wpp_responses.txt"), previous);
    } else {
      EXPECT_FALSE(fs::exists(dir / "wpp_responses.txt"));
    }
    // A stopped dialogue must not leave its half-way file under the temporary name either.
    EXPECT_FALSE(fs::exists(dir / temporary_name("wpp_responses.txt")));
  }
}

// The typed map name is also the file the dialogue saves its answers to. Saving them before the
// name is checked would destroy the user's file, so the old text must survive unchanged.
TEST(FileSafety, ADialogueDoesNotWriteItsAnswersOverTheMapItWasGiven) {
  // the old response file is the map the user names: it is kept
  test::TempDir dir;
  write_file(dir / "class_combine.csv", "");
  write_file(dir / "wpp_responses.txt", "not a response file\r\n");
  test::ProcessResult r =
      test::run_wpp(dir.path(), "\nwpp_responses.txt\nna\nNK\n0\n0\n0\n0.0001\nn\nn\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Program aborted: The map file wpp_responses.txt would be overwritten or "
            "deleted by this run - please rename it\n");
  EXPECT_EQ(read_file(dir / "wpp_responses.txt"), "not a response file\r\n");
}

// Replaces the line of `text` that begins with `start` by `line` (CR LF kept).
std::string with_line(std::string text, const std::string& start, const std::string& line) {
  // Searching for the line break together with `start` skips matches inside a line, and rfind
  // takes the last line that fits. The first line of the text has no break before it, so a failed
  // search falls back to position 0, and the check below reports a `start` that isn't there
  // either.
  std::size_t b = text.rfind("\n" + start);
  b = b == std::string::npos ? 0 : b + 1;
  EXPECT_EQ(text.compare(b, start.size(), start), 0) << start;
  // The replaced range ends before the CR, which keeps the line end. The text must have CR LF
  // ends: without one after b, everything up to the end of the text would be replaced.
  const std::size_t e = text.find("\r\n", b);
  return text.replace(b, e - b, line);
}

TEST(FileSafety, EachBadHeaderOrAnswerStopsWithItsFileAndCauseAndChangesNoInput) {
  struct Case {
    const char* file;   // the input changed
    const char* start;  // its line that begins so
    const char* line;   // ... becomes this
    // Only a part of standard error, searched for with find, so a case can stop short of the full
    // message.
    const char* err;    // what the stop text holds
  };
  const char* map = "snake_river.map";
  // The byte counts in the messages are those of the edited file, so they shift with the length of
  // the replacement line or a change to the example. A grid of 34 x 100000 is 3400000 cells, far
  // more than 68717 bytes can hold. Replacing a line by # removes its key, which gives the
  // "missing" case. 2147483647 is the largest 32-bit int, where further arithmetic on the count
  // would overflow.
  for (const Case& c : {
           Case{map, ":xCount", ":xCount 0",
                ":xCount 0 in snake_river.map: the grid needs a whole number of columns"},
           Case{map, ":xCount", ":xCount -34", ":xCount -34 in snake_river.map"},
           Case{map, ":xCount", "#", ":xCount missing in snake_river.map"},
           Case{map, ":yCount", ":yCount 0",
                ":yCount 0 in snake_river.map: the grid needs a whole number of rows"},
           Case{map, ":xCount", ":xCount 2147483647", ":xCount 2147483647 in snake_river.map"},
           Case{map, ":yCount", ":yCount 100000",
                "snake_river.map (68717 bytes) cannot hold a grid of 34 x 100000 cells"},
           Case{map, ":xDelta", ":xDelta 0",
                ":xDelta 0 in snake_river.map: the cell size must be a number above 0"},
           Case{map, ":yDelta", ":yDelta -90", ":yDelta -90 in snake_river.map"},
           Case{map, ":xDelta", ":xDelta NaN", ":xDelta NaN in snake_river.map"},
           Case{map, ":xOrigin", ":xOrigin nan",
                ":xOrigin nan in snake_river.map: the value must be a number"},
           Case{map, ":elevConversion", ":elevConversion -1",
                ":elevConversion -1 in snake_river.map: the value must be a number of 0 or more"},
           Case{map, ":classCount", ":classCount 2147483647",
                ":classCount 2147483647 in snake_river.map: the file (68726 bytes) cannot hold so "
                "many class blocks"},
           Case{map, ":classCount", ":classCount NaN",
                ":classCount NaN in snake_river.map: the value must be a number"},
           Case{"nca.r2s", ":xCount", ":xCount             100000",
                "nca.r2s (21838 bytes) cannot hold a grid of 100000 x 109 cells"},
           Case{"nca.r2s", ":yDelta", ":yDelta             0",
                ":yDelta 0 in nca.r2s: the cell size"},
           Case{"dem.r2s", ":yCount", ":yCount 0", ":yCount 0 in dem.r2s"},
           Case{"dem.r2s", ":xDelta", ":xDelta -10", ":xDelta -10 in dem.r2s: the cell size"},
           Case{"wpp_responses.txt", "%_to_use", "%_to_use(choice_1)              NaN",
                "the % of the nca to use (%_to_use(choice_1)) is not a number"},
           Case{"wpp_responses.txt", "wetland_split_%", "wetland_split_%               NaN",
                "Program aborted @ 483"},
       }) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    test::TempDir dir;
    test::copy_example("snake_river", dir.path());
    test::write_file(dir / c.file, with_line(read_file(dir / c.file), c.start, c.line));
    // Taken after the edit, so the comparison below is with the bad input as the run found it, not
    // with the example.
    std::vector<std::string> inputs;
    for (const char* f :
         {"snake_river.map", "nca.r2s", "dem.r2s", "wpp_responses.txt", "class_combine.csv"})
      inputs.push_back(read_file(dir / f));
    test::ProcessResult r = test::run_wpp(dir.path(), test::example_input("snake_river"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // k steps through the saved contents in the order they were pushed, so both lists of names
    // must stay the same and in the same order.
    std::size_t k = 0;
    for (const char* f :
         {"snake_river.map", "nca.r2s", "dem.r2s", "wpp_responses.txt", "class_combine.csv"})
      EXPECT_EQ(read_file(dir / f), inputs[k++]) << f;
  }
}

}  // namespace
}  // namespace wpp
