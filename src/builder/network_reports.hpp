#pragma once
// The messages, pauses and files around the network algorithms (ranking, receiving
// cells), which themselves only compute.

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Ranks the cells (rank_grids) and reports on the console: one record per outlet
// cell, the outlet count with a pause, and a warning for each element on the outer
// rows or columns (twice when areas are also accumulated without the
// non-contributing areas). A drainage area beyond the range of a REAL stops the run
// before any report, naming the cell where the sum left the range.
void rank_and_report(Io& io, Store& st);

// Links the receiving cells (link_next), adds the drain errors to nerr and lists them
// on the drain-error stream, writes every element with its receiving element to the
// element-pair stream, and writes the point files.
void link_and_write(Io& io, Store& st, float min_allowed_slope, int& nerr);

// The point files of the network: next.xyz (every cell) and rank_n2.xyz (elements
// 1..naa), each record x, y, rank, next and 0.
void write_network_points(Io& io, const Store& st);

}  // namespace wpp
