#include "network/rank_grids.hpp"

#include "builder/network_reports.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/directions.hpp"
#include "common/stop.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Console;
using test::enters;
using test::rows_of;
using test::set_all;
using test::set_rows;
using test::shape_basin;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Same bits: tells not-a-number cells and -0 apart, as the ranking must leave them.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string> report_lines(int outlets) {
  std::string count = std::to_string(outlets);
  return {" We have found " + std::string(12 - count.size(), ' ') + count + " outlets",
          " If this is not correct, check that all receiving grids",
          " have the same elv &  > 0.0  (e.g.0.001) and frac = 0",
          " Hit enter to continue or Ctrl C to quit",
          "",
          " Arrange grids for // computing y/n ?",
          ""};
}

const std::string kEdgeWarning = " WARNING: missing blank edge(s) - crash possible";

TEST(RankGrids, NumbersCellsByElevationThenRowThenColumnAndSkipsBlankCells) {
  Store st;
  shape_basin(st, 5, 4);
  set_rows<float>(st.elv, {{0, 7, 0, kNaN},   //
                           {3, -2, 9, 0},     //
                           {7, 5, 5, 3},      //
                           {0, 9, -0.0f, 1},  //
                           {0, 0, 0, 0}});
  set_all(st.frac_2d, 1.0e6f);
  set_all(st.ddir, 0);
  set_all(st.next, 77);
  for (int i = 1; i <= 6; ++i) st.rank(i, 5) = 55;  // the spare column
  for (int j = 1; j <= 5; ++j) st.rank(6, j) = 55;  // the spare row
  Console con(enters());
  rank_and_report(con.io, st);

  // the 9s in rows 2 and 4, then the 7s in rows 3 and 5, the 5s west to east ...
  EXPECT_EQ(rows_of(st.rank, 5, 4), (std::vector<std::vector<int32_t>>{{0, 4, 0, 0},  //
                                                                        {8, 0, 2, 0},  //
                                                                        {3, 5, 6, 7},  //
                                                                        {0, 1, 0, 9},  //
                                                                        {0, 0, 0, 0}}));
  const std::vector<std::pair<int, int>> cells = {{2, 2}, {4, 3}, {3, 1}, {5, 2}, {3, 2},
                                                  {3, 3}, {3, 4}, {4, 1}, {2, 4}};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(st.row(n), cells[n - 1].first) << n;
    EXPECT_EQ(st.col(n), cells[n - 1].second) << n;
  }
  EXPECT_EQ(st.na, 9);
  EXPECT_EQ(st.naa, 9);
  EXPECT_EQ(st.outlet_count, 0);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 4; ++j) {
      const float expected = st.rank(i, j) > 0 ? 0.0f : st.elv(i, j);
      EXPECT_TRUE(same_bits(st.work_grid(i, j), expected)) << i << "," << j;
      EXPECT_EQ(st.next(i, j), 0);
    }
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(st.rank(i, 5), 55);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(st.rank(6, j), 55);
}

// An infinite basin area makes every drainage area below it infinite: the stop names
// the cell where the sum first left the range (the earliest in rank order), not the
// first in storage order, and comes before any report.
TEST(RankGrids, AnInfiniteDrainageAreaStopsNamingTheCellWhereItBegins) {
  Store st;
  shape_basin(st, 4, 3);
  set_rows<float>(st.elv, {{0, 0, 0},  //
                           {0, 9, 0},  //
                           {0, 8, 0},  //
                           {0, 1, 0}});
  const float inf = std::numeric_limits<float>::infinity();
  set_rows<float>(st.frac_2d, {{0, 0, 0},       //
                               {0, inf, 0},     //
                               {0, 1.0e6f, 0},  //
                               {0, 0, 0}});
  set_all(st.ddir, 0);
  st.ddir(3, 2) = 4;  // south
  st.ddir(2, 2) = 4;
  Console con(enters());
  try {
    rank_and_report(con.io, st);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    const std::string where =
        "the drainage area of the cell in grid row 3 (1 = southern row), column 2 (grid rank 1) is beyond "
        "the range of a REAL: the basin fractions upstream of it are too large";
    EXPECT_EQ(s.what(), "Program aborted: " + where);
    EXPECT_EQ(con.lines(), (std::vector<std::string>{" " + where, ""}));
  }
  EXPECT_TRUE(std::isinf(st.da(2, 2)));  // storage order meets this one first
}

