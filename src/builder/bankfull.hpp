#pragma once
// The bankfull block, the last block of the map file, read after the class fractions.
// Most maps have none: then every cell gets a bankfull area from its drainage area.

#include "builder/run.hpp"
#include "common/grid.hpp"

namespace wpp {

// bankfull := 0.1 + 0.16666667 * da in every cell (da in km2).
void default_bankfull(const Grid<float>& da, Grid<float>& bankfull);

// Reads the separator line and the rows ycount..1 of bankfull, each row one free-form
// read in both map layouts; no row stops the run but one that holds an infinity or
// not-a-number (see stop_on_map_row). The status of the last read decides:
// when it failed (the map ends after the class blocks) the default is used, otherwise
// the values read stay, with a warning when some earlier rows could not be read.
void read_bankfull(Run& run);

}  // namespace wpp
