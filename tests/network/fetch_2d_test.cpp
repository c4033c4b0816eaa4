/*
 * Checks fetch_2d, which gives each element on a reach a distance in eight directions, measured
 * over neighbouring cells of the same reach number. Lakes turns a drawn map into the reach and
 * rank grids, and its fetch() runs find_reach_cells first because fetch_2d takes that result as
 * input. Drawn maps pin down single rules, and random maps are compared with walked_fetch, a plain
 * cell-by-cell version of the same march. A change to the rules has to be made in walked_fetch as
 * well as in the drawn values.
 */
#include "network/fetch_2d.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "common/directions.hpp"
#include "network/basin_fixture.hpp"

namespace wpp {
namespace {

using Reaches = std::vector<std::vector<int>>;  // rows listed north first, as maps list them
using Cell = std::pair<int, int>;               // (row, column)
using Planes = std::array<float, 8>;            // NE, E, SE, S, SW, W, NW, N

// A diagonal march of m steps measures sqrt(2 * m * m) + 0.7, so these are the values for one and
// two steps. They are compared exactly, so the form of the expression matters.
const float kRoot2 = std::sqrt(2.0f) + 0.7f;
const float kRoot8 = std::sqrt(8.0f) + 0.7f;
// The values for a march of no steps: 0.7 on the diagonals and 0.5 along rows and columns.
const Planes kSeeds = {0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f};
const Planes kNone = {};

// The grids fetch_2d reads and writes: the reach grid of the picture, whose elements
// 1..naa are the given cells (every cell, south row first, when none are given), and
// the fetch planes.
struct Lakes {
  // ny and nx are used to size the grids in this list, so they must stay declared before them. The
  // map needs at least one line, since its width is taken from the first.
  explicit Lakes(const Reaches& north_first, std::vector<Cell> elements = {})
      : ny(static_cast<int>(north_first.size())),
        nx(static_cast<int>(north_first[0].size())),
        ireach(test::zero_grid<std::int32_t>(ny, nx)),
        rank(test::zero_grid<std::int32_t>(ny + 1, nx + 1)) {
    // Row 1 is the last line of the picture: with three lines, row 1 reads index 2 and row 3 reads
    // index 0.
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j)
        ireach(i, j) =
            north_first[static_cast<std::size_t>(ny - i)][static_cast<std::size_t>(j - 1)];
    if (elements.empty())
      for (int i = 1; i <= ny; ++i)
        for (int j = 1; j <= nx; ++j) elements.emplace_back(i, j);
    cells = elements;
    // A test may lower naa afterwards, before fetch(); the elements beyond it then keep their rank
    // but must get no fetch.
    naa = static_cast<int>(elements.size());
    for (int n = 1; n <= naa; ++n)
      rank(cells[static_cast<std::size_t>(n - 1)].first,
           cells[static_cast<std::size_t>(n - 1)].second) = n;
  }
  // The fetch as the step computes it, into planes created zeroed.
  ReachCells fetch() {
    const ReachCells reach = find_reach_cells(ireach);
    EXPECT_TRUE(fetch_2d(ireach, reach, rank, naa, ftch));
    return reach;
  }
  // Plane d, counted from 1, goes to index d - 1, in the order of directions given at Planes.
  Planes planes_at(Cell cell) {
    Planes p{};
    for (int d = 1; d <= 8; ++d)
      p[static_cast<std::size_t>(d - 1)] = ftch(cell.first, cell.second, d);
    return p;
  }

