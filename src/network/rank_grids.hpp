#pragma once

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Numbers the cells of positive elevation from the highest to the lowest (element 1 =
// highest cell; equal elevations row by row from the south, west to east within a
// row), records each element's row and column, counts the outlet cells (frac_2d 0 or
// less), sets na and naa, reports the outlet count with a pause, and accumulates the
// drainage area of elements 1..naa into da (and into da_nca from ncaarea when
// nca_subtract is set). Expects da and da_nca to hold 0.
void rank_grids(Io& io, Store& st);

}  // namespace wpp
