#include "network/rank_grids.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "common/directions.hpp"
#include "network/basin_fixture.hpp"

namespace wpp {
namespace {

using test::rows_of;
using test::set_all;
using test::set_rows;
using test::zero_grid;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Same bits: tells not-a-number cells and -0 apart.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What the ranking reads: a basin of ny rows and nx columns.
struct Basin {
  Basin(int rows, int cols)
      : ny(rows),
        nx(cols),
        elv(zero_grid<float>(ny, nx)),
        frac_2d(zero_grid<float>(ny, nx)),
        ncaarea(zero_grid<float>(ny, nx)),
        ddir(zero_grid<std::int32_t>(ny, nx)) {}
  int ny, nx;
  Grid<float> elv, frac_2d, ncaarea;
  Grid<std::int32_t> ddir;
  bool nca_subtract = false;
};

// What it writes, over grids as the run creates them: rank with its spare row and
// column, the element vectors one entry per cell.
struct Ranked {
  Ranked(int ny, int nx)
      : rank(zero_grid<std::int32_t>(ny + 1, nx + 1)),
        row(static_cast<std::size_t>(ny) * static_cast<std::size_t>(nx)),
        col(row.size()),
        da(zero_grid<float>(ny, nx)),
        da_nca(zero_grid<float>(ny, nx)) {}
  Grid<std::int32_t> rank;
  std::vector<std::int32_t> row, col;
  Grid<float> da, da_nca;
  Ranking ranking;
  DrainageAreas areas;
};

// The ranking and then the drainage areas, as the network step calls them.
void rank_and_sum(const Basin& b, Ranked& out) {
  out.ranking = rank_grids(b.elv, b.frac_2d, out.rank, out.row, out.col);
  ASSERT_FALSE(out.ranking.out_of_memory);
  out.areas =
      drainage_areas(b.ddir, out.rank, out.ranking.naa, b.frac_2d, out.da,
                     b.nca_subtract ? &b.ncaarea : nullptr, b.nca_subtract ? &out.da_nca : nullptr);
  ASSERT_FALSE(out.areas.out_of_memory);
}

TEST(RankGrids, NumbersCellsByElevationThenRowThenColumnAndSkipsBlankCells) {
  Basin b(5, 4);
  set_rows<float>(b.elv, {{0, 7, 0, kNaN},   //
                          {3, -2, 9, 0},     //
                          {7, 5, 5, 3},      //
                          {0, 9, -0.0f, 1},  //
                          {0, 0, 0, 0}});
  set_all(b.frac_2d, 1.0e6f);
  Ranked r(5, 4);
  set_all(r.rank, 77);  // what an earlier ranking left; the spare row and column keep it
  rank_and_sum(b, r);

  // the 9s in rows 2 and 4, then the 7s in rows 3 and 5, the 5s west to east ...
  EXPECT_EQ(rows_of(r.rank, 5, 4), (std::vector<std::vector<int32_t>>{{0, 4, 0, 0},  //
                                                                      {8, 0, 2, 0},  //
                                                                      {3, 5, 6, 7},  //
                                                                      {0, 1, 0, 9},  //
                                                                      {0, 0, 0, 0}}));
  const std::vector<std::pair<int, int>> cells = {{2, 2}, {4, 3}, {3, 1}, {5, 2}, {3, 2},
                                                  {3, 3}, {3, 4}, {4, 1}, {2, 4}};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(r.row[n - 1], cells[n - 1].first) << n;
    EXPECT_EQ(r.col[n - 1], cells[n - 1].second) << n;
  }
  EXPECT_EQ(r.ranking.na, 9);
  EXPECT_EQ(r.ranking.naa, 9);
  EXPECT_TRUE(r.ranking.outlets.empty());
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(r.rank(i, 5), 77);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(r.rank(6, j), 77);
}

TEST(RankGrids, RankGridWithoutSpareRowOrColumn) {
  Basin b(2, 3);
  set_rows<float>(b.elv, {{1, 4, 2},  //
                          {6, 0, 3}});
  Grid<std::int32_t> rank = zero_grid<std::int32_t>(2, 3);
  std::vector<std::int32_t> row(6), col(6);
  const Ranking r = rank_grids(b.elv, b.frac_2d, rank, row, col);
  EXPECT_EQ(rows_of(rank, 2, 3), (std::vector<std::vector<int32_t>>{{5, 2, 4},  //
                                                                    {1, 0, 3}}));
  EXPECT_EQ(r.na, 5);
}

TEST(RankGrids, OutletsWhereverTheyRankAndEdgeElementsKeepTheirOwnArea) {
  Basin b(2, 3);
  set_rows<float>(b.elv, {{5, 4, 3},  //
                          {6, 2, 1}});
  // the outlet at elevation 4 lies above basin cells; a not-a-number frac is no outlet
  set_rows<float>(b.frac_2d, {{1.0e6f, 0.0f, 1.0e6f},  //
                              {1.0e6f, -2.7f, kNaN}});
  Ranked r(2, 3);
  rank_and_sum(b, r);
  EXPECT_EQ(r.ranking.na, 6);
  EXPECT_EQ(r.ranking.outlets, (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(r.ranking.naa, 4);
  // elements 1..4 as numbered, the outlet element 3 among them; all lie on the edge
  EXPECT_EQ(r.areas.edge_elements, 4);
  EXPECT_EQ(rows_of(r.da, 2, 3), (std::vector<std::vector<float>>{{1, 0, 1},  //
                                                                  {1, 0, 0}}));
}

TEST(RankGrids, GridWithoutPositiveElevationRanksNothing) {
  struct Case {
    int ny, nx;
    float elv;
  };
  for (Case c : {Case{3, 4, 0.0f}, Case{3, 4, -5.0f}, Case{2, 2, kNaN}, Case{0, 0, 0.0f},
                 Case{0, 3, 0.0f}}) {
    Basin b(c.ny, c.nx);
    set_all(b.elv, c.elv);
    Ranked r(c.ny, c.nx);
    rank_and_sum(b, r);
    EXPECT_EQ(r.ranking.na, 0);
    EXPECT_EQ(r.ranking.naa, 0);
    EXPECT_TRUE(r.ranking.outlets.empty());
    EXPECT_EQ(r.areas.edge_elements, 0);
    for (int i = 1; i <= c.ny; ++i)
      for (int j = 1; j <= c.nx; ++j) {
        EXPECT_EQ(r.rank(i, j), 0);
        EXPECT_EQ(r.da(i, j), 0.0f);
      }
  }
}

// A 5 x 5 map with a blank margin: the nine inner cells drain towards (2,4), which
// drains south into the margin cell (1,4); that cell carries an elevation and an
// area, so it is ranked last and lies on the southern edge.
Basin drainage_basin() {
  Basin b(5, 5);
  set_rows<float>(b.elv, {{0, 0, 0, 0, 0},  //
                          {0, 9, 8, 7, 0},  //
                          {0, 6, 5, 4, 0},  //
                          {0, 3, 2, 1, 0},  //
                          {0, 0, 0, 0.5f, 0}});
  set_rows<float>(b.frac_2d, {{0, 0, 0, 0, 0},           //
                              {0, 1e6f, 2e6f, 3e6f, 0},  //
                              {0, 4e6f, 5e6f, 6e6f, 0},  //
                              {0, 7e6f, 8e6f, 9e6f, 0},  //
                              {0, 0, 0, 10e6f, 0}});
  // (2,2) drains north into the higher (3,2): it adds nothing there
  set_rows<int32_t>(b.ddir, {{0, 0, 0, 0, 0},  //
                             {0, 3, 4, 4, 0},  //
                             {0, 2, 3, 4, 0},  //
                             {0, 8, 2, 4, 0},  //
                             {0, 0, 0, 0, 0}});
  set_rows<float>(b.ncaarea, {{0, 0, 0, 0, 0},               //
                              {0, 0.5e6f, 1e6f, 1.5e6f, 0},  //
                              {0, 2e6f, 2.5e6f, 3e6f, 0},    //
                              {0, 3.5e6f, 4e6f, 4.5e6f, 0},  //
                              {0, 0, 0, 5e6f, 0}});
  return b;
}

TEST(RankGrids, AccumulatesDrainageAreasDownstream) {
  for (bool nca : {false, true}) {
    SCOPED_TRACE(nca ? "with non-contributing areas" : "without");
    Basin b = drainage_basin();
    b.nca_subtract = nca;
    Ranked r(5, 5);
    rank_and_sum(b, r);
    EXPECT_EQ(r.ranking.na, 10);
    EXPECT_EQ(r.ranking.naa, 10);
    const std::vector<std::vector<float>> da = {{0, 0, 0, 0, 0},    //
                                                {0, 1, 2, 3, 0},    //
                                                {0, 4, 12, 9, 0},   //
                                                {0, 7, 8, 38, 0},   //
                                                {0, 0, 0, 10, 0}};  // own area only
    EXPECT_EQ(rows_of(r.da, 5, 5), da);
    std::vector<std::vector<float>> half = da;
    if (nca)
      for (auto& line : half)
        for (float& v : line) v /= 2;
    else
      for (auto& line : half)
        for (float& v : line) v = 0;
    EXPECT_EQ(rows_of(r.da_nca, 5, 5), half);
    EXPECT_EQ(r.areas.edge_elements, 1);
  }
}

TEST(RankGrids, DrainageAreasWriteOnlyTheElementCells) {
  Basin b = drainage_basin();
  Ranked r(5, 5);
  set_all(r.da, 99.0f);  // neither read nor cleared away from elements 1..naa
  rank_and_sum(b, r);
  EXPECT_EQ(rows_of(r.da, 5, 5), (std::vector<std::vector<float>>{{99, 99, 99, 99, 99},  //
                                                                  {99, 1, 2, 3, 99},     //
                                                                  {99, 4, 12, 9, 99},    //
                                                                  {99, 7, 8, 38, 99},    //
                                                                  {99, 99, 99, 10, 99}}));
}

// The ranking and drainage areas written the direct way: one scan of the grid per
// distinct elevation for the highest value left, then one pass that numbers the cells
// of that value row by row, on a work copy of the elevations in which every ranked
// cell becomes 0.
struct SlowRanked {
  explicit SlowRanked(const Basin& b) : work(zero_grid<float>(b.ny, b.nx)), r(b.ny, b.nx) {}
  Grid<float> work;
  Ranked r;
  int warnings = 0;  // the edge warnings written, once per element and pass
};

void ranked_by_scans(const Basin& b, SlowRanked& s) {
  const int ny = b.ny, nx = b.nx;
  Ranked& r = s.r;
  for (int i = 1; i <= ny; ++i)
    for (int j = 1; j <= nx; ++j) {
      s.work(i, j) = b.elv(i, j);
      r.rank(i, j) = 0;
    }
  int n = 0;
  for (;;) {
    float big = 0.0f;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j)
        if (s.work(i, j) > big) big = s.work(i, j);
    if (big == 0.0f) break;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j)
        if (s.work(i, j) == big) {
          ++n;
          r.row[n - 1] = i;
          r.col[n - 1] = j;
          r.rank(i, j) = n;
          s.work(i, j) = 0.0f;
          if (b.frac_2d(i, j) <= 0.0f) r.ranking.outlets.push_back(n);
        }
  }
  r.ranking.na = n;
  r.ranking.naa = n - static_cast<int>(r.ranking.outlets.size());
  auto areas = [&](const Grid<float>& own, Grid<float>& da) {
    for (int e = 1; e <= r.ranking.naa; ++e) {
      const int i = r.row[e - 1], j = r.col[e - 1];
      da(i, j) = own(i, j) * 1.0e-6f;
      if (i == 1 || j == 1 || i == ny || j == nx) {
        ++s.warnings;
        continue;
      }
      if (b.ddir(i - 1, j - 1) == 1) da(i, j) = da(i, j) + da(i - 1, j - 1);
      if (b.ddir(i, j - 1) == 2) da(i, j) = da(i, j) + da(i, j - 1);
      if (b.ddir(i + 1, j - 1) == 3) da(i, j) = da(i, j) + da(i + 1, j - 1);
      if (b.ddir(i + 1, j) == 4) da(i, j) = da(i, j) + da(i + 1, j);
      if (b.ddir(i + 1, j + 1) == 5) da(i, j) = da(i, j) + da(i + 1, j + 1);
      if (b.ddir(i, j + 1) == 6) da(i, j) = da(i, j) + da(i, j + 1);
      if (b.ddir(i - 1, j + 1) == 7) da(i, j) = da(i, j) + da(i - 1, j + 1);
      if (b.ddir(i - 1, j) == 8) da(i, j) = da(i, j) + da(i - 1, j);
    }
  };
  areas(b.frac_2d, r.da);
  if (b.nca_subtract) areas(b.ncaarea, r.da_nca);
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

// The fast ranking and areas against the scans, on the same basin.
void expect_same_as_scans(const Basin& b) {
  Ranked fast(b.ny, b.nx);
  rank_and_sum(b, fast);
  SlowRanked slow(b);
  ranked_by_scans(b, slow);
  ASSERT_EQ(fast.ranking.na, slow.r.ranking.na);
  ASSERT_EQ(fast.ranking.naa, slow.r.ranking.naa);
  ASSERT_EQ(fast.ranking.outlets, slow.r.ranking.outlets);
  for (int n = 1; n <= fast.ranking.na; ++n) {
    ASSERT_EQ(fast.row[n - 1], slow.r.row[n - 1]) << n;
    ASSERT_EQ(fast.col[n - 1], slow.r.col[n - 1]) << n;
  }
  expect_same_grid(fast.rank, slow.r.rank, b.ny, b.nx, "rank");
  // the scans' work copy is 0 exactly at the cells the sort ranked, and the
  // elevation, bit for bit, everywhere else
  Grid<float> left = zero_grid<float>(b.ny, b.nx);
  for (int i = 1; i <= b.ny; ++i)
    for (int j = 1; j <= b.nx; ++j) left(i, j) = fast.rank(i, j) > 0 ? 0.0f : b.elv(i, j);
  expect_same_grid(left, slow.work, b.ny, b.nx, "work copy");
  expect_same_grid(fast.da, slow.r.da, b.ny, b.nx, "da");
  expect_same_grid(fast.da_nca, slow.r.da_nca, b.ny, b.nx, "da_nca");
  ASSERT_EQ(fast.areas.edge_elements * (b.nca_subtract ? 2 : 1), slow.warnings);
}

TEST(RankGrids, SortGivesExactlyTheOrderAndAreasOfTheScanPerValue) {
  std::mt19937 gen(20261217);
  const float inf = std::numeric_limits<float>::infinity();
  // heavy ties, blanks of every kind, a value too small to be normal and infinity
  const std::vector<float> heights = {0,      0,   -1,      -0.0f,   kNaN,       1,    2,
                                      2,      2,   3,       3.5f,    7,          7,    7,
                                      1e-40f, inf, 100.25f, 100.25f, 2.0000002f, 1e30f};
  const std::vector<float> fracs = {1e6f, 0, -3.7f, kNaN, 0.5f};
  auto pick = [&](const std::vector<float>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(gen)];
  };
  std::uniform_real_distribution<float> area(0.0f, 1.0e7f);
  std::uniform_int_distribution<int> code(-1, 9), size(1, 9), coin(0, 1), chance(0, 9);
  for (int trial = 0; trial < 3000; ++trial) {
    const int ny = size(gen), nx = size(gen);
    Basin b(ny, nx);
    b.nca_subtract = coin(gen) == 1;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        b.elv(i, j) = pick(heights);
        // mostly real areas, whose sums round differently in another order
        b.frac_2d(i, j) = chance(gen) < 7 ? area(gen) : pick(fracs);
        b.ncaarea(i, j) = area(gen);
        b.ddir(i, j) = code(gen);
      }
    SCOPED_TRACE("trial " + std::to_string(trial));
    expect_same_as_scans(b);
    if (HasFatalFailure()) return;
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
    Basin b(ny, nx);
    b.nca_subtract = true;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        float h = downhill ? 100.0f + 30.0f * static_cast<float>(std::abs(j - 19)) +
                                 10.0f * static_cast<float>(i) + noise(gen)
                           : height(gen);
        if ((i * j) % 11 == 0) h = 1234.5f;  // a flat
        b.elv(i, j) = h;
        b.frac_2d(i, j) = (i + j) % 97 == 0 ? 0.0f : 1.0e6f + static_cast<float>(i * 7 + j);
        b.ncaarea(i, j) = 0.3e6f + static_cast<float>(j * 13);
      }
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        int best = code(gen);
        float drop = 0.0f;
        for (int d = 1; downhill && d <= kDirections; ++d) {
          const int r = i + kRowStep[static_cast<std::size_t>(d)];
          const int c = j + kColStep[static_cast<std::size_t>(d)];
          if (r >= 1 && r <= ny && c >= 1 && c <= nx && b.elv(i, j) - b.elv(r, c) > drop) {
            drop = b.elv(i, j) - b.elv(r, c);
            best = d;
          }
        }
        b.ddir(i, j) = best;
      }
    expect_same_as_scans(b);
  }
}

}  // namespace
}  // namespace wpp
