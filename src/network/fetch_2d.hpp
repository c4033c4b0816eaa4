#pragma once
// Wind fetch over lakes and reservoirs: for every element on a reach, the open-water
// distance in cell widths toward each of the eight directions.

#include <cstdint>
#include <vector>

#include "common/grid.hpp"

namespace wpp {

// The cells with a reach number (0 is none; negative numbers are reaches too), in
// storage order, and the largest positive reach number, 0 when there is none.
struct ReachCells {
  std::vector<std::int64_t> cells;  // index (i - 1) * columns + (j - 1)
  int reachcount = 0;
};

ReachCells find_reach_cells(const Grid<std::int32_t>& ireach);

// Fills ftch (ireach's rows x columns, planes 1..8 = NE, E, SE, S, SW, W, NW, N, all
// 0 on entry) at the cells of the elements 1..naa of the rank grid that lie on a
// reach: half a cell width (half a diagonal, 0.7) plus the run of same-reach cells
// beyond the element's own toward each direction. A run never enters the outermost
// row or column on the side it moves toward. `reach` comes from find_reach_cells on
// the same ireach. Returns false, with ftch untouched, when the memory for its one
// work grid cannot be had.
bool fetch_2d(const Grid<std::int32_t>& ireach, const ReachCells& reach,
              const Grid<std::int32_t>& rank, int naa, Grid3<float>& ftch);

}  // namespace wpp
