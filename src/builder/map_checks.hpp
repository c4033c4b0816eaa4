#pragma once
// The map checks: once every map block has been read, each element is tested for
// the codes the model needs (a positive basin share, a river class, a contour count,
// a channel count and a receiving element further down). The checks report and go
// on; only a network without receiving elements stops the run.

#include <cstdint>
#include <span>

#include "builder/run.hpp"
#include "common/grid.hpp"

namespace wpp {

// Sets next to 0 at the cells of the receiving elements naa+1..na (row[n - 1],
// col[n - 1] is the cell of element n): they drain nowhere. link_next leaves 0 there
// already; the checks make sure of it before the extraction follows the network.
void clear_receiving_next(std::span<const std::int32_t> row, std::span<const std::int32_t> col,
                          int naa, int na, Grid<std::int32_t>& next);

// Lists the rank grid on the info file, checks every element (setting errflg to 1
// when any check fails), then clears next at the cells of the receiving elements
// (clear_receiving_next).
void check_map(Run& run);

}  // namespace wpp
