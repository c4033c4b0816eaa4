#pragma once
// The first three data blocks of the map file: elevations, basin fractions and
// drainage directions, with their echoes on the info file.

#include "builder/run.hpp"

namespace wpp {

// Reads the elevation, fraction and direction blocks into elv, frac_2d and ddir
// (the area17 grids must exist), converts the elevations and lowers the lowest
// cell, echoes the fractions and directions, and scales the fractions. Before the
// blocks it settles the header defaults (a negative imperviousArea, a zero
// elevConversion) and the cell count. An elevation that elevConversion takes beyond
// the range of a REAL stops the run, naming the cell.
void read_first_blocks(Run& run);

// Multiplies every elevation by elvconv (then 1.0) and lowers the lowest cell, the
// first found from the south-west, to 0 (to 0.001 when it is below 0). Returns 0, or
// the first row (1 = south) in which a product is beyond the range of a REAL.
int convert_elevations(Store& st);

// Turns the fraction block into shares of each cell. A block of percentages (its
// north-west value not below 0) is scaled by 0.01. A negative north-west value marks
// a block of basin areas in km²: each value is divided by its cell's area in km² and
// the marker cell becomes 0; a value that has no finite share becomes 0.
void scale_fractions(Store& st);

}  // namespace wpp
