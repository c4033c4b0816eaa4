/*
 * Runs two steps of the builder on small hand-made basins and compares what they leave behind.
 * rank_and_report numbers the cells from the highest elevation down, sums drainage areas and
 * writes outlets and edge warnings to the console around a pause; link_and_write takes numbered
 * cells, follows their directions to the next element and writes the point, pair and drain-error
 * files. A test fills a Store, runs one step with a Console that holds its input and output, and
 * checks grids, lines or records. Tests of the second step first move into a folder of their own,
 * since it opens its files by bare name.
 */
#include "builder/network_reports.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Console;
using test::enters;
using test::read_records;
using test::rows_of;
using test::ScopedCwd;
using test::set_all;
using test::set_rows;
using test::shape_basin;
using test::TempDir;

// Comparisons of order with a NaN are false, so a test such as frac <= 0 passes over a cell that
// holds one. The first test gives it to the lowest cell, which is then not reported as an outlet.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<std::string> report_lines(int outlets) {
  // The count stands right-aligned in 12 characters: a one-digit count gets 11 blanks before it.
  // An int never has more than 11 characters, so the subtraction below cannot wrap round.
  std::string count = std::to_string(outlets);
  return {" We have found " + std::string(12 - count.size(), ' ') + count + " outlets",
          " If this is not correct, check that all receiving grids",
          " have the same elv &  > 0.0  (e.g.0.001) and frac = 0",
          " Hit enter to continue or Ctrl C to quit",
          "",
          " Arrange grids for // computing y/n ?",
          ""};
}

// The text does not say which element it is for, so the tests can tell warnings apart by their
// number alone.
const std::string kEdgeWarning = " WARNING: missing blank edge(s) - crash possible";

TEST(RankAndReport, KeepsTheCountsAndReportsOutletsAndEdgesAroundOnePause) {
  Store st;
  shape_basin(st, 2, 3);
  // set_rows lists the northern row first, so the 6 stands in row 1, column 1 and becomes element
  // 1, and the 5 above it becomes element 2.
  set_rows<float>(st.grids.elv, {{5, 4, 3},  //
                                 {6, 2, 1}});
  // A fraction of 1.0e6 gives a drainage area of 1. Elements 3 and 5 have fractions of 0 and -2.7,
  // which makes them outlets and leaves naa at 6 - 2 = 4. The report cuts -2.7 toward zero and
  // shows -2.
  set_rows<float>(st.grids.frac_2d, {{1.0e6f, 0.0f, 1.0e6f},  //
                                     {1.0e6f, -2.7f, kNaN}});
  Console con("first\nsecond\n");
  rank_and_report(con.io, st);

  EXPECT_EQ(st.network.na, 6);
  EXPECT_EQ(st.network.naa, 4);
  EXPECT_EQ(rows_of(st.network.rank, 2, 3), (std::vector<std::vector<int32_t>>{{2, 3, 4},  //
                                                                               {1, 5, 6}}));
  // row and col are the inverse of rank: element 3 has to lead back to cell (2,2), where rank
  // holds 3.
  EXPECT_EQ(st.network.row(3), 2);
  EXPECT_EQ(st.network.col(3), 2);
  std::vector<std::string> expected = {" outlet grid rank,row,col,frac    3    2    2    0",
                                       " outlet grid rank,row,col,frac    5    1    2   -2"};
  for (const auto& l : report_lines(2)) expected.push_back(l);
  // elements 1..4 all lie on the edge
  for (int k = 0; k < 4; ++k) expected.push_back(kEdgeWarning);
  EXPECT_EQ(con.lines(), expected);
  EXPECT_EQ(rows_of(st.network.da, 2, 3), (std::vector<std::vector<float>>{{1, 0, 1},  //
                                                                           {1, 0, 0}}));
  std::string rest;
  std::getline(con.in, rest);
  EXPECT_EQ(rest, "second") << "the pause reads exactly one line";
}

