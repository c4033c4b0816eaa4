#pragma once
// The messages, pauses and files around the network algorithms (ranking, receiving
// cells), which themselves only compute.

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Ranks the cells (rank_grids: rank, row, col, na, naa, outlet_count) and sums the
// drainage areas (drainage_areas: da, and da_nca from ncaarea when nca_subtract is
// set), then reports on the console: one record per outlet cell, the outlet count
// with a pause, and a warning for each element on the outer rows or columns (twice
// when areas are also accumulated without the non-contributing areas). Stops when
// the work memory of either cannot be had, and, before any report, when a drainage
// area is beyond the range of a REAL, naming the cell where the sum left the range.
void rank_and_report(Io& io, Store& st);

// Links the receiving cells (link_next: next, ChnlLength, ChnlSlope), adds the drain
// errors to nerr and lists them on the drain-error stream, writes every element with
// its receiving element to the element-pair stream, and writes the point files.
void link_and_write(Io& io, Store& st, float min_allowed_slope, int& nerr);

// The point files of the network: next.xyz (every cell) and rank_n2.xyz (elements
// 1..naa), each record x, y, rank, next and 0.
void write_network_points(Io& io, const Store& st);

}  // namespace wpp