TEST(RankGrids, CountsAndReportsOutletsWhereverTheyRankAndPausesOnce) {
  Store st;
  shape_basin(st, 2, 3);
  set_rows<float>(st.elv, {{5, 4, 3},  //
                           {6, 2, 1}});
  // the outlet at elevation 4 lies above basin cells; a not-a-number frac is no outlet
  set_rows<float>(st.frac_2d, {{1.0e6f, 0.0f, 1.0e6f},  //
                               {1.0e6f, -2.7f, kNaN}});
  set_all(st.ddir, 0);
  Console con("first\nsecond\n");
  rank_and_report(con.io, st);

  EXPECT_EQ(st.na, 6);
  EXPECT_EQ(st.outlet_count, 2);
  EXPECT_EQ(st.naa, 4);
  std::vector<std::string> expected = {" outlet grid rank,row,col,frac    3    2    2    0",
                                       " outlet grid rank,row,col,frac    5    1    2   -2"};
  for (const auto& l : report_lines(2)) expected.push_back(l);
  // elements 1..4 as numbered, the outlet element 3 among them; all lie on the edge
  for (int k = 0; k < 4; ++k) expected.push_back(kEdgeWarning);
  EXPECT_EQ(con.lines(), expected);
  EXPECT_EQ(rows_of(st.da, 2, 3), (std::vector<std::vector<float>>{{1, 0, 1},  //
                                                                   {1, 0, 0}}));
  std::string rest;
  std::getline(con.in, rest);
  EXPECT_EQ(rest, "second") << "the pause reads exactly one line";
}