// An infinite basin area makes every drainage area below it infinite: the stop names
// the cell where the sum first left the range (the earliest in rank order), not the
// first in storage order, and comes before any report.
TEST(RankAndReport, AnInfiniteDrainageAreaStopsNamingTheCellWhereItBegins) {
  Store st;
  shape_basin(st, 4, 3);
  set_rows<float>(st.grids.elv, {{0, 0, 0},  //
                                 {0, 9, 0},  //
                                 {0, 8, 0},  //
                                 {0, 1, 0}});
  const float inf = std::numeric_limits<float>::infinity();
  // The infinity enters at (3,2), element 1, and flows south into (2,2), element 2, whose own
  // fraction is an ordinary 1.0e6. Cell (1,2) has a fraction of 0 and is the outlet.
  set_rows<float>(st.grids.frac_2d, {{0, 0, 0},       //
                                     {0, inf, 0},     //
                                     {0, 1.0e6f, 0},  //
                                     {0, 0, 0}});
  set_all(st.grids.ddir, 0);
  st.grids.ddir(3, 2) = 4;  // south
  st.grids.ddir(2, 2) = 4;
  Console con(enters());
  const auto lines = test::expect_abort_naming(
      [&] { rank_and_report(con.io, st); }, con,
      "the drainage area of the cell in grid row 3 (1 = southern row), column 2 (grid rank 1) is "
      "beyond the range of a REAL: the basin fractions upstream of it are too large");
  EXPECT_EQ(lines.size(), 2u);                   // nothing else on the console
  EXPECT_TRUE(std::isinf(st.network.da(2, 2)));  // storage order meets this one first
}

// Neither value has an int equivalent, and converting such a float is undefined in C++, so the
// number must not reach a plain cast. Five asterisks fill the I5 field instead. Both cells are
// outlets, which leaves naa at 2 - 2 = 0.
TEST(RankAndReport, OutletFracBeyondTheIntegerRangeIsWrittenAsAsterisks) {
  Store st;
  shape_basin(st, 1, 2);
  set_rows<float>(st.grids.elv, {{2, 1}});
  set_rows<float>(st.grids.frac_2d, {{-1.0e30f, -std::numeric_limits<float>::infinity()}});
  Console con(enters());
  rank_and_report(con.io, st);
  EXPECT_EQ(con.lines()[0], " outlet grid rank,row,col,frac    1    1    1*****");
  EXPECT_EQ(con.lines()[1], " outlet grid rank,row,col,frac    2    1    2*****");
  EXPECT_EQ(st.network.naa, 0);
}

TEST(RankAndReport, OutletReportWidensFieldsForNumbersOfMoreThanFiveDigits) {
  struct Case {
    // The fields widen one by one: with 100000 columns, rank and col take 7 characters (a blank
    // and six digits) while row and frac stay at 5. The width follows the largest number of the
    // grid, so the first outlet's rank of 1 is padded to 7 as well.
    int ny, nx;
    std::string first_outlet, last_outlet;
  };
  // every cell an outlet, elevations falling from the north-west cell row by row
  for (const Case& c : {
           // five digits still fit I5, as the report has always been written
           Case{1, 99999, " outlet grid rank,row,col,frac    1    1    1    0",
                " outlet grid rank,row,col,frac99999    199999    0"},
           Case{1, 100000, " outlet grid rank,row,col,frac      1    1      1    0",
                " outlet grid rank,row,col,frac 100000    1 100000    0"},
           Case{100001, 1, " outlet grid rank,row,col,frac      1 100001    1    0",
                " outlet grid rank,row,col,frac 100001      1    1    0"},
       }) {
    SCOPED_TRACE(c.last_outlet);
    Store st;
    shape_basin(st, c.ny, c.nx);
    // e falls from ny * nx to 1, so the north-west cell becomes element 1 and the south-east cell
    // the last. The values stay below 2^24, where a float holds whole numbers exactly, so no two
    // cells tie.
    int e = c.ny * c.nx;
    for (int i = c.ny; i >= 1; --i)
      for (int j = 1; j <= c.nx; ++j) st.grids.elv(i, j) = static_cast<float>(e--);
    set_all(st.grids.frac_2d, 0.0f);
    Console con(enters());
    rank_and_report(con.io, st);
    const std::vector<std::string> lines = con.lines();
    const std::size_t n = static_cast<std::size_t>(c.ny) * static_cast<std::size_t>(c.nx);
    // There is one outlet line for each cell, which puts the last outlet at lines[n - 1]. The
    // assertion ends the test before a shorter output could be indexed past its end.
    ASSERT_GT(lines.size(), n);
    EXPECT_EQ(lines[0], c.first_outlet);
    EXPECT_EQ(lines[n - 1], c.last_outlet);
  }
}

