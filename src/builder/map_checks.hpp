#pragma once
// The map checks: once every map block has been read, each element is tested for
// the codes the model needs (a positive basin share, a river class, a contour count,
// a channel count and a receiving element further down). The checks report and go
// on; only a network without receiving elements stops the run.

#include "builder/run.hpp"

namespace wpp {

// Lists the rank grid on the info file, checks every element (setting errflg to 1
// when any check fails), then clears next at the cells of the receiving elements
// naa+1..na.
void check_map(Run& run);

}  // namespace wpp
