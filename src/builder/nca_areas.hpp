#pragma once
// Non-contributing areas: the reduced cell areas that the network and the watershed
// file use when the user chose to take non-contributing areas off the cells.

#include "builder/run.hpp"

namespace wpp {

// Without the nca answer 'y': says so and clears nca_subtract. With it: resamples
// nca.r2s onto the grid (non_da) and, when areas are to be taken off, fills ncaarea.
void prepare_nca_areas(Run& run);

// ncaarea := max((1 - nca_fraction * nca) * frac_2d, 1.0) in every cell; a
// not-a-number product gives 1.0. The nca grid must have the grid's shape.
void compute_ncaarea(Store& st);

}  // namespace wpp
