/*
 * Checks the reading of one map block, a separator line followed by rows from north to south, and
 * the listing of a grid in the info file. BlockRun writes a small map, opens it and holds the
 * store; read_map_block then fills a grid and returns 0 or the number of the row that failed, with
 * the reason in status. Modes ':' and '#' give free-form rows, while 'x' and ' ' give fixed
 * columns and also a copy in new_format.map. The echo_grid tests need no map text and look only at
 * wpp_info.txt.
 */
#include "builder/map_blocks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map_fixture.hpp"

namespace wpp {
namespace {

using test::crlf;

// A store of `x` columns and `y` rows with the map open on unit 31 at its first line.
struct BlockRun {
  // The grid size must match the grid a test creates, since the block itself does not state how
  // many rows or values it has. Opening leaves the map before its separator line, where
  // read_map_block expects it.
  BlockRun(int x, int y, char mode, const std::string& map) {
    st.geometry.xcount = x;
    st.geometry.ycount = y;
    st.map.map_mode = layout_of(mode);
    test::write_file(dir / "blocks.map", map);
    con.io.open(kUnitMap, "blocks.map", OpenStatus::old_file);
    // Receives both the warnings of the block reader and the grid echoes.
    con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
  }
  std::vector<std::string> records(const std::string& name) {
    // The unit is still open when its file is read back, so buffered records have to be written
    // out first.
    con.io.flush();
    return test::read_records(test::written(dir / name));
  }
  // The member order matters: cwd is built from dir and makes the relative file names above land
  // there, and it is destroyed before dir.
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
  test::Console con;
  Store st;
};

// The first format reads a legacy row, the second writes its copy: " 1 2" is read as 1 and 2 and
// copied as "  1  2 ". Free-form rows use neither.
const LegacyRowFormat kIntRows{format_of("(999I2)"), format_of("(999(\" \", I2))")};

TEST(MapBlocks, FreeFormRowsMaySpanLinesAndSkipTheRestOfTheirLastLine) {
  BlockRun b(3, 3, ':',
             crlf({"separator of the block", "1 2 3 99 99", "4", "5,6", "7 8 9", "next block"}));
  Grid<std::int32_t> g;
  g.create(3, 3);
  // A value the reader would not give, so the 0 checked below proves that status was set.
  int status = -5;
  std::string sep;
  EXPECT_EQ(read_map_block(b.con.io, b.st, g, kIntRows, "a test block", status, &sep), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sep, padded("separator of the block", 80));
  // rows are listed from the north
  EXPECT_EQ(std::vector<int>(g.row(3).begin(), g.row(3).end()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(g.row(2).begin(), g.row(2).end()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(std::vector<int>(g.row(1).begin(), g.row(1).end()), (std::vector<int>{7, 8, 9}));
  // The next record must be the one after the last row; a reader that stopped elsewhere would
  // shift the blocks that follow.
  std::string next;
  b.con.io.read_record(kUnitMap, next);
  EXPECT_EQ(next, "next block");
  EXPECT_FALSE(Io::exists("new_format.map"));  // the keyword layout has no copy
}

TEST(MapBlocks, RowsWithValuesBeyondXCountGiveOneWarningForTheBlock) {
  using Rows = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Rows rows;                         // north first
    std::vector<std::string> warning;  // on the console and the info file
  };
  const std::string beyond = " the values beyond are not read. First: grid row ";
  for (const Case& c : {
           Case{"rows that fill their lines, one spread over two, commas and a slash",
                {"sep", "1 2", "3", "4,5,6,", "7 8 9 / a comment 10"},
                {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                {}},
           Case{"two long rows, the first spread over two lines",
                {"sep", "1 2", "3 33", "4 5 6", "7 8 9 99 999"},
                {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                {" WARNING: 2 rows of the test block in blocks.map hold more than 3 values "
                 "(:xCount);",
                 beyond + "3 (1 = southern row), line 3"}},
           Case{"copies of a repeat left over",
                {"sep", "1 2 3", "4 5 6", "2*7 2*8"},
                {{1, 2, 3}, {4, 5, 6}, {7, 7, 8}},
                {" WARNING: 1 row of the test block in blocks.map holds more than 3 values "
                 "(:xCount);",
                 beyond + "1 (1 = southern row), line 4"}},
       }) {
    SCOPED_TRACE(c.what);
    BlockRun b(3, 3, ':', crlf(c.lines));
    Grid<std::int32_t> g;
    g.create(3, 3);
    int status = 0;
    EXPECT_EQ(read_map_block(b.con.io, b.st, g, kIntRows, "test block", status), 0);
    Rows got;
    // Row 3 is the northern row and the first in the file, so counting down restores the file
    // order.
    for (int i = 3; i >= 1; --i) got.emplace_back(g.row(i).begin(), g.row(i).end());
    EXPECT_EQ(got, c.rows);
    EXPECT_EQ(b.con.lines(), c.warning);
    EXPECT_EQ(b.records("wpp_info.txt"), c.warning);
  }
}

// With two columns of I2 the row is the first four characters, and " 3 4" remains unread without a
// warning.
TEST(MapBlocks, LegacyRowsNeverWarnOfValuesBeyondXCount) {
  // the template reads its columns; the rest of a record is no value of the row
  BlockRun b(2, 1, 'x', crlf({"directions", " 1 2 3 4"}));
  Grid<std::int32_t> g;
  g.create(1, 2);
  int status = 0;
  EXPECT_EQ(read_map_block(b.con.io, b.st, g, kIntRows, "legacy block", status), 0);
  EXPECT_EQ(b.con.lines(), (std::vector<std::string>{}));
}

TEST(MapBlocks, AFailedRowGivesItsIndexAndStatus) {
  struct Case {
    std::vector<std::string> lines;
    int row;
    int status;
  };
  // Rows count down from 3, so an error on the second line of values is row 2, and a file that
  // ends after two rows fails at row 1. As the southern row is 1, a result of 0 can only mean
  // success. The value 2.5 is a syntax error because the grid holds integers.
  for (const Case& c :
       {Case{{"sep", "1 2", "3 x"}, 2, kErrorSyntax}, Case{{"sep", "1 2", "3 4"}, 1, kEndOfFile},
        Case{{"sep", "1 2.5", "3 4", "5 6"}, 3, kErrorSyntax}}) {
    BlockRun b(2, 3, '#', crlf(c.lines));
    Grid<std::int32_t> g;
    g.create(3, 2);
    int status = 0;
    EXPECT_EQ(read_map_block(b.con.io, b.st, g, kIntRows, "a test block", status), c.row);
    EXPECT_EQ(status, c.status);
  }
}

// A real block takes no infinity or not-a-number in either layout: the row fails at
// the value, and the stop gives the line that holds it (not the last line of a row
// that goes on over several) and the value as written.
TEST(MapBlocks, AnInfinityOrNotANumberFailsItsRowAndTheStopShowsItAsWritten) {
  struct Case {
    char mode;
    std::vector<std::string> lines;
    int row;
    int line;
    std::string spelling;
  };
  for (const Case& c : {
           Case{':', {"sep", "1 2", "-Infinity", "4 5 6"}, 2, 3, "-Infinity"},
           Case{':', {"sep", "1 2 3", "4 2*nan"}, 1, 3, "nan"},
           Case{'#', {"sep", "1,2,3", "4,NaN(7),6"}, 1, 3, "NaN(7)"},
           Case{'x', {"sep", "   1   2   3", "   4 INF   6"}, 1, 3, "INF"},
           Case{'x', {"sep", "  12-inf 3.5", "   4   5   6"}, 2, 2, "-inf"},
       }) {
    SCOPED_TRACE(c.lines[2]);
    BlockRun b(3, 2, c.mode, crlf(c.lines));
    Grid<float> g;
    g.create(2, 3);
    int status = 0;
    const int i = read_map_block(
        b.con.io, b.st, g, {format_of("(999F4.0)"), format_of("(999F5.0)")}, "test block", status);
    EXPECT_EQ(i, c.row);
    EXPECT_EQ(status, kErrorNotFinite);
    const std::string where = "the test block in blocks.map, grid row " + std::to_string(c.row) +
                              " (1 = southern row), line " + std::to_string(c.line) +
                              ": the value " + c.spelling + " is not a finite number";
    // Neither the line number nor the spelling is passed in; they come from what con.io kept of
    // the failed read. The call must therefore follow that read directly, before another one on
    // the same Io.
    const Stop s =
        test::stop_of([&] { stop_on_map_row(b.con.io, "test block", i, status, false); });
    EXPECT_EQ(s.what(), " Program aborted: " + where);
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(b.con.lines(), (std::vector<std::string>{" " + where, ""}));
  }
}

// A missing separator is thrown as an IoFailure, whereas a missing row comes back as a row number
// with kEndOfFile in status.
TEST(MapBlocks, AMissingSeparatorLineEndsTheRunWithADiagnostic) {
  BlockRun b(2, 1, ':', "");
  Grid<float> g;
  g.create(1, 2);
  int status = 0;
  try {
    read_map_block(b.con.io, b.st, g, {format_of("(999F4.0)"), format_of("(999F5.0)")},
                   "test block", status);
    // Reached only if the call returns normally, which would hide the missing line.
    FAIL();
  } catch (const IoFailure& e) {
    EXPECT_EQ(std::string(e.what()),
              "wpp: end of file while reading the separator line of the test block (unit 31, "
              "file blocks.map)");
  }
}

// The second line splits into " 12 ", "3.5 " and " -7"; the last field is one character short and
// still reads as -7. In the third line, " extra" lies beyond the twelve columns in use.
TEST(MapBlocks, LegacyRowsAreReadInFixedColumnsAndCopied) {
  // (999F4.0): four columns a value, a point in the field wins over the template
  BlockRun b(
      3, 2, ' ',
      crlf({std::string(79, '.') + "|cut at column 80", " 12 3.5  -7", "1000  99   0 extra"}));
  Grid<float> g;
  g.create(2, 3);
  int status = 0;
  ASSERT_EQ(
      read_map_block(b.con.io, b.st, g, {format_of("(999F4.0)"), format_of("(999(\" \", F5.0))")},
                     "a legacy block", status),
      0);
  EXPECT_EQ(std::vector<float>(g.row(2).begin(), g.row(2).end()),
            (std::vector<float>{12.0f, 3.5f, -7.0f}));
  EXPECT_EQ(std::vector<float>(g.row(1).begin(), g.row(1).end()),
            (std::vector<float>{1000.0f, 99.0f, 0.0f}));
  // The copy follows its own format, not the input text: 3.5 stays 3.5 in the grid but is written
  // as 4. under F5.0. The separator is cut to 80 characters.
  EXPECT_EQ(b.records("new_format.map"),
            (std::vector<std::string>{
                std::string(79, '.') + "|",
                // the group's literal blank comes once more before the edit that finds no value
                "   12.    4.   -7. ", " 1000.   99.    0. "}));
}

// The fields are "99.9", "-0.5", "-1e9", " 1e9" and " 100". Truncation toward zero gives 99 and 0,
// where rounding would give 100 for the first. A value too wide for I4 fills its field with
// asterisks but does not fail the row.
TEST(MapBlocks, AnIntegerCopyOfARealRowTruncatesEachValue) {
  BlockRun b(5, 1, 'x', crlf({"fractions", "99.9-0.5-1e9 1e9 100"}));
  Grid<float> g;
  g.create(1, 5);
  int status = 0;
  ASSERT_EQ(read_map_block(b.con.io, b.st, g, {format_of("(999F4.0)"), format_of("(999(I4))")},
                           "a legacy block", status),
            0);
  EXPECT_EQ(b.records("new_format.map"),
            (std::vector<std::string>{padded("fractions", 80),
                                      "  99   0******** 100"}));  // -1e9 and 1e9 do not fit
}

// Rows are copied one at a time as they are read, so the separator and the good northern row are
// already in the copy when row 1 fails.
TEST(MapBlocks, ALegacyRowThatFailsIsNotCopied) {
  BlockRun b(2, 2, 'x', crlf({"directions", " 1 2", " 3 x"}));
  Grid<std::int32_t> g;
  g.create(2, 2);
  int status = 0;
  EXPECT_EQ(read_map_block(b.con.io, b.st, g, kIntRows, "a legacy block", status), 1);
  EXPECT_EQ(status, kErrorSyntax);
  EXPECT_EQ(b.records("new_format.map"),
            (std::vector<std::string>{padded("directions", 80), "  1  2 "}));
}

// ---------------------------------------------------------------- grid echo

TEST(GridEcho, RealGridLayout) {
  // The first heading record starts with the last argument twice, here 7, and goes on with the
  // column numbers. The second starts with 4, which is xcount + 1, and gives the offsets echo_step
  // * (j - 1): 0, 2, 4. Rows follow from the north, each led by echo_step * (i - 1) and i, so row
  // 2 begins with 2 and 2.
  BlockRun b(3, 2, ':', "");
  b.st.geometry.echo_step = 2;
  Grid<float> g;
  g.create(2, 3);
  g(1, 1) = 0.0f;
  g(1, 2) = 12.4f;
  g(1, 3) = -3.6f;
  g(2, 1) = 100.0f;
  g(2, 2) = 99999.0f;
  g(2, 3) = 123456.0f;
  echo_grid(b.con.io, b.st.geometry, g, {"", " a title"}, 7);
  EXPECT_EQ(b.records("wpp_info.txt"), (std::vector<std::string>{
                                           "",
                                           " a title",
                                           "   7   7    1    2    3",
                                           "   4   4    0    2    4",
                                           "   2   2 100.**********",  // values too wide for F5.0
                                           "   0   1   0.  12.  -4.",
                                       }));
}

// Integer values and their headings take four characters instead of the five of a real grid, so
// 12345 turns into asterisks. With a step of 10, row 2 is led by the offset 10.
TEST(GridEcho, IntegerGridLayout) {
  BlockRun b(3, 2, ':', "");
  b.st.geometry.echo_step = 10;
  Grid<std::int32_t> g;
  g.create(2, 3);
  g(1, 1) = 1;
  g(1, 2) = -2;
  g(1, 3) = 12345;
  g(2, 1) = 8;
  g(2, 2) = 0;
  g(2, 3) = 999;
  echo_grid(b.con.io, b.st.geometry, g, {"separator line as title"}, 4);
  EXPECT_EQ(b.records("wpp_info.txt"), (std::vector<std::string>{
                                           "separator line as title",
                                           "   4   4   1   2   3",
                                           "   4   4   0  10  20",
                                           "  10   2   8   0 999",
                                           "   0   1   1  -2****",
                                       }));
}

// The two leading fields count toward the 999, so the first record ends with column 997 and
// columns 998 to 1000 go on the next. Two heading rows and one grid row at two records each make
// the six; an empty title list adds none.
TEST(GridEcho, RowsOfMoreThan999ValuesGoOnOverFurtherRecords) {
  BlockRun b(1000, 1, ':', "");
  Grid<std::int32_t> g;
  g.create(1, 1000);
  g.fill(7);
  echo_grid(b.con.io, b.st.geometry, g, {}, 1001);
  std::vector<std::string> echo = b.records("wpp_info.txt");
  // two leading fields and 1000 values: 999 on the first record, 3 on the next
  ASSERT_EQ(echo.size(), 6u);
  EXPECT_EQ(echo[0].size(), 999u * 4);
  EXPECT_EQ(echo[0].substr(0, 16), "10011001   1   2");
  EXPECT_EQ(echo[1], " 998 9991000");
  // echo_step is not set in this test and its initial value gives offsets of 0.
  EXPECT_EQ(echo[3], "   0   0   0");
  EXPECT_EQ(echo[4].substr(0, 12), "   0   1   7");
  EXPECT_EQ(echo[5], "   7   7   7");
}

// For a real grid the two leading fields do not count toward the 999 values, so the first record
// is 8 + 999 * 5 characters long and only columns 1000 and 1001 are left over. Continuation
// records have no leading fields and keep the width of five.
TEST(GridEcho, WideRealRowsGoOnUnderTheValuesOwnEdit) {
  BlockRun b(1001, 2, ':', "");
  b.st.geometry.echo_step = 3;
  Grid<float> g;
  g.create(2, 1001);
  g.fill(7.0f);
  // These two differ from the fill value so that the continuation record shows which columns it
  // holds.
  g(2, 1000) = 10.0f;
  g(2, 1001) = 11.0f;
  echo_grid(b.con.io, b.st.geometry, g, {" wide"}, 1002);
  std::vector<std::string> echo = b.records("wpp_info.txt");
  // One title, then two heading rows and two grid rows at two records each.
  ASSERT_EQ(echo.size(), 9u);
  EXPECT_EQ(echo[0], " wide");
  EXPECT_EQ(echo[1].size(), 8u + 999 * 5);
  EXPECT_EQ(echo[1].substr(0, 18), "10021002    1    2");
  EXPECT_EQ(echo[2], " 1000 1001");
  EXPECT_EQ(echo[3].substr(0, 18), "10021002    0    3");
  // The offsets of columns 1000 and 1001 are 3 * 999 and 3 * 1000.
  EXPECT_EQ(echo[4], " 2997 3000");
  EXPECT_EQ(echo[5].substr(0, 18), "   3   2   7.   7.");
  EXPECT_EQ(echo[6], "  10.  11.");
  EXPECT_EQ(echo[7].substr(0, 18), "   0   1   7.   7.");
  EXPECT_EQ(echo[8], "   7.   7.");
}

}  // namespace
}  // namespace wpp
