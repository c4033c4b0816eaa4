#pragma once
// Non-contributing areas: the pixels of a finer (or coarser) grid that mark land
// which does or does not contribute runoff, resampled onto the basin grid as `nca`,
// the share of each cell's pixels whose value is not 1.

#include <cstdint>
#include <span>

#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "common/store.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

// The two count grids over the basin grid: pixels of value 1, pixels of any other value.
struct NcaCounts {
  Grid<float> ones, others;
};

// Creates `nca` and the count grids over the basin grid, all 0; stops with
// "**Allocation failed for nca in non_da @ 57**" when the memory cannot be had.
NcaCounts create_nca(Store& st);

// Fills the span with the next pixel row, the southern row first, west to east.
using PixelRows = FunctionRef<void(std::span<std::int32_t>)>;

// Takes the pixel rows of the grid that `pixels` places (origin, counts, deltas),
// counts each pixel in the basin cell of its north-east corner, and sets nca to the
// share of other values among a cell's pixels (0 where none landed). Reads and
// writes nothing else; the whole pixel grid is never held, one row at a time.
void non_da(Store& st, NcaCounts& counts, const GridHeader& pixels, PixelRows next_row);

}  // namespace wpp