TEST(RankGrids, ReturnsTheOutletsAndEdgeElementsWithoutWritingAnything) {
  Store st;
  shape_basin(st, 2, 3);
  set_rows<float>(st.elv, {{5, 4, 3},  //
                           {6, 2, 1}});
  set_rows<float>(st.frac_2d, {{1.0e6f, 0.0f, 1.0e6f},  //
                               {1.0e6f, -2.7f, kNaN}});
  set_all(st.ddir, 0);
  const Ranking r = rank_grids(st);
  EXPECT_EQ(r.outlets, (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(r.edge_elements, 4);
  EXPECT_EQ(st.outlet_count, 2);
  EXPECT_EQ(st.naa, 4);
}

TEST(RankGrids, OutletFracBeyondTheIntegerRangeIsWrittenAsAsterisks) {
  Store st;
  shape_basin(st, 1, 2);
  set_rows<float>(st.elv, {{2, 1}});
  set_rows<float>(st.frac_2d, {{-1.0e30f, -std::numeric_limits<float>::infinity()}});
  Console con(enters());
  rank_and_report(con.io, st);
  EXPECT_EQ(con.lines()[0], " outlet grid rank,row,col,frac    1    1    1*****");
  EXPECT_EQ(con.lines()[1], " outlet grid rank,row,col,frac    2    1    2*****");
  EXPECT_EQ(st.naa, 0);
}

TEST(RankGrids, OutletReportWidensFieldsForNumbersOfMoreThanFiveDigits) {
  struct Case {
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
    int e = c.ny * c.nx;
    for (int i = c.ny; i >= 1; --i)
      for (int j = 1; j <= c.nx; ++j) st.elv(i, j) = static_cast<float>(e--);
    set_all(st.frac_2d, 0.0f);
    set_all(st.ddir, 0);
    Console con(enters());
    rank_and_report(con.io, st);
    const std::vector<std::string> lines = con.lines();
    const std::size_t n = static_cast<std::size_t>(c.ny) * static_cast<std::size_t>(c.nx);
    ASSERT_GT(lines.size(), n);
    EXPECT_EQ(lines[0], c.first_outlet);
    EXPECT_EQ(lines[n - 1], c.last_outlet);
  }
}

TEST(RankGrids, GridWithoutPositiveElevationRanksNothing) {
  struct Case {
    int ny, nx;
    float elv;
  };
  for (Case c : {Case{3, 4, 0.0f}, Case{3, 4, -5.0f}, Case{2, 2, kNaN}, Case{0, 0, 0.0f},
                 Case{0, 3, 0.0f}}) {
    Store st;
    shape_basin(st, c.ny, c.nx);
    set_all(st.elv, c.elv);
    set_all(st.ddir, 0);
    Console con(enters());
    rank_and_report(con.io, st);
    EXPECT_EQ(st.na, 0);
    EXPECT_EQ(st.naa, 0);
    EXPECT_EQ(st.outlet_count, 0);
    EXPECT_EQ(con.lines(), report_lines(0));
    for (int i = 1; i <= c.ny; ++i)
      for (int j = 1; j <= c.nx; ++j) {
        EXPECT_EQ(st.rank(i, j), 0);
        EXPECT_EQ(st.da(i, j), 0.0f);
      }
  }
}

// A 5 x 5 map with a blank margin: the nine inner cells drain towards (2,4), which
// drains south into the margin cell (1,4); that cell carries an elevation and an
// area, so it is ranked last and lies on the southern edge.
void drainage_basin(Store& st) {
  shape_basin(st, 5, 5);
  set_rows<float>(st.elv, {{0, 0, 0, 0, 0},  //
                           {0, 9, 8, 7, 0},  //
                           {0, 6, 5, 4, 0},  //
                           {0, 3, 2, 1, 0},  //
                           {0, 0, 0, 0.5f, 0}});
  set_rows<float>(st.frac_2d, {{0, 0, 0, 0, 0},              //
                               {0, 1e6f, 2e6f, 3e6f, 0},     //
                               {0, 4e6f, 5e6f, 6e6f, 0},     //
                               {0, 7e6f, 8e6f, 9e6f, 0},     //
                               {0, 0, 0, 10e6f, 0}});
  // (2,2) drains north into the higher (3,2): it adds nothing there
  set_rows<int32_t>(st.ddir, {{0, 0, 0, 0, 0},  //
                              {0, 3, 4, 4, 0},  //
                              {0, 2, 3, 4, 0},  //
                              {0, 8, 2, 4, 0},  //
                              {0, 0, 0, 0, 0}});
  set_rows<float>(st.ncaarea, {{0, 0, 0, 0, 0},                  //
                               {0, 0.5e6f, 1e6f, 1.5e6f, 0},     //
                               {0, 2e6f, 2.5e6f, 3e6f, 0},       //
                               {0, 3.5e6f, 4e6f, 4.5e6f, 0},     //
                               {0, 0, 0, 5e6f, 0}});
}

TEST(RankGrids, AccumulatesDrainageAreasDownstreamAndWarnsAtTheEdge) {
  for (bool nca : {false, true}) {
    SCOPED_TRACE(nca ? "with non-contributing areas" : "without");
    Store st;
    drainage_basin(st);
    st.nca_subtract = nca;
    Console con(enters());
    rank_and_report(con.io, st);
    EXPECT_EQ(st.na, 10);
    EXPECT_EQ(st.naa, 10);
    const std::vector<std::vector<float>> da = {{0, 0, 0, 0, 0},    //
                                                {0, 1, 2, 3, 0},    //
                                                {0, 4, 12, 9, 0},   //
                                                {0, 7, 8, 38, 0},   //
                                                {0, 0, 0, 10, 0}};  // own area only
    EXPECT_EQ(rows_of(st.da, 5, 5), da);
    std::vector<std::vector<float>> half = da;
    if (nca)
      for (auto& line : half)
        for (float& v : line) v /= 2;
    else
      for (auto& line : half)
        for (float& v : line) v = 0;
    EXPECT_EQ(rows_of(st.da_nca, 5, 5), half);
    std::vector<std::string> expected = report_lines(0);
    expected.push_back(kEdgeWarning);
    if (nca) expected.push_back(kEdgeWarning);
    EXPECT_EQ(con.lines(), expected);
  }
}

// The ranking and drainage areas written the direct way: one scan of the grid per
// distinct elevation for the highest value left, then one pass that numbers the cells
// of that value row by row.
void ranked_by_scans(Io& io, Store& st) {
  const int ny = st.ycount, nx = st.xcount;
  for (int i = 1; i <= ny; ++i)
    for (int j = 1; j <= nx; ++j) {
      st.work_grid(i, j) = st.elv(i, j);
      st.rank(i, j) = 0;
      st.next(i, j) = 0;
    }
  st.outlet_count = 0;
  int n = 0;
  for (;;) {
    float big = 0.0f;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j)
        if (st.work_grid(i, j) > big) big = st.work_grid(i, j);
    if (big == 0.0f) break;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j)
        if (st.work_grid(i, j) == big) {
          ++n;
          st.row(n) = i;
          st.col(n) = j;
          st.rank(i, j) = n;
          st.work_grid(i, j) = 0.0f;
          if (st.frac_2d(i, j) <= 0.0f) {
            ++st.outlet_count;
            io.write(kConsole, "(A30, 4I5)",
                     {"outlet grid rank,row,col,frac", n, i, j,
                      static_cast<int32_t>(st.frac_2d(i, j))});
          }
        }
  }
  st.na = n;
  st.naa = n - st.outlet_count;
  io.print(kConsole, {"We have found ", st.outlet_count, "outlets"});
  io.print(kConsole, {"If this is not correct, check that all receiving grids"});
  io.print(kConsole, {"have the same elv &  > 0.0  (e.g.0.001) and frac = 0"});
  io.pause("Hit enter to continue or Ctrl C to quit");
  io.print(kConsole, {});
  io.print(kConsole, {"Arrange grids for // computing y/n ?"});
  io.print(kConsole, {});
  auto areas = [&](const Grid<float>& own, Grid<float>& da) {
    for (int e = 1; e <= st.naa; ++e) {
      const int i = st.row(e), j = st.col(e);
      da(i, j) = own(i, j) * 1.0e-6f;
      if (i == 1 || j == 1 || i == ny || j == nx) {
        io.print(kConsole, {"WARNING: missing blank edge(s) - crash possible"});
        continue;
      }
      if (st.ddir(i - 1, j - 1) == 1) da(i, j) = da(i, j) + da(i - 1, j - 1);
      if (st.ddir(i, j - 1) == 2) da(i, j) = da(i, j) + da(i, j - 1);
      if (st.ddir(i + 1, j - 1) == 3) da(i, j) = da(i, j) + da(i + 1, j - 1);
      if (st.ddir(i + 1, j) == 4) da(i, j) = da(i, j) + da(i + 1, j);
      if (st.ddir(i + 1, j + 1) == 5) da(i, j) = da(i, j) + da(i + 1, j + 1);
      if (st.ddir(i, j + 1) == 6) da(i, j) = da(i, j) + da(i, j + 1);
      if (st.ddir(i - 1, j + 1) == 7) da(i, j) = da(i, j) + da(i - 1, j + 1);
      if (st.ddir(i - 1, j) == 8) da(i, j) = da(i, j) + da(i - 1, j);
    }
  };
  areas(st.frac_2d, st.da);
  if (st.nca_subtract) areas(st.ncaarea, st.da_nca);
}