TEST(RankAndReport, GridWithoutPositiveElevationReportsNoOutlet) {
  struct Case {
    int ny, nx;
    float elv;
  };
  // Two ways to have nothing to rank: twelve cells all at -5, and a grid without cells. In both
  // the counts must go back to 0 instead of keeping the 9, and the report still comes, with a
  // count of zero.
  for (Case c : {Case{3, 4, -5.0f}, Case{0, 0, 0.0f}}) {
    Store st;
    shape_basin(st, c.ny, c.nx);
    set_all(st.grids.elv, c.elv);
    st.network.na = st.network.naa = 9;  // what a run before would have left
    Console con(enters());
    rank_and_report(con.io, st);
    EXPECT_EQ(st.network.na, 0);
    EXPECT_EQ(st.network.naa, 0);
    EXPECT_EQ(con.lines(), report_lines(0));
  }
}

TEST(RankAndReport, EdgeWarningsComeOnceMoreWhenNonContributingAreasAreSummed) {
  for (bool nca : {false, true}) {
    SCOPED_TRACE(nca ? "with non-contributing areas" : "without");
    // (2,2) drains east into (2,3) on the eastern edge, which keeps its own area
    Store st;
    shape_basin(st, 3, 3);
    set_rows<float>(st.grids.elv, {{0, 0, 0},  //
                                   {0, 2, 1},
                                   {0, 0, 0}});
    // Cells at elevation 0 are not ranked, which leaves (2,2) as element 1 and (2,3) as element 2.
    // Fractions of 4.0e6 give a drainage area of 4 and non-contributing areas of 1.0e6 give 1;
    // without nca_subtract the second sum is not made and da_nca stays 0.
    set_all(st.grids.frac_2d, 4.0e6f);
    set_all(st.grids.ncaarea, 1.0e6f);
    st.grids.ddir(2, 2) = 2;
    st.grids.nca_subtract = nca;
    Console con(enters());
    rank_and_report(con.io, st);
    std::vector<std::string> expected = report_lines(0);
    expected.push_back(kEdgeWarning);
    if (nca) expected.push_back(kEdgeWarning);
    EXPECT_EQ(con.lines(), expected);
    EXPECT_EQ(st.network.da(2, 2), 4.0f);
    EXPECT_EQ(st.network.da_nca(2, 2), nca ? 1.0f : 0.0f);
  }
}

// Numbers the cells of a one-row map (west to east) with the given element numbers
// (0 = not ranked) and fills row and col to match.
void one_row(Store& st, const std::vector<float>& elv, const std::vector<int32_t>& ddir,
             const std::vector<int32_t>& element) {
  const int nx = static_cast<int>(elv.size());
  shape_basin(st, 1, nx);
  // The vectors count from 0, the grids and elements from 1, hence j - 1. elv sets the number of
  // columns, so ddir and element must be at least as long. The loop does not set naa: the tests
  // fill it in afterwards with the number of elements to link.
  for (int j = 1; j <= nx; ++j) {
    st.grids.elv(1, j) = elv[j - 1];
    st.grids.ddir(1, j) = ddir[j - 1];
    st.network.rank(1, j) = element[j - 1];
    // A 0 must not get into row and col, which are indexed by element numbers from 1.
    if (element[j - 1] > 0) {
      st.network.row(element[j - 1]) = 1;
      st.network.col(element[j - 1]) = j;
      ++st.network.na;
    }
  }
}

