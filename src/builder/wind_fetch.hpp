#pragma once
// The wind fetch over lakes and reservoirs, the step of the run around fetch_2d.

#include "builder/run.hpp"

namespace wpp {

// The wind fetch over the reaches with its console lines: creates ftch and fills it
// (fetch_2d) from ireach at the elements 1..naa; stops when the memory cannot be had.
void wind_fetch(Run& run);

}  // namespace wpp
