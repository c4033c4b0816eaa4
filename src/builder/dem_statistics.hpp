#pragma once

#include "builder/run.hpp"

namespace wpp {

// Creates the output grid, and when the user asked for it and dem.r2s lies in the
// working directory, gives every basin cell the mean (elv_mean) and the largest
// (elv_max) of the positive DEM values that fall into it. A DEM point belongs to the
// basin cell that holds its south-west corner.
void dem_statistics(Run& run);

// The console notice that dem.r2s was found and what it will be used for.
void announce_dem(Io& io);

}  // namespace wpp
