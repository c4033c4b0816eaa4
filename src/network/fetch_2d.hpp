#pragma once
// Wind fetch over lakes and reservoirs: for every element on a reach, the open-water
// distance in cell widths toward each of the eight directions.

#include <cstdint>
#include <vector>

#include "common/fetch.hpp"
#include "common/grid.hpp"

namespace wpp {

// The cells with a reach number (0 is none; negative numbers are reaches too), in
// storage order, and the largest positive reach number, 0 when there is none.
struct ReachCells {
  std::vector<std::int64_t> cells;  // index (i - 1) * columns + (j - 1)
  int reachcount = 0;
};

ReachCells find_reach_cells(const Grid<std::int32_t>& ireach);

// Fills ftch (empty on entry) for a grid of ireach's rows and columns, at the cells of
// the elements 1..naa of the rank grid that lie on a reach: half a cell width (half a
// diagonal, 0.7) plus the run of same-reach cells beyond the element's own toward
// each direction. A run never enters the outermost row or column on the side it moves
// toward. `reach` comes from find_reach_cells on the same ireach. Returns false when
// the memory for its one work grid cannot be had.
bool fetch_2d(const Grid<std::int32_t>& ireach, const ReachCells& reach,
              const Grid<std::int32_t>& rank, int naa, Fetch& ftch);

}  // namespace wpp
