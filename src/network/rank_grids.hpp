#pragma once

#include <cstdint>
#include <vector>

#include "common/store.hpp"

namespace wpp {

// What the ranking found besides what it leaves in the store.
struct Ranking {
  std::vector<std::int32_t> outlets;  // the outlet elements (frac_2d 0 or less), ascending
  int edge_elements = 0;              // elements 1..naa on the outer rows or columns
};

// Numbers the cells of positive elevation from the highest to the lowest (element 1 =
// highest cell; equal elevations row by row from the south, west to east within a
// row), records each element's row and column, counts the outlet cells (frac_2d 0 or
// less), sets na and naa, and accumulates the drainage area of elements 1..naa into
// da (and into da_nca from ncaarea when nca_subtract is set). Expects da and da_nca
// to hold 0. Writes nothing: the network step reports the outlets and the edge
// elements (those keep only their own area, having no full set of neighbours).
Ranking rank_grids(Store& st);

}  // namespace wpp
