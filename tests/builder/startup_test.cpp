/*
 * Runs start_up in a scratch directory with scripted console input, then checks the state it
 * leaves in the run and the records it prints. Whether class_combine.csv exists in the current
 * directory decides how far the dialogue goes: with the file there is just the pause, without it a
 * y/n question follows. Tests that want no question therefore create an empty file first, and the
 * others script an answer behind the newline that ends the pause. Console records are compared as
 * exact text, including the leading blank.
 */
#include "builder/startup.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

class StartUp : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Must stay below dir: members are built in declaration order, so the directory exists before
  // its path is used, and they are destroyed in reverse.
  test::ScopedCwd cwd{dir.path()};
};

TEST_F(StartUp, CommandLineArgumentSetsTheFrameHeaderSwitchAndTheDebugLevel) {
  test::write_file("class_combine.csv", "");
  struct Case {
    std::vector<std::string> args;
    bool frame_switch;
    int iopt;
  };
  // A first argument starting with a small n turns the headers off; a capital N does not. The
  // level follows the length of the argument, not its digits: none gives -1, one character 0, "no"
  // and "12" both 2, "nabc" 4. The second argument "x" changes nothing.
  for (const Case& c :
       {Case{{}, true, -1}, Case{{"n"}, false, 0}, Case{{"no"}, false, 2}, Case{{"N"}, true, 0},
        Case{{"1"}, true, 0}, Case{{"12"}, true, 2}, Case{{"nabc", "x"}, false, 4}}) {
    test::Console con("\n");
    con.io.set_arguments(c.args);
    wpp::Run run(con.io);
    start_up(run);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.st.switches.frame_header_switch, c.frame_switch) << shown;
    EXPECT_EQ(run.st.switches.iopt, c.iopt) << shown;
    EXPECT_EQ(run.st.geometry.coordsys, "unknown");
    EXPECT_EQ(run.st.outlets.lastgrid.size(), 100);
    EXPECT_EQ(run.st.files.fln.size(), 602u);
  }
}

TEST_F(StartUp, BannerAndNoticesThenThePause) {
  test::write_file("class_combine.csv", "");
  test::Console con("\n");
  wpp::Run run(con.io);
  start_up(run);
  std::vector<std::string> l = con.lines();
  // Guards the fixed indices up to l[11] and the iterator l.begin() + 12 below.
  ASSERT_GE(l.size(), 12u);
  // eleven records forming a box 56 characters wide, then a blank record
  EXPECT_EQ(l[0], " " + std::string(56, '*'));
  EXPECT_EQ(l[10], " " + std::string(56, '*'));
  for (int k = 1; k < 10; ++k) {
    // A leading blank plus 56 box characters makes 57, so the side stars stand at indices 1 and
    // 56.
    ASSERT_EQ(l[k].size(), 57u) << l[k];
    EXPECT_EQ(l[k][1], '*');
    EXPECT_EQ(l[k][56], '*');
  }
  EXPECT_EQ(l[11], "");
  std::vector<std::string> notices(l.begin() + 12, l.end());
  std::vector<std::string> want = {" Please see file wpp_info.txt for information re: this run",
                                   "",
                                   " VERY IMPORTANT CHANGES:",
                                   "",
                                   " In the wshd.map file",
                                   " the impervious area is now the LAST class - not the first",
                                   " The no of classes is now the TOTAL number - including the",
                                   " impervious class",
                                   "",
                                   " Please change the .map file accordingly if you have not"};
  // The three-iterator std::equal does not look at the end of notices, so the length has to be
  // settled first. It is strictly greater because further notices follow these ten.
  ASSERT_GT(notices.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), notices.begin()));
  // Gives the index of a record, so a notice is checked together with the records right after it,
  // wherever it stands.
  auto find = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  auto nca = find(" Program = modified to allow for non-contributing areas");
  EXPECT_EQ(l[nca + 1], " The file nca.r2s is required - see RILLMARK manual");
  auto dem = find(" Program = modified to allow for mean & max grid elev`s");
  EXPECT_EQ(l[dem + 1], " The file dem.r2s is required - see RILLMARK manual");
  auto fr = find(" Program = modified to insert frame headers as comments");
  EXPECT_EQ(l[fr + 1], " To use olw way with no frame headers, ");
  EXPECT_EQ(l[fr + 2], " Execute the program with argument ie. `wpp64x n`  ");
  EXPECT_EQ(l[fr + 3], " " + std::string(34, ' ') + "OR  `wpp64d n`  ");
  EXPECT_EQ(l[fr + 4], "");
  EXPECT_EQ(l[fr + 5], " Hit enter to continue - Ctrl C to abort");
  EXPECT_EQ(l[fr + 6], "");
  EXPECT_EQ(static_cast<std::size_t>(fr + 7), l.size());  // class_combine.csv present: no question
}

TEST_F(StartUp, MissingClassCombineTableAsksWhetherToGoOn) {
  struct Case {
    const char* answer;
    bool stops;
  };
  // The first character alone decides, and only a small n stops: "nope" ends the run, while "N"
  // and "x" go on like "y".
  for (Case c : {Case{"no", true}, Case{"n", true}, Case{"nope", true}, Case{"y", false},
                 Case{"N", false}, Case{"x", false}}) {
    // The first newline ends the pause; the answer is the next record read.
    test::Console con(std::string("\n") + c.answer + "\n");
    wpp::Run run(con.io);
    bool stopped = false;
    try {
      start_up(run);
    } catch (const Stop& s) {
      stopped = true;
      EXPECT_STREQ(s.what(), "Program aborted in wpp @ 211");
      EXPECT_EQ(s.status, kExitStop);
    }
    EXPECT_EQ(stopped, c.stops) << c.answer;
    std::vector<std::string> l = con.lines();
    ASSERT_GE(l.size(), 9u);
    // The question is the last thing printed whether the run stops or goes on, so the same nine
    // records are expected for all answers.
    std::vector<std::string> tail(l.end() - 9, l.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{" class_combine.csv not found",
                                        " Would you like to continue without this file?",
                                        " If yes, classes will be transfereed to the shd file",
                                        " in the same order as the map file. Not a good idea",
                                        " unless you have reordered the classes in the map file",
                                        "  with glaciers (if present) wetland, water & impervious",
                                        " as the last classes.", "", " y/n ?"}));
  }
}

TEST_F(StartUp, NoAnswerToTheQuestionEndsTheRunWithADiagnostic) {
  // One newline is enough for the pause, so the question meets the end of the input. That is an
  // IoFailure, not the Stop that a "no" raises.
  test::Console con("\n");
  wpp::Run run(con.io);
  EXPECT_THROW(start_up(run), IoFailure);
}

}  // namespace
}  // namespace wpp
