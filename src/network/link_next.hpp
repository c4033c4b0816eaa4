#pragma once
// The receiving element of every element, with channel length and slope. Element
// vectors are spans indexed from 0: row[n - 1] and col[n - 1] hold the cell of
// element n.

#include <cstdint>
#include <span>
#include <vector>

#include "common/grid.hpp"

namespace wpp {

// An element that does not drain into a later element, with the receiving element
// its cell had before the repair.
struct DrainError {
  std::int32_t n, row, col, next;
};

// Computes the whole next grid: at the cell of every element 1..naa of the rank grid,
// the element its drainage direction (ddir) points at; 0 at every other cell, and at
// an element whose code is no direction. A receiver beyond the basin's rows or
// columns counts as an unranked cell at elevation 0.
//
// At every element 1..naa with a direction, ChnlLength becomes al (al * 1.4142 on a
// diagonal) and the slope the drop to the receiver over that length; an element
// without a direction keeps its ChnlLength and the slope ChnlSlope holds. Every slope
// is then held at least at min_allowed_slope and 1.0e-7.
//
// Each element that does not drain into a later element is a drain error: it is
// repaired to drain into the following element (next n + 1), its slope made negative
// as a mark, and returned, in element order. The basin is elv's rows x columns; rank
// may have a spare row and column, which are never read.
std::vector<DrainError> link_next(const Grid<std::int32_t>& rank, std::span<const std::int32_t> row,
                                  std::span<const std::int32_t> col, int naa,
                                  const Grid<std::int32_t>& ddir, const Grid<float>& elv, float al,
                                  float min_allowed_slope, Grid<std::int32_t>& next,
                                  Grid<float>& ChnlLength, Grid<float>& ChnlSlope);

}  // namespace wpp
