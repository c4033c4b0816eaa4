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
using test::Lines;
using test::read_file;
using test::write_file;

std::string crlf(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::string responses(const std::string& map, char adjust_frac = 'n') {
  return crlf({"version_#                     4",
               "map_file_name                 " + map,
               "par_file_name                 na",
               "initial                       NK",
               "no_outlets_&_locations        0",
               "no_inlets_&_locations         0",
               "wetland_split_%                 0.0000000",
               "split_type_1~2                1",
               "min_allowed_slope                0.0001000",
               std::string("adjust_frac_y|n               ") + adjust_frac,
               "nca_choice_1|2                1",
               "%_to_use(choice_1)              50.0000000",
               "nca_classes(1-3)(choice_2)    0",
               "create_max|mean.r2c_y~n       n"});
}

// The legacy example with its map under another name: the name as the response file
// gives it, and the file itself (a copy, a link to another name, ...).
struct LegacyBasin {
  explicit LegacyBasin(const std::string& map_name) {
    test::copy_example("snake_river_legacy", dir.path());
    fs::rename(dir / "snake_river_legacy.map", dir / map_name);
    write_file(dir / "wpp_responses.txt", responses(map_name));
    map = read_file(dir / map_name);
  }
  test::TempDir dir;
  std::string map;
};

TEST(FileSafety, AMapWithTheNameOfAnOutputStopsTheRunAndIsKept) {
  // new_format.map was cut to nothing (bus error), new.map deleted, wpp_info.txt
  // overwritten: now each stops before anything is written
  for (const std::string name : {"new_format.map", "new.map", "wpp_info.txt", "new_format.shd",
                                 "wpp_side_log.txt"}) {
    SCOPED_TRACE(name);
    LegacyBasin b(name);
    test::ProcessResult r = test::run_wpp(b.dir.path(), "\n\n\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Program aborted: The map file " + name +
                         " would be overwritten or deleted by this run - please rename it\n");
    EXPECT_NE(r.out.find(" The map file " + name +
                         "\n has the name of a file that this run writes or deletes\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(b.dir / name), b.map);
    for (const char* f : {"wpp_info.txt", "new_format.shd", "ssdata.out", "wpp_fallback.txt"})
      if (name != f) {
        EXPECT_FALSE(fs::exists(b.dir / f)) << f;
      }
  }
}

TEST(FileSafety, AMapThatIsAnOutputUnderAnotherNameStopsTheRun) {
  LegacyBasin b("basin.map");
  ASSERT_EQ(::link((b.dir / "basin.map").c_str(), (b.dir / "new_format.map").c_str()), 0);
  test::ProcessResult r = test::run_wpp(b.dir.path(), "\n\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" The map file basin.map\n is the file new_format.map, which this run writes"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(read_file(b.dir / "basin.map"), b.map);
}

TEST(FileSafety, InputsThatAreNotRegularFilesStopTheRunInsteadOfBlockingIt) {
  struct Case {
    const char* name;  // made a named pipe
    const char* map;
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
    fs::remove(dir / c.name);
    ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0644), 0);
    test::ProcessResult r = test::run_wpp(dir.path(), "\n\n\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fs::exists(dir / "wpp_info.txt"));
  }
}

TEST(FileSafety, ADialogueThatStopsLeavesTheResponseFileAsItWas) {
  // four classes to split: the dialogue stops after the answers were given
  const std::string answers = "\nbasin.map\nna\nNK\n0\n0\n0\n0.0001\ny\n2\n4\n";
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
    EXPECT_FALSE(fs::exists(dir / "wpp_responses.txt.new"));
  }
}

TEST(FileSafety, ADialogueDoesNotWriteItsAnswersOverTheMapItWasGiven) {
  // the old response file is the map the user names: it is kept
  test::TempDir dir;
  write_file(dir / "class_combine.csv", "");
  write_file(dir / "wpp_responses.txt", "not a response file\r\n");
  test::ProcessResult r =
      test::run_wpp(dir.path(), "\nwpp_responses.txt\nna\nNK\n0\n0\n0\n0.0001\nn\nn\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Program aborted: The map file wpp_responses.txt would be overwritten or "
                   "deleted by this run - please rename it\n");
  EXPECT_EQ(read_file(dir / "wpp_responses.txt"), "not a response file\r\n");
}

}  // namespace
}  // namespace wpp
