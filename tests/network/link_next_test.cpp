/*
 * Checks link_next, which finds for each of the first naa elements the element it drains into,
 * along with its channel length and slope. A receiver has to be ranked later than its giver;
 * otherwise the element is linked to n + 1, its slope is made negative and a DrainError records
 * the receiver found. Network holds the grids and vectors of one call, and one_row fills it for
 * maps of a single row. Tests set naa and the grids first, then call link() and compare the
 * outputs cell by cell.
 */
#include "network/link_next.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "network/basin_fixture.hpp"

namespace wpp {
namespace {

using test::rows_of;
using test::set_all;
using test::set_rows;
using test::zero_grid;

// Every comparison with a NaN is false, so whether the lower bound catches it depends on how that
// test is written; one case below relies on it being caught.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kCellSide = 999.0f;  // what the main routine leaves in ChnlLength

// The grids link_next reads and writes, as the run creates them: rank with its spare
// row and column, the element vectors one entry per cell.
struct Network {
  // The element vectors have one entry per cell, and col takes its size from row, so row must stay
  // declared before it.
  Network(int ny, int nx)
      : rank(zero_grid<std::int32_t>(ny + 1, nx + 1)),
        ddir(zero_grid<std::int32_t>(ny, nx)),
        next(zero_grid<std::int32_t>(ny, nx)),
        elv(zero_grid<float>(ny, nx)),
        length(zero_grid<float>(ny, nx)),
        slope(zero_grid<float>(ny, nx)),
        row(static_cast<std::size_t>(ny) * static_cast<std::size_t>(nx)),
        col(row.size()) {}

  // Element n at cell (i, j).
  void element(int n, int i, int j) {
    // rank maps a cell to its element, and row and col map the element back, so all three are set
    // together. naa is not touched: an element numbered above it serves only as a receiver.
    rank(i, j) = n;
    row[static_cast<std::size_t>(n - 1)] = i;
    col[static_cast<std::size_t>(n - 1)] = j;
  }
  std::vector<DrainError> link(float min_slope = 1.0e-7f) {
    // With naa left at its initial 0 no element would be linked, so a test sets it before this
    // call.
    return link_next(rank, row, col, naa, ddir, elv, al, min_slope, next, length, slope);
  }

