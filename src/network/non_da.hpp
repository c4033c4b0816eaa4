#pragma once
// Non-contributing areas: the pixels of a finer (or coarser) grid that mark land
// which does or does not contribute runoff, resampled onto the basin grid as `nca`,
// the share of each cell's pixels whose value is not 1.

#include <cstdint>
#include <span>

#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

// Where the basin grid lies: the south-west corner of its cell (1, 1) and its cell
// sizes, in the units of the pixel grid's header.
struct GridPlacement {
  float xorigin = 0, yorigin = 0, xdelta = 0, ydelta = 0;
};

// The two count grids over the basin grid: pixels of value 1, pixels of any other value.
struct NcaCounts {
  Grid<float> ones, others;
  // Both grids of rows x cols, all 0; false when the memory cannot be had.
  bool create(std::int64_t rows, std::int64_t cols) {
    return ones.create(rows, cols) && others.create(rows, cols);
  }
};

// Fills the span with the next pixel row, the southern row first, west to east.
using PixelRows = FunctionRef<void(std::span<std::int32_t>)>;

// Takes the pixel rows of the grid that `pixels` places (origin, counts, deltas),
// counts each pixel in the basin cell of its north-east corner, and sets nca to the
// share of other values among a cell's pixels (0 where none landed). The basin grid
// has nca's rows and columns, placed by `basin`; the counts have the same shape and
// start at 0. The whole pixel grid is never held, one row at a time. Returns false,
// before any row is asked for, when the memory for that row cannot be had.
bool non_da(const GridHeader& pixels, PixelRows next_row, const GridPlacement& basin,
            NcaCounts& counts, Grid<float>& nca);

}  // namespace wpp