// Runs the step with a console of its own, which it must leave empty, and closes the
// streams it wrote; returns nerr after the step.
int link_and_close(Store& st, int nerr = 0, float min_slope = 1.0e-7f) {
  Console con;
  // nerr goes in as the number of errors found so far and is raised by the step. It is a copy of
  // the caller's value, so the new count comes back only as the result.
  link_and_write(con.io, st, min_slope, nerr);
  con.io.close_all();
  EXPECT_TRUE(con.out.str().empty());
  return nerr;
}

TEST(LinkAndWrite, FirstDrainErrorOfTheRunWritesTheBlockLaterOnesOneLine) {
  struct Case {
    int nerr_before;
    std::vector<std::string> records;
  };
  // A next that is not higher than the element's own number is an error: element 1 has 0 and
  // element 3 has 2. The error file shows next as it was found, while the pairs file shows the n +
  // 1 put in its place, hence 1 to 2 and 3 to 4. Only the pair 2 to 3 comes from a direction.
  const std::vector<Case> cases = {
      {0,
       {" ERROR: grid does not drain to lower grid", " next(i,j) set to n+1 <<<<<<FIX FIX FIX",
        " please fix - location n,row,col,next(i,j)/    1    1    1    0",
        " please fix - location n,row,col,next(i,j)/    3    1    4    2"}},
      {4,
       {" please fix - location n,row,col,next(i,j)/    1    1    1    0",
        " please fix - location n,row,col,next(i,j)/    3    1    4    2"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    // element 1 has no direction, element 2 drains into 3, element 3 back into 2
    one_row(st, {9, 0, 8, 7}, {0, 0, 2, 6}, {1, 0, 2, 3});
    st.network.naa = 3;
    EXPECT_EQ(link_and_close(st, c.nerr_before), c.nerr_before + 2);
    EXPECT_EQ(read_records("wpp_drain_errors.txt"), c.records);
    EXPECT_EQ(read_records("wpp_element_pairs.txt"),
              (std::vector<std::string>{"            1           2", "            2           3",
                                        "            3           4"}));
  }
}

// Elevations that are numbers each may differ by more than a REAL holds over the length
// of a small cell: the step stops at the first element in rank order whose slope is
// infinite, before any file is written.
TEST(LinkAndWrite, AnInfiniteChannelSlopeStopsNamingTheCell) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Store st;
  // element 2 (column 1) drains into element 3, element 1 (column 3) into element 2;
  // over a cell of 1e-10 m element 2 falls 1e30 m
  one_row(st, {1.0e30f, 1.0f, 1.0e31f, 0.0f}, {2, 2, 6, 0}, {2, 3, 1, 0});
  st.network.naa = 2;
  // Column 3 falls about 1e31 m over 1e-10 m, a slope of 1e41, and column 1 about 1e30 m, a slope
  // of 1e40. Both exceed the largest float, about 3.4e38, so the cell named shows that rank order
  // decides and not the order of columns.
  st.geometry.al = 1.0e-10f;
  Console con;
  int nerr = 0;
  const auto lines = test::expect_abort_naming(
      [&] { link_and_write(con.io, st, 1.0e-7f, nerr); }, con,
      "the channel slope of the cell in grid row 1 (1 = southern row), column 3 (grid rank 1) "
      "is beyond the range of a REAL: the elevations there are too large for the cell size");
  EXPECT_EQ(lines.size(), 2u);  // nothing else on the console
  con.io.close_all();
  for (const char* name : {"next.xyz", "rank_n2.xyz", "wpp_element_pairs.txt"})
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST(LinkAndWrite, KeepsTheLinksInTheStoreAndWritesNoDrainErrorsWhenThereAreNone) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Store st;
  one_row(st, {10, 4, 0}, {2, 0, 0}, {1, 2, 0});
  // The 999 marks cells the step must leave alone: only element 1, within naa, gets the cell
  // length of 1000. Its slope is (10 - 4) / 1000 = 0.006, above the minimum of 0.001 passed in.
  // Element 2 has no direction either, but lies beyond naa and so is no error.
  set_all(st.network.ChnlLength, 999.0f);
  st.network.next(1, 3) = 5;  // no element: cleared
  st.network.naa = 1;
  EXPECT_EQ(link_and_close(st, 0, 0.001f), 0);
  EXPECT_EQ(rows_of(st.network.next, 1, 3), (std::vector<std::vector<int32_t>>{{2, 0, 0}}));
  EXPECT_EQ(rows_of(st.network.ChnlLength, 1, 3),
            (std::vector<std::vector<float>>{{1000, 999, 999}}));
  EXPECT_EQ(rows_of(st.network.ChnlSlope, 1, 3), (std::vector<std::vector<float>>{{0.006f, 0, 0}}));
  EXPECT_FALSE(std::filesystem::exists("wpp_drain_errors.txt"));
  EXPECT_EQ(read_records("wpp_element_pairs.txt"),
            (std::vector<std::string>{"            1           2"}));
}

TEST(LinkAndWrite, DirectionLeavingTheGridIsReportedWithNextZero) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Store st;
  // In a grid of one cell a direction to any neighbour leaves the grid. With nerr starting at 0
  // the file opens with two heading lines, so the location is record 2, counted from 0.
  one_row(st, {10}, {8}, {1});
  st.network.naa = 1;
  EXPECT_EQ(link_and_close(st), 1);
  EXPECT_EQ(read_records("wpp_drain_errors.txt")[2],
            " please fix - location n,row,col,next(i,j)/    1    1    1    0");
}