template <class T>
void expect_same_grid(const Grid<T>& a, const Grid<T>& b, int ny, int nx, const char* name) {
  for (int i = 1; i <= ny; ++i)
    for (int j = 1; j <= nx; ++j) {
      if constexpr (std::is_same_v<T, float>)
        ASSERT_TRUE(same_bits(a(i, j), b(i, j)))
            << name << "(" << i << "," << j << "): " << a(i, j) << " vs " << b(i, j);
      else
        ASSERT_EQ(a(i, j), b(i, j)) << name << "(" << i << "," << j << ")";
    }
}

TEST(RankGrids, SortGivesExactlyTheOrderAndAreasOfTheScanPerValue) {
  std::mt19937 gen(20261217);
  const float inf = std::numeric_limits<float>::infinity();
  // heavy ties, blanks of every kind, a value too small to be normal and infinity
  const std::vector<float> heights = {0,    0,  -1,    -0.0f, kNaN,   1,    2,       2,
                                      2,    3,  3.5f,  7,     7,      7,    1e-40f,  inf,
                                      100.25f, 100.25f, 2.0000002f, 1e30f};
  const std::vector<float> fracs = {1e6f, 0, -3.7f, kNaN, 0.5f};
  auto pick = [&](const std::vector<float>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(gen)];
  };
  std::uniform_real_distribution<float> area(0.0f, 1.0e7f);
  std::uniform_int_distribution<int> code(-1, 9), size(1, 9), coin(0, 1), chance(0, 9);
  for (int trial = 0; trial < 3000; ++trial) {
    const int ny = size(gen), nx = size(gen);
    Store a, b;
    shape_basin(a, ny, nx);
    shape_basin(b, ny, nx);
    const bool nca = coin(gen) == 1;
    a.nca_subtract = b.nca_subtract = nca;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        a.elv(i, j) = b.elv(i, j) = pick(heights);
        // mostly real areas, whose sums round differently in another order
        a.frac_2d(i, j) = b.frac_2d(i, j) = chance(gen) < 7 ? area(gen) : pick(fracs);
        a.ncaarea(i, j) = b.ncaarea(i, j) = area(gen);
        a.ddir(i, j) = b.ddir(i, j) = code(gen);
      }
    SCOPED_TRACE("trial " + std::to_string(trial));
    Console ca(enters()), cb(enters());
    bool stopped = false;
    try {
      rank_and_report(ca.io, a);
    } catch (const Stop&) {
      stopped = true;
    }
    ranked_by_scans(cb.io, b);
    ASSERT_EQ(a.na, b.na);
    ASSERT_EQ(a.naa, b.naa);
    ASSERT_EQ(a.outlet_count, b.outlet_count);
    for (int n = 1; n <= a.na; ++n) {
      ASSERT_EQ(a.row(n), b.row(n)) << n;
      ASSERT_EQ(a.col(n), b.col(n)) << n;
    }
    expect_same_grid(a.rank, b.rank, ny, nx, "rank");
    expect_same_grid(a.next, b.next, ny, nx, "next");
    expect_same_grid(a.work_grid, b.work_grid, ny, nx, "work_grid");
    expect_same_grid(a.da, b.da, ny, nx, "da");
    expect_same_grid(a.da_nca, b.da_nca, ny, nx, "da_nca");
    // an infinite or not-a-number area (of a not-a-number or infinite basin area)
    // stops the run before the reports
    bool unbounded = false;
    for (int n = 1; n <= b.naa; ++n) {
      const int i = b.row(n), j = b.col(n);
      unbounded |= !std::isfinite(b.da(i, j)) || (nca && !std::isfinite(b.da_nca(i, j)));
    }
    ASSERT_EQ(stopped, unbounded);
    if (!stopped) {
      ASSERT_EQ(ca.out.str(), cb.out.str());
    }
  }
}

