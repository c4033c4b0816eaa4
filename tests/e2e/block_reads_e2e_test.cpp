// Damaged map blocks and a missing nca.r2s, through the real binary on copies of the
// example basins: a block that cannot be read stops with the block, the row, the
// file's line and the cause, and leaves the map as it was; rows with values beyond
// :xCount and an nca answer without its file are run with a warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

// Runs the real binary on a copy of an example basin with its map edited or a file removed, then
// checks exit status, standard error, console and the files left behind. The whole run happens in
// the BasinRun constructor; the tests then compare its results with messages worked out from where
// a block's title stands in the map. Two counts run in opposite directions: a block lists its rows
// from the north, while messages number grid rows from the south, so the third of 38 rows is grid
// row 36.
constexpr int kRows = 38;  // :yCount of the example basin

// The map's lines without their ends, and back (CR LF, as the example is written).
Lines map_lines(const std::string& text) { return test::split_lines(text); }
// The end also follows the last line, so a text without a final line end gains one. That is why
// the tests compare with the text written for the run and not with the example's own bytes.
std::string joined(const Lines& lines, const char* end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// The index of the title line of a block (0-based).
std::size_t title_of(const Lines& map, const std::string& title) {
  // Only a line equal to the whole title matches. A missing title records a failure without ending
  // the test, and the result is then map.size().
  auto it = std::find(map.begin(), map.end(), title);
  EXPECT_NE(it, map.end()) << title;
  return static_cast<std::size_t>(it - map.begin());
}

struct BasinRun {
  // The edited text is kept in map_text before the binary starts, so a test can compare the map on
  // disk afterwards with what the run was given. The files in `remove` must go before the run, as
  // the binary looks for them there.
  BasinRun(const std::string& example, const std::string& map_name,
           const std::function<std::string(const std::string&)>& edit,
           const std::vector<std::string>& remove = {}) {
    test::copy_example(example, dir.path());
    const test::fs::path map = dir / map_name;
    map_text = edit(test::read_file(map));
    test::write_file(map, map_text);
    for (const std::string& f : remove) test::fs::remove(dir / f);
    r = test::run_wpp(dir.path(), test::example_input(example));
  }
  Lines console() const { return test::split_lines(r.out); }
  Lines info() const { return test::read_records(dir / "wpp_info.txt"); }
  test::TempDir dir;
  std::string map_text;
  test::ProcessResult r;
};

// For runs on the map as it stands, since BasinRun always calls an edit.
std::string unchanged(const std::string& s) { return s; }

TEST(BlockReads, ADamagedBlockStopsNamingTheBlockRowLineAndCauseAndLeavesTheMap) {
  struct Case {
    const char* what;
    const char* example;
    const char* map;
    std::function<std::string(const std::string&)> edit;
    // Expected in two places: after the abort prefix on standard error, and as a console line of
    // its own after one blank.
    std::string detail;
  };
  // Row k of a block (k = 1 the northern line) is grid row 38 - k + 1 and file line
  // title + 1 + k (1-based).
  const auto change_value = [](const std::string& title, int k, const std::string& value) {
    // Captures by value because the edit is called later, inside BasinRun, when the arguments of
    // change_value may be gone.
    return [=](const std::string& text) {
      Lines map = map_lines(text);
      std::string& line = map[title_of(map, title) + static_cast<std::size_t>(k)];
      // The first value runs from the first non-blank to the next blank. The new text may differ
      // in length; the rest of the row just shifts.
      const std::size_t first = line.find_first_not_of(' ');
      const std::size_t end = line.find(' ', first);
      line.replace(first, end - first, value);
      return joined(map);
    };
  };
  const std::string& map_name = "snake_river.map";
  const Lines map =
      map_lines(test::read_file(test::source_dir() / "examples/snake_river" / map_name));
  // Counted on the example in the source tree. The edits neither add nor drop a line ahead of the
  // damage, so the numbers hold for the edited copy too.
  const auto line_of = [&](const std::string& title, int k) {
    return std::to_string(title_of(map, title) + 1 + static_cast<std::size_t>(k));
  };
  for (const Case& c : {
           Case{"an elevation that is not a number", "snake_river", "snake_river.map",
                change_value("Elevation (m)", 5, "1O0.5"),
                "the elevation block in snake_river.map, grid row 34 (1 = southern row), line " +
                    line_of("Elevation (m)", 5) + ": a value is not a number"},
           Case{"a decimal class percentage", "snake_river", "snake_river.map",
                change_value("forest", 2, "12.5"),
                "the class % block of class 3 (forest) in snake_river.map, grid row 37 (1 = "
                "southern row), "
                "line " +
                    line_of("forest", 2) + ": a value is not a whole number"},
           Case{"a map that ends inside the direction block", "snake_river", "snake_river.map",
                [&](const std::string&) {
                  const std::size_t title =
                      title_of(map, "Drainage direction (1=NE 2=E 3=SE 4=S 5=SW 6=W 7=NW 8=N)");
                  // With the title at index t, t + 11 lines remain: the title and ten rows. Row 11
                  // is the first one missing, hence grid row 38 - 11 + 1 = 28, while the message
                  // gives the line of row 10 as the last one present.
                  return joined(
                      Lines(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(title + 11)));
                },
                "the drainage direction block in snake_river.map, grid row 28 (1 = southern row): "
                "the file "
                "ends after line " +
                    line_of("Drainage direction (1=NE 2=E 3=SE 4=S 5=SW 6=W 7=NW 8=N)", 10)},
       }) {
    SCOPED_TRACE(c.what);
    BasinRun run(c.example, c.map, c.edit);
    EXPECT_EQ(run.r.status, 1);
    EXPECT_EQ(run.r.err, " Program aborted: " + c.detail + "\n");
    const Lines con = run.console();
    EXPECT_NE(std::find(con.begin(), con.end(), " " + c.detail), con.end());
    // Compares the whole text, so a rewrite with equal values but other spacing would fail as
    // well.
    EXPECT_EQ(test::read_file(run.dir / c.map), run.map_text);
  }
}

TEST(BlockReads, ALegacyMapRowThatCannotBeReadGivesItsLine) {
  BasinRun run("snake_river_legacy", "snake_river_legacy.map", [](const std::string& text) {
    Lines map = map_lines(text);
    const std::size_t title = title_of(map, "River class");
    // Two characters replace two, so the row keeps its length and the columns after them stay in
    // place.
    map[title + 3].replace(3, 2, " x");
    return joined(map);
  });
  const Lines map = map_lines(run.map_text);
  // title_of counts from 0: one is added for the 1-based line number and three for the row, which
  // is grid row 38 - 3 + 1 = 36.
  const std::string line = std::to_string(title_of(map, "River class") + 4);
  const std::string detail =
      "the river class block in snake_river_legacy.map, grid row 36 (1 = southern row), line " +
      line + ": a value is not a whole number";
  EXPECT_EQ(run.r.status, 1);
  EXPECT_EQ(run.r.err, " Program aborted: " + detail + "\n");
  EXPECT_EQ(test::read_file(run.dir / "snake_river_legacy.map"), run.map_text);
}

TEST(BlockReads, AMapWhoseLinesEndInCarriageReturnAloneIsNamedAsSuch) {
  BasinRun run("snake_river", "snake_river.map",
               [](const std::string& text) { return joined(map_lines(text), "\r"); });
  EXPECT_EQ(run.r.status, 1);
  // Unlike the stops on a damaged block, this message has no blank before "Program".
  EXPECT_EQ(run.r.err,
            "Program aborted: the lines of the map file snake_river.map end in a carriage return "
            "alone\n");
  const Lines con = run.console();
  EXPECT_NE(std::find(con.begin(), con.end(),
                      " The lines of snake_river.map end in a carriage return alone"),
            con.end());
  EXPECT_EQ(test::read_file(run.dir / "snake_river.map"), run.map_text);
  // nothing of the run was begun: no earlier output is replaced
  EXPECT_FALSE(test::fs::exists(run.dir / "wpp_info.txt"));
}

TEST(BlockReads, RowsWithValuesBeyondXCountAreReadAsBeforeWithOneWarningPerBlock) {
  const std::string contours = "Contours crossing the cell";
  // The control run: what the map gives without the added values.
  BasinRun plain("snake_river", "snake_river.map", unchanged);
  BasinRun extra("snake_river", "snake_river.map", [&](const std::string& text) {
    Lines map = map_lines(text);
    const std::size_t title = title_of(map, contours);
    // Appends two values after the 34 of the row, leaving those untouched. File rows 3, 4 and 20
    // are hit, so the warning must count 3 rows but place only the first, row 3.
    for (int k : {3, 4, 20}) map[title + static_cast<std::size_t>(k)] += " 9 9";
    return joined(map);
  });
  ASSERT_EQ(plain.r.status, 0);
  EXPECT_EQ(extra.r.status, 0);
  const std::string line = std::to_string(title_of(map_lines(extra.map_text), contours) + 4);
  const Lines warning = {
      " WARNING: 3 rows of the contour block in snake_river.map hold more than 34 values "
      "(:xCount);",
      " the values beyond are not read. First: grid row " + std::to_string(kRows - 3 + 1) +
          " (1 = southern row), line " + line};
  EXPECT_EQ(test::section(extra.console(), warning[0], 2), warning);
  // the info file holds the warning, and apart from it what the plain map gives
  Lines info = extra.info();
  // Looks for the two warning lines next to each other. The assertion must come before the erase,
  // which needs a valid position.
  auto at = std::search(info.begin(), info.end(), warning.begin(), warning.end());
  ASSERT_NE(at, info.end());
  info.erase(at, at + 2);
  // Dates are masked because the two runs each write their own.
  EXPECT_EQ(test::mask_dates(joined(info)), test::mask_dates(joined(plain.info())));
}

TEST(BlockReads, TheNcaAnswerWithoutNcaR2sRunsWithAWarning) {
  // The map and the answers stay as they are; only the file that the answer calls for is gone.
  BasinRun run("snake_river", "snake_river.map", unchanged, {"nca.r2s"});
  EXPECT_EQ(run.r.status, 0);
  const Lines warning = {" WARNING: non-contributing areas were asked for (adjust_frac = y)",
                         " but there is no nca.r2s file in the working directory:",
                         " nothing is subtracted from the cell areas for nca"};
  EXPECT_EQ(test::section(run.console(), warning[0], 3), warning);
  EXPECT_EQ(test::section(run.info(), warning[0], 3), warning);
  EXPECT_FALSE(test::fs::exists(run.dir / "nca.xyz"));
}

}  // namespace
}  // namespace wpp
