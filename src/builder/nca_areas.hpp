#pragma once
// Non-contributing areas: the reduced cell areas that the network and the watershed
// file use when the user chose to take non-contributing areas off the cells.

#include "builder/run.hpp"

namespace wpp {

// Without the nca answer 'y': says so and clears nca_subtract. With it: resamples
// nca.r2s onto the grid (read_nca_grid) and, when areas are to be taken off, fills ncaarea.
void prepare_nca_areas(Run& run);

// Reads nca.r2s, when present, resamples its pixels onto the basin grid as `nca`
// (non_da) and writes nca.xyz, with the messages on the console; without the file
// clears nca_subtract.
void read_nca_grid(Io& io, Store& st);

// Whether the run will take non-contributing areas off the cell areas: the nca answer
// 'y' with option 1 and nca.r2s in the folder. The basin-area frame of new_shd.r2c then
// gives ncaarea, which keeps a value in the cells outside the basin too.
bool nca_areas_taken_off(const Run& run);

// ncaarea := max((1 - nca_fraction * nca) * frac_2d, 1.0) in every cell; a
// not-a-number product gives 1.0. The nca grid must have the grid's shape.
void compute_ncaarea(Grids& g);

}  // namespace wpp
