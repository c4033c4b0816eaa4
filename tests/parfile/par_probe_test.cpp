// build-test/par_probe: the reader on a parameter file, as a run reads it, from the command line.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "parfile/par_fixture.hpp"

namespace wpp {
namespace {

// Runs the par_probe program on parameter files in temporary folders and checks its exit status,
// its two output streams and the files it leaves. The arguments go in the order river-class count,
// land-cover-class count, input file, then optionally an output file and a slot; 3 and 6 are the
// counts of the example basin. The last test leaves the program aside and calls the reader in this
// process through ParRead, so that many damaged files can be tried.
test::ProcessResult run_probe(const test::fs::path& dir, const std::vector<std::string>& args,
                              const std::string& input = {}) {
  return test::run_program(PAR_PROBE_BINARY, dir, input, args);
}

TEST(ParProbe, ReadsTheExampleFileQuietlyAndWritesItBack) {
  test::TempDir dir;
  test::fs::copy(test::example_par_file(), dir / "snake_river_par.csv");
  test::ProcessResult r = run_probe(dir.path(), {"3", "6", "snake_river_par.csv", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The name is padded to 50 characters after one leading blank: the 7 of out.csv plus 43 blanks,
  // then the word written.
  EXPECT_EQ(r.out, " out.csv" + std::string(43, ' ') + "written\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test::read_records(dir / "wpp_side_log.txt"),
            (test::Lines{" Info: Opened unit          32 fln=snake_river_par.csv           "}));
  EXPECT_TRUE(test::fs::exists(dir / "out.csv"));
  // the file it read is left as it was
  EXPECT_EQ(test::read_file(dir / "snake_river_par.csv"),
            test::read_file(test::example_par_file()));
  // without OUT.csv nothing is written
  test::TempDir quiet;
  test::fs::copy(test::example_par_file(), quiet / "p.csv");
  r = run_probe(quiet.path(), {"3", "6", "p.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Directory iteration has no fixed order, so the names are gathered in a set; comparing the
  // whole folder makes any extra file fail the test.
  std::set<std::string> files;
  for (const auto& e : test::fs::directory_iterator(quiet.path()))
    files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"p.csv", "wpp_side_log.txt"}));
}

TEST(ParProbe, NeverWritesTheFileItReads) {
  test::TempDir dir;
  test::fs::copy(test::example_par_file(), dir / "p.csv");
  // Two spellings of one file: comparing the argument texts alone would let ./p.csv through. The
  // message repeats the spelling that was given.
  for (const char* out : {"p.csv", "./p.csv"}) {
    test::ProcessResult r = run_probe(dir.path(), {"3", "6", "p.csv", out, "25"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("par_probe: ") + out +
                         " is the file it reads, p.csv; name another file to write\n");
  }
  EXPECT_EQ(test::read_file(dir / "p.csv"), test::read_file(test::example_par_file()));
}

TEST(ParProbe, SlotZeroWritesOnTheConsole) {
  test::TempDir dir;
  test::fs::copy(test::example_par_file(), dir / "p.csv");
  test::ProcessResult r = run_probe(dir.path(), {"3", "6", "p.csv", "-", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  const test::Lines out = test::split_lines(r.out);
  // An assertion that ends the test, since front, back and the index size minus 2 below need at
  // least two lines.
  ASSERT_GT(out.size(), 200u);
  EXPECT_EQ(out.front(),
            ":FileType,   RillmarkParameter     10.10,# parameter file version number");
  // The report line comes after the file's text, so the last line of the file itself is the one
  // before it.
  EXPECT_EQ(out[out.size() - 2], "#");
  EXPECT_EQ(out.back(), " console" + std::string(43, ' ') + "written");
  // the console takes slot 0 only, and a slot outside the table stops the writer
  EXPECT_EQ(run_probe(dir.path(), {"3", "6", "p.csv", "-", "1"}).status, 2);
  r = run_probe(dir.path(), {"3", "6", "p.csv", "out.csv", "700"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Program aborted in write_par: no file-name slot 700\n");
  EXPECT_FALSE(test::fs::exists(dir / "out.csv"));
}

TEST(ParProbe, AnswersEnterWaitsFromStandardInput) {
  test::TempDir dir;
  test::write_file(dir / "p.csv",
                   test::ParLines().replace(":smoothdist", ":smoothdist, 30.0").text());
  // The single newline answers the one wait; although the prompt says abort, the run goes on and
  // ends with status 0.
  test::ProcessResult r = run_probe(dir.path(), {"3", "6", "p.csv"}, "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.ends_with(
      " Pls fix par file (Ctrl C) or hit enter to continue\npaused, type [enter] to abort\n"))
      << r.out;
  // without an answer the run ends at the wait
  test::ProcessResult eof = run_probe(dir.path(), {"3", "6", "p.csv"});
  EXPECT_EQ(eof.status, 2);
  EXPECT_NE(eof.err.find("end of file"), std::string::npos) << eof.err;
}

// Status 1 marks a stop inside the run, here a river-class count of 4 against the file's 3, or an
// absent input file. Status 2 marks arguments the probe cannot use, here a class count that is not
// a number.
TEST(ParProbe, ExitsWithTheRunsStatus) {
  test::TempDir dir;
  test::fs::copy(test::example_par_file(), dir / "p.csv");
  test::ProcessResult wrong_count = run_probe(dir.path(), {"4", "6", "p.csv"});
  EXPECT_EQ(wrong_count.status, 1);
  EXPECT_EQ(wrong_count.err, "Fatal error: program aborted in read_par_parser @ 599\n");
  test::ProcessResult absent = run_probe(dir.path(), {"3", "6", "absent.csv"});
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.err, "Program aborted in read_par_parser @ 280\n");
  test::ProcessResult usage = run_probe(dir.path(), {"3", "six", "p.csv"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage: par_probe NRVR CLASSCOUNT IN.csv"), std::string::npos);
}

// Damaged files end in a stop, a diagnostic or a normal end, never in a crash.
TEST(ParProbe, DamagedLinesNeverCrashTheReader) {
  const std::vector<std::string> base = test::ParLines().lines();
  const std::string junk[] = {"",
                              ",",
                              "/",
                              "'",
                              "\"abc",
                              "3*",
                              "0*1",
                              "2147483648",
                              "-1e40",
                              "nan",
                              "1e-45",
                              ":EndSnowParameters",
                              ":GlobalParameters",
                              std::string(600, '9')};
  // The fixed seed gives the same damage on every run, so a failing trial can be repeated. Adding,
  // removing or reordering draws changes all the trials that follow.
  std::mt19937 rng(15);
  for (int trial = 0; trial < 200; ++trial) {
    // Each trial starts from a fresh copy; its three edits may fall on the same line.
    std::vector<std::string> lines = base;
    for (int e = 0; e < 3; ++e) {
      std::string& l = lines[rng() % lines.size()];
      const std::string& j = junk[rng() % std::size(junk)];
      // An empty line takes position 0, as a remainder by zero is undefined. Otherwise the
      // position is below the length, which insert, substr and erase need in order not to throw.
      std::size_t at = l.empty() ? 0 : rng() % l.size();
      switch (rng() % 3) {
        case 0:
          l.insert(at, j);
          break;
        case 1:
          // Cuts the line and ends it with junk: abcdef cut at 2 with nan becomes abnan.
          l = l.substr(0, at) + j;
          break;
        default:
          // Erases 0 to 19 characters, stopping at the end of the line.
          l.erase(at, rng() % 20);
          break;
      }
    }
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    // The 200 newlines answer the Enter waits that damage may cause. ParRead catches only Stop and
    // IoFailure, so any other exception fails the test here.
    test::ParRead r(text, std::string(200, '\n'));
    EXPECT_TRUE(r.status == kExitNormal || r.status == kExitStop || r.status == kExitIoFailure);
  }
}

}  // namespace
}  // namespace wpp
