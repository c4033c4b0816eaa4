#pragma once
// The map blocks after the river classes: contours, channels and reach numbers.

#include "builder/run.hpp"

namespace wpp {

// Reads the contour, channel and reach-number blocks into contours, channels and
// ireach, each echoed on the info file. A row that cannot be read stops the run.
void read_channel_blocks(Run& run);

}  // namespace wpp