  int ny, nx;
  Grid<std::int32_t> ireach, rank;
  std::vector<Cell> cells;  // the cell of element n at n - 1
  int naa = 0;
  Fetch ftch;
};

TEST(Fetch2d, HandDrawnReaches) {
  struct Expect {
    Cell cell;
    Planes ftch;
  };
  struct Case {
    const char* what;
    Reaches reaches;
    std::vector<Expect> expect;
  };
  // On the lake that fills the 4 x 4 grid, cell (3, 3) gets no step to the north-east, as (4, 4)
  // lies on the border, and one step south to row 2, hence 0.7 and 1.5. The march from (1, 1) to
  // the east may reach column 3 and gives 2.5. The other maps leave land around their reaches so
  // that this limit does not interfere.
  const std::vector<Case> cases = {
      {"a single-cell reach",
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
       {{{3, 3}, kSeeds}}},
      {"three cells wide east-west",
       {{0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 2, 2, 2, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0}},
       {{{3, 3}, {0.7f, 2.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f}},
        {{3, 4}, {0.7f, 1.5f, 0.7f, 0.5f, 0.7f, 1.5f, 0.7f, 0.5f}},
        {{3, 5}, {0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 2.5f, 0.7f, 0.5f}}}},
      {"a diagonal run to the north-east",
       {{0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 3, 0, 0},
        {0, 0, 3, 0, 0, 0},
        {0, 3, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0}},
       {{{2, 2}, {kRoot8, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f}},
        {{3, 3}, {kRoot2, 0.5f, 0.7f, 0.5f, kRoot2, 0.5f, 0.7f, 0.5f}},
        {{4, 4}, {0.7f, 0.5f, 0.7f, 0.5f, kRoot8, 0.5f, 0.7f, 0.5f}}}},
      {"a lake over the whole grid: marches stop short of the far border row and column",
       {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
       {{{3, 3}, {0.7f, 0.5f, 0.7f, 1.5f, kRoot2, 1.5f, 0.7f, 0.5f}},
        {{4, 4}, {0.7f, 0.5f, 0.7f, 2.5f, kRoot8, 2.5f, 0.7f, 0.5f}},
        {{1, 1}, {kRoot8, 2.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 2.5f}},
        {{2, 3}, {0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 1.5f, kRoot2, 1.5f}}}},
      {"another reach or land ends the march",
       {{0, 0, 0, 0, 0}, {4, 4, 5, 5, 0}, {4, 4, 4, 0, 0}, {0, 0, 0, 0, 0}},
       {{{2, 1}, {kRoot2, 2.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 1.5f}},
        {{3, 2}, {0.7f, 0.5f, kRoot2, 1.5f, 0.7f, 0.5f, 0.7f, 0.5f}},
        {{3, 3}, {0.7f, 1.5f, 0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 0.5f}},
        {{2, 3}, {0.7f, 0.5f, 0.7f, 0.5f, 0.7f, 1.5f, kRoot2, 0.5f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lakes lakes(c.reaches);
    lakes.fetch();
    for (const Expect& e : c.expect)
      EXPECT_EQ(lakes.planes_at(e.cell), e.ftch)
          << "cell (" << e.cell.first << ", " << e.cell.second << ")";
  }
}

TEST(Fetch2d, OnlyElementsOnAReachGetAFetch) {
  // elements: (2, 2) on reach 5, (1, 1) on no reach, (3, 3) on reach -2 (only 0
  // means no reach); then (2, 3) on reach 5 but beyond naa
  Lakes lakes({{5, 5, -2}, {5, 5, 5}, {0, 5, 5}}, {{2, 2}, {1, 1}, {3, 3}, {2, 3}});
  // Four elements were given, so this leaves (2, 3) with rank 4 and a reach but outside the range
  // to be computed.
  lakes.naa = 3;
  lakes.fetch();
  EXPECT_EQ(lakes.planes_at({2, 2}), kSeeds);  // every march bounded by the borders
  EXPECT_EQ(lakes.planes_at({3, 3}), kSeeds);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      if (Cell{i, j} != Cell{2, 2} && Cell{i, j} != Cell{3, 3}) {
        EXPECT_EQ(lakes.planes_at({i, j}), kNone) << "cell (" << i << ", " << j << ")";
      }
    }
}

TEST(Fetch2d, ReachCellsInStorageOrderAndTheLargestPositiveReach) {
  struct Case {
    Reaches reaches;
    std::vector<std::int64_t> cells;
    int reachcount;
  };
  // Cells are numbered from 0 along the southern row, then row by row northwards. In the first map
  // the south row 4, -9 gives cells 0 and 1, and the 3 above gives cell 3. reachcount is the
  // largest reach number, not how many there are, and stays 0 when all are negative.
  const std::vector<Case> cases = {
      {{{0, 3}, {4, -9}}, {0, 1, 3}, 4},
      {{{-2, 0}, {-7, 0}}, {0, 2}, 0},
      {{{0, 0}, {0, 0}}, {}, 0},
  };
  for (const Case& c : cases) {
    Lakes lakes(c.reaches);
    const ReachCells reach = lakes.fetch();
    EXPECT_EQ(reach.cells, c.cells);
    EXPECT_EQ(reach.reachcount, c.reachcount);
  }
}

// A map of 10 x 20 cells, looked at in blocks of 64 cells, with reach cells in the
// first three blocks and none in the short last block.
TEST(Fetch2d, ReachCellsFoundAcrossBlocksOfLand) {
  Reaches reaches(10, std::vector<int>(20, 0));
  const std::vector<std::int64_t> cells = {5, 70, 135};
  // The 200 cells make three blocks of 64 and one of 8, and 5, 70 and 135 fall into the first,
  // second and third. Each cell carries its own index as reach number, so the largest reach must
  // be 135.
  for (std::int64_t k : cells)
    reaches[static_cast<std::size_t>(9 - k / 20)][static_cast<std::size_t>(k % 20)] =
        static_cast<int>(k);
  const ReachCells reach = find_reach_cells(Lakes(reaches).ireach);
  EXPECT_EQ(reach.cells, cells);
  EXPECT_EQ(reach.reachcount, 135);
}

// The march as one walks it, cell by cell from the element, with the farthest step
// of each direction: it never enters the far border row or column.
float walked_fetch(const Lakes& st, int n, int d) {
  const int r = st.cells[static_cast<std::size_t>(n - 1)].first;
  const int c = st.cells[static_cast<std::size_t>(n - 1)].second;
  const int id = st.ireach(r, c);
  // Only 0 means no reach; a negative number is marched over like any other.
  if (id == 0) return 0.0f;
  const int dr = kRowStep[static_cast<std::size_t>(d)], dc = kColStep[static_cast<std::size_t>(d)];
  // Larger than any march on the grid, so the border limits below decide; on a diagonal the
  // smaller of the two holds. A cell on the border itself can give -1, as row 4 of 4 does going
  // north, and then the loop takes no step. The limit is tested before the grid is read, which
  // also keeps the indices inside it.
  int limit = st.nx + st.ny;
  if (dr > 0) limit = std::min(limit, st.ny - 1 - r);
  if (dr < 0) limit = std::min(limit, r - 2);
  if (dc > 0) limit = std::min(limit, st.nx - 1 - c);
  if (dc < 0) limit = std::min(limit, c - 2);
  int m = 0;
  while (m + 1 <= limit && st.ireach(r + (m + 1) * dr, c + (m + 1) * dc) == id) ++m;
  const bool diagonal = dr != 0 && dc != 0;
  if (m == 0) return diagonal ? 0.7f : 0.5f;
  return diagonal ? std::sqrt(static_cast<float>(2 * m * m)) + 0.7f : static_cast<float>(m) + 0.5f;
}

TEST(Fetch2d, AgreesWithAWalkedMarchOnRandomLakes) {
  // The fixed seed gives the same maps on every run with one standard library; std::shuffle may
  // order the cells differently in another.
  std::mt19937 rng(20261217);
  for (int trial = 0; trial < 300; ++trial) {
    const int ny = 1 + static_cast<int>(rng() % 12), nx = 1 + static_cast<int>(rng() % 12);
    // blobs of a few reach numbers, negative ones too, on land
    Reaches reaches(static_cast<std::size_t>(ny),
                    std::vector<int>(static_cast<std::size_t>(nx), 0));
    for (int blob = 0; blob < 4; ++blob) {
      // Gives -1, 0, 1 or 2. A blob of 0 puts land back over earlier blobs, and about one cell in
      // five is skipped below, so the lakes get holes and ragged edges.
      const int id = static_cast<int>(rng() % 4) - 1;
      const int i0 = static_cast<int>(rng() % static_cast<unsigned>(ny));
      const int j0 = static_cast<int>(rng() % static_cast<unsigned>(nx));
      const int h = 1 + static_cast<int>(rng() % 8), w = 1 + static_cast<int>(rng() % 8);
      for (int i = i0; i < std::min(ny, i0 + h); ++i)
        for (int j = j0; j < std::min(nx, j0 + w); ++j)
          if (rng() % 5 != 0)
            reaches[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = id;
    }
    std::vector<Cell> cells;
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) cells.emplace_back(i, j);
    // The shuffle separates element numbers from positions, so a fetch that took one for the other
    // would be caught.
    std::shuffle(cells.begin(), cells.end(), rng);
    Lakes lakes(reaches, cells);
    // Anything from no element to all of them. It has to follow the construction, which sets naa
    // to the full count.
    lakes.naa = static_cast<int>(rng() % (cells.size() + 1));
    lakes.fetch();
    for (int n = 1; n <= static_cast<int>(cells.size()); ++n)
      for (int d = 1; d <= 8; ++d) {
        const Cell at = cells[static_cast<std::size_t>(n - 1)];
        const float expected = n <= lakes.naa ? walked_fetch(lakes, n, d) : 0.0f;
        ASSERT_EQ(lakes.ftch(at.first, at.second, d), expected)
            << "trial " << trial << ", " << ny << " x " << nx << ", element " << n << " at ("
            << at.first << ", " << at.second << "), plane " << d;
      }
  }
}

}  // namespace
}  // namespace wpp
