#pragma once
// The map blocks after the river classes: the echo of the river classes, the
// contour, channel and reach-number blocks, and the wind fetch over the reaches.

#include "builder/run.hpp"

namespace wpp {

// Echoes rivclass on the info file under the river-class separator line kept in
// map_line. The column-number record leads with the column of element naa (the last
// element the river-class step visited), or xcount + 1 when there is none.
void echo_river_classes(Run& run);

// Reads the contour, channel and reach-number blocks into contours, channels and
// ireach, each echoed on the info file. A row that cannot be read stops the run.
void read_channel_blocks(Run& run);

// The wind fetch over the reaches with its console lines: creates ftch and fills it
// (fetch_2d) from ireach at the elements 1..naa; stops when the memory cannot be had.
void wind_fetch(Run& run);

}  // namespace wpp
