#pragma once

#include "builder/run.hpp"

namespace wpp {

// Creates the output grid, and when the user asked for it and dem.r2s lies in the
// working directory, gives every basin cell the mean (elv_mean) and the largest
// (elv_max) of the positive DEM values that fall into it. A DEM point belongs to the
// basin cell that holds its south-west corner.
void dem_statistics(Run& run);

// The positive DEM points that fall into each basin cell: their sum, and their count
// (at least 1 in a cell that any point reaches, positive or not).
struct DemSums {
  Grid<float> elv_sum;
  Grid<std::int32_t> elv_npts;
};

// Adds every point of `dem` (whose header is `hdr`) to the cell of the basin grid
// (`basin`) that holds its south-west corner: to `sums`, and to `elv_max` when it is
// larger. Points outside the basin grid are skipped. `sums` and `elv_max` have the
// basin's shape; a DEM of ten rows or more shows its progress on the console.
void bin_dem_points(Io& io, const Geometry& basin, const GridHeader& hdr, const Grid<float>& dem,
                    DemSums& sums, Grid<float>& elv_max);

// The console notice that dem.r2s was found and what it will be used for.
void announce_dem(Io& io);

}  // namespace wpp