TEST(LinkAndWrite, PointFilesGiveEveryCellAndEveryBasinElement) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  test::write_file("next.xyz", std::string(5000, 'x'));  // replaced, not appended to
  Store st;
  shape_basin(st, 2, 3);
  st.geometry.xorigin = 100.0f;
  st.geometry.yorigin = 200.0f;
  st.geometry.xdelta = 10.0f;
  st.geometry.ydelta = 20.0f;
  st.geometry.al = 10.0f;
  set_rows<float>(st.grids.elv, {{5, 4, 0},  //
                                 {3, 2, 1}});
  // Element 2 at (2,2) has direction 4, south, and so drains into (1,2), element 4; the 2s point
  // east.
  set_rows<int32_t>(st.grids.ddir, {{2, 4, 0},  //
                                    {2, 2, 0}});
  // rank is one row and one column larger than the basin, so the last 0 of each line is spare too.
  set_rows<int32_t>(st.network.rank, {{0, 0, 0, 0},  // the spare row
                                      {1, 2, 0, 0},
                                      {3, 4, 5, 0}});
  // The inverse of rank above: element 1 is at (2,1), element 5 at (1,3). The two must agree,
  // because one file is listed by cell and the other by element.
  const int cells[][2] = {{2, 1}, {2, 2}, {1, 1}, {1, 2}, {1, 3}};
  for (int n = 1; n <= 5; ++n) {
    st.network.row(n) = cells[n - 1][0];
    st.network.col(n) = cells[n - 1][1];
  }
  st.network.na = 5;
  st.network.naa = 4;
  EXPECT_EQ(link_and_close(st), 0);
  // For cell (1,1) x is 100 + 0.5 * 10 = 105 and y is 200 + 0.25 * 20 = 205; a row further north y
  // is 200 + 1.25 * 20 = 225. The third integer is 0 in both files.
  auto record = [](const char* x, const char* y, int rank, int next) {
    return std::string(" ") + x + y + format_text("(3I12)", {rank, next, 0});
  };
  // x at the cell centre, y a quarter of the cell above the row's south edge
  EXPECT_EQ(read_records("next.xyz"), (std::vector<std::string>{
                                          record("   105.0000    ", "   205.0000    ", 3, 4),
                                          record("   115.0000    ", "   205.0000    ", 4, 5),
                                          record("   125.0000    ", "   205.0000    ", 5, 0),
                                          record("   105.0000    ", "   225.0000    ", 1, 2),
                                          record("   115.0000    ", "   225.0000    ", 2, 4),
                                          record("   125.0000    ", "   225.0000    ", 0, 0),
                                      }));
  // Elements 1 to naa = 4 in rank order; element 5 and the unranked cell appear only in next.xyz,
  // which runs by rows from the south.
  EXPECT_EQ(read_records("rank_n2.xyz"), (std::vector<std::string>{
                                             record("   105.0000    ", "   225.0000    ", 1, 2),
                                             record("   115.0000    ", "   225.0000    ", 2, 4),
                                             record("   105.0000    ", "   205.0000    ", 3, 4),
                                             record("   115.0000    ", "   205.0000    ", 4, 5),
                                         }));
}