TEST(RankGrids, LargerGridsWithManyDistinctElevationsMatchTheScanPerValue) {
  // enough distinct values for every pass of the sort to matter, with directions at
  // random or down the steepest slope (long flow paths that join)
  for (bool downhill : {false, true}) {
    SCOPED_TRACE(downhill ? "downhill directions" : "random directions");
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> height(-50.0f, 5000.0f), noise(0.0f, 40.0f);
    std::uniform_int_distribution<int> code(1, 8);
    const int ny = 40, nx = 37;
    Store a, b;
    shape_basin(a, ny, nx);
    shape_basin(b, ny, nx);
    a.nca_subtract = b.nca_subtract = true;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        float h = downhill ? 100.0f + 30.0f * static_cast<float>(std::abs(j - 19)) +
                                 10.0f * static_cast<float>(i) + noise(gen)
                           : height(gen);
        if ((i * j) % 11 == 0) h = 1234.5f;  // a flat
        a.elv(i, j) = b.elv(i, j) = h;
        a.frac_2d(i, j) = b.frac_2d(i, j) =
            (i + j) % 97 == 0 ? 0.0f : 1.0e6f + static_cast<float>(i * 7 + j);
        a.ncaarea(i, j) = b.ncaarea(i, j) = 0.3e6f + static_cast<float>(j * 13);
      }
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        int best = code(gen);
        float drop = 0.0f;
        for (int d = 1; downhill && d <= kDirections; ++d) {
          const int r = i + kRowStep[static_cast<std::size_t>(d)];
          const int c = j + kColStep[static_cast<std::size_t>(d)];
          if (r >= 1 && r <= ny && c >= 1 && c <= nx && a.elv(i, j) - a.elv(r, c) > drop) {
            drop = a.elv(i, j) - a.elv(r, c);
            best = d;
          }
        }
        a.ddir(i, j) = b.ddir(i, j) = best;
      }
    Console ca(enters()), cb(enters());
    rank_and_report(ca.io, a);
    ranked_by_scans(cb.io, b);
    ASSERT_EQ(a.na, b.na);
    ASSERT_EQ(a.naa, b.naa);
    for (int n = 1; n <= a.na; ++n) ASSERT_EQ(a.rank(b.row(n), b.col(n)), n);
    expect_same_grid(a.da, b.da, ny, nx, "da");
    expect_same_grid(a.da_nca, b.da_nca, ny, nx, "da_nca");
    ASSERT_EQ(ca.out.str(), cb.out.str());
  }
}

}  // namespace
}  // namespace wpp