  Grid<std::int32_t> rank, ddir, next;
  Grid<float> elv, length, slope;
  std::vector<std::int32_t> row, col;
  int naa = 0;
  float al = 1000.0f;
};

// A one-row map (west to east) with the given element numbers (0 = not ranked), its
// channel lengths at the cell side.
Network one_row(const std::vector<float>& elv, const std::vector<int32_t>& ddir,
                const std::vector<int32_t>& element) {
  const int nx = static_cast<int>(elv.size());
  Network net(1, nx);
  // The side of 999 differs from al, which is 1000, so a length left alone can be told from one
  // set for a straight step.
  set_all(net.length, kCellSide);
  for (int j = 1; j <= nx; ++j) {
    // The lists count from 0 and the grid from 1. All three lists need one entry per column.
    net.elv(1, j) = elv[j - 1];
    net.ddir(1, j) = ddir[j - 1];
    if (element[j - 1] > 0) net.element(element[j - 1], 1, j);
  }
  return net;
}

// Flattens each error to n, row, column and receiver and keeps the order, so the sequence of the
// errors is compared too.
std::vector<std::vector<int>> as_rows(const std::vector<DrainError>& errors) {
  std::vector<std::vector<int>> out;
  for (const DrainError& e : errors) out.push_back({e.n, e.row, e.col, e.next});
  return out;
}

struct LinkCase {
  const char* name;
  std::vector<float> elv;
  std::vector<int32_t> ddir;
  std::vector<int32_t> element;
  int naa;
  float min_slope;
  float slope_before;
  std::vector<int32_t> next;
  std::vector<float> slope;
  std::vector<float> length;
  std::vector<std::vector<int>> errors;  // n, row, col, next before the repair
};

TEST(LinkNext, ReceivingElementChannelLengthSlopeAndRepairs) {
  const float lo = 1.0e-7f;
  // In `receiver ranked earlier`, element 2 at 10 m drains into element 1 at 12 m. The slope (10 -
  // 12) / 1000 is raised to the lower bound, then made negative because 1 comes before 2, and next
  // becomes 3. The bound is applied before the sign, so a repaired slope is at least that far from
  // 0. Codes outside 1 to 8 leave the length alone and work on the slope already in the grid.
  const std::vector<LinkCase> cases = {
      {"receiver ranked later",
       {10, 4, 0},
       {2, 0, 0},
       {1, 2, 0},
       1,
       lo,
       0,
       {2, 0, 0},
       {0.006f, 0, 0},
       {1000, kCellSide, kCellSide},
       {}},
      {"receiver ranked earlier",
       {10, 12, 5},
       {2, 2, 0},
       {2, 1, 3},
       2,
       lo,
       0,
       {3, 3, 0},
       {-lo, 0.007f, 0},
       {1000, 1000, kCellSide},
       {{2, 1, 1, 1}}},
      {"receiver not ranked",
       {10, 0},
       {2, 0},
       {1, 0},
       1,
       lo,
       0,
       {2, 0},
       {-0.01f, 0},
       {1000, kCellSide},
       {{1, 1, 1, 0}}},
      {"not-a-number slope counts as the floor",
       {10, kNaN},
       {2, 0},
       {1, 0},
       1,
       lo,
       0,
       {2, 0},
       {-lo, 0},
       {1000, kCellSide},
       {{1, 1, 1, 0}}},
      {"code 0 with slope still 0",
       {10, 4},
       {0, 0},
       {1, 2},
       1,
       0.001f,
       0,
       {2, 0},
       {-0.001f, 0},
       {kCellSide, kCellSide},
       {{1, 1, 1, 0}}},
      {"code 9 keeps its slope",
       {10, 4},
       {9, 0},
       {1, 2},
       1,
       lo,
       0.5f,
       {2, 0},
       {-0.5f, 0.5f},
       {kCellSide, kCellSide},
       {{1, 1, 1, 0}}},
      {"negative code",
       {10, 4},
       {-1, 0},
       {1, 2},
       1,
       0.02f,
       0,
       {2, 0},
       {-0.02f, 0},
       {kCellSide, kCellSide},
       {{1, 1, 1, 0}}},
      {"flat step", {10, 10}, {2, 0}, {1, 2}, 1, lo, 0, {2, 0}, {lo, 0}, {1000, kCellSide}, {}},
      {"flat step under a higher bound",
       {10, 10},
       {2, 0},
       {1, 2},
       1,
       0.01f,
       0,
       {2, 0},
       {0.01f, 0},
       {1000, kCellSide},
       {}},
      {"steeper than the bound",
       {10, 4},
       {2, 0},
       {1, 2},
       1,
       0.001f,
       0,
       {2, 0},
       {0.006f, 0},
       {1000, kCellSide},
       {}},
      {"gentler than the bound",
       {10, 9.5f},
       {2, 0},
       {1, 2},
       1,
       0.001f,
       0,
       {2, 0},
       {0.001f, 0},
       {1000, kCellSide},
       {}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Network net = one_row(c.elv, c.ddir, c.element);
    net.naa = c.naa;
    // Sets the earlier slope everywhere, so the columns that are not linked show that they keep
    // it.
    set_all(net.slope, c.slope_before);
    const std::vector<DrainError> errors = net.link(c.min_slope);
    const int nx = static_cast<int>(c.elv.size());
    for (int j = 1; j <= nx; ++j) {
      EXPECT_EQ(net.next(1, j), c.next[j - 1]) << "column " << j;
      EXPECT_EQ(net.slope(1, j), c.slope[j - 1]) << "column " << j;
      EXPECT_EQ(net.length(1, j), c.length[j - 1]) << "column " << j;
    }
    EXPECT_EQ(as_rows(errors), c.errors);
  }
}

TEST(LinkNext, EveryDirectionCodeFindsItsNeighbour) {
  // the element (2,2) at 20 m above eight lower neighbours
  struct Case {
    int code, to_row, to_col;
    bool diagonal;
  };
  // Odd codes are diagonal, even ones straight. Code 1 leads from (2, 2) to (3, 3), north-east,
  // and the codes go on clockwise.
  const std::vector<Case> cases = {{1, 3, 3, true},  {2, 2, 3, false}, {3, 1, 3, true},
                                   {4, 1, 2, false}, {5, 1, 1, true},  {6, 2, 1, false},
                                   {7, 3, 1, true},  {8, 3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    Network net(3, 3);
    net.al = 500.0f;
    // Each neighbour has its own elevation and, below, its own rank, so a step to the wrong cell
    // changes both next and the slope.
    set_rows<float>(net.elv, {{8, 7, 6},  //
                              {5, 20, 4},
                              {3, 2, 1}});
    set_rows<int32_t>(net.rank, {{0, 0, 0, 0},  // the spare row
                                 {2, 3, 4, 0},
                                 {5, 1, 6, 0},
                                 {7, 8, 9, 0}});
    net.element(1, 2, 2);
    net.naa = 1;
    net.ddir(2, 2) = c.code;
    const std::vector<DrainError> errors = net.link();
    // The factor is 1.4142, not a computed root of 2, and the lengths are compared exactly. For
    // code 1 the slope is (20 - 6) / 707.1, about 0.0198.
    const float length = c.diagonal ? 500.0f * 1.4142f : 500.0f;
    EXPECT_EQ(net.next(2, 2), net.rank(c.to_row, c.to_col));
    EXPECT_EQ(net.length(2, 2), length);
    EXPECT_EQ(net.slope(2, 2), (20.0f - net.elv(c.to_row, c.to_col)) / length);
    EXPECT_TRUE(errors.empty());
  }
}

TEST(LinkNext, DirectionLeavingTheGridIsADrainErrorWithoutReadingBeyondIt) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    Network net = one_row({10}, {code}, {1});
    net.naa = 1;
    // the spare row and column of rank hold whatever was there
    net.rank(2, 1) = net.rank(2, 2) = net.rank(1, 2) = 1234;
    // On a grid of one cell every direction leads outside. Had the 1234 been read, it would pass
    // as a later receiver and no error would be reported; the expected receiver is 0, repaired to
    // 1 + 1 = 2.
    const std::vector<DrainError> errors = net.link();
    const float length = code % 2 == 1 ? 1000.0f * 1.4142f : 1000.0f;
    EXPECT_EQ(net.next(1, 1), 2);
    EXPECT_EQ(net.length(1, 1), length);
    // the receiver counts as a blank margin cell at elevation 0
    EXPECT_EQ(net.slope(1, 1), -(10.0f / length));
    EXPECT_EQ(as_rows(errors), (std::vector<std::vector<int>>{{1, 1, 1, 0}}));
  }
}

TEST(LinkNext, ReturnsTheDrainErrorsInElementOrderWithTheReceiverBeforeTheRepair) {
  // element 1 has no direction, element 2 drains into 3, element 3 back into 2
  Network net = one_row({9, 0, 8, 7}, {0, 0, 2, 6}, {1, 0, 2, 3});
  net.naa = 3;
  const std::vector<DrainError> errors = net.link();
  // Element 3 stands in column 4, because column 2 has no element. Its error keeps the receiver 2,
  // while next below already holds the repaired 4, a number no element has here; this also breaks
  // the loop between 2 and 3.
  EXPECT_EQ(as_rows(errors), (std::vector<std::vector<int>>{{1, 1, 1, 0}, {3, 1, 4, 2}}));
  EXPECT_EQ(rows_of(net.next, 1, 4), (std::vector<std::vector<int32_t>>{{2, 0, 3, 4}}));
}

TEST(LinkNext, NextIsZeroWhereverNoElementUpToNaaDrains) {
  // what an earlier run left in next is gone at the unranked cells and the receiving
  // elements (4 and 5, beyond naa), whose slopes and lengths stay as they were
  Network net(2, 3);
  // A value no link could give here, so any cell that is not reset shows up.
  set_all(net.next, 77);
  set_all(net.slope, 0.25f);
  set_rows<float>(net.elv, {{5, 4, 0},  //
                            {3, 2, 1}});
  set_rows<int32_t>(net.ddir, {{2, 4, 6},  //
                               {2, 2, 6}});
  net.element(1, 2, 1);
  net.element(2, 2, 2);
  net.element(3, 1, 1);
  net.element(4, 1, 2);
  net.element(5, 1, 3);
  // Elements 4 and 5 have directions that lead to each other, so only naa keeps them from being
  // linked.
  net.naa = 3;
  EXPECT_TRUE(net.link().empty());
  EXPECT_EQ(rows_of(net.next, 2, 3), (std::vector<std::vector<int32_t>>{{2, 4, 0},  //
                                                                        {4, 0, 0}}));
  // Element 2 drops from 4 to 2 over 1000, which gives 0.002; 0.25 remains where nothing was
  // linked.
  EXPECT_EQ(rows_of(net.slope, 2, 3), (std::vector<std::vector<float>>{{0.001f, 0.002f, 0.25f},  //
                                                                       {0.001f, 0.25f, 0.25f}}));
  EXPECT_EQ(rows_of(net.length, 2, 3), (std::vector<std::vector<float>>{{1000, 1000, 0},  //
                                                                        {1000, 0, 0}}));
}

}  // namespace
}  // namespace wpp