TEST(LinkAndWrite, PointRecordsAreTheFreeFormRecordsOfTheirValuesInEveryNumberForm) {
  struct Geometry {
    float xorigin, yorigin, xdelta, ydelta;
  };
  // small values in the exponent form, negative geographic ones, and large ones on
  // both sides of 10 000 000
  for (Geometry g : {Geometry{0.0f, 0.0f, 0.001f, 0.3f}, Geometry{-123.456f, 45.5f, 0.01f, 0.0125f},
                     Geometry{9999990.0f, 2.5e7f, 3.0f, 30.0f}}) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    one_row(st, {10, 4, 3, 0}, {2, 2, 0, 0}, {1, 2, 3, 0});
    st.network.naa = 2;
    // With an origin of 9999990 and cells of 3, the fourth x is 9999990 + 3.5 * 3, which rounds to
    // 10000000 as a float, so one row has values on both sides of that limit.
    st.geometry.xorigin = g.xorigin;
    st.geometry.yorigin = g.yorigin;
    st.geometry.xdelta = g.xdelta;
    st.geometry.ydelta = g.ydelta;
    Console con;
    int nerr = 0;
    link_and_write(con.io, st, 1.0e-7f, nerr);
    // The expected records go through the free-form print itself, on another unit. The sums are
    // kept in float on purpose: in double they could round differently and change the last digits.
    for (int j = 1; j <= 4; ++j)
      con.io.print(50, {(static_cast<float>(j - 1) + 0.5f) * g.xdelta + g.xorigin,
                        (0.0f + 0.25f) * g.ydelta + g.yorigin, st.network.rank(1, j),
                        st.network.next(1, j), 0});
    con.io.close_all();
    const auto expected = read_records(stream_file_name(50));
    EXPECT_EQ(read_records("next.xyz"), expected);
    // The row is ranked from west to east, so elements 1 and 2 are also the first two cells, and
    // naa = 2 ends this file there.
    EXPECT_EQ(read_records("rank_n2.xyz"), (std::vector<std::string>{expected[0], expected[1]}));
  }
}

TEST(LinkAndWrite, PointFileThatCannotBeOpenedEndsTheRun) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  // A folder under the file's name makes the open fail even for a user who may write anywhere.
  std::filesystem::create_directory("rank_n2.xyz");
  Store st;
  one_row(st, {10, 4}, {2, 0}, {1, 2});
  st.network.naa = 1;
  Console con;
  int nerr = 0;
  EXPECT_THROW(link_and_write(con.io, st, 1.0e-7f, nerr), IoFailure);
}

}  // namespace
}  // namespace wpp
