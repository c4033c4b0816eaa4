#pragma once
// The keyword header of the map file with its leading comment lines.

#include "builder/run.hpp"

namespace wpp {

// Reads the leading "#" lines of the map file into hdrcomments (which must exist),
// then the keyword header up to its :endHeader line into the basin geometry and the
// map-header values; tests the projection, echoes the header, turns `split` into a
// fraction and, for a legacy-layout map, writes the header in the keyword form to
// new_format.map. Leaves the map file on the line after the header.
void read_map_header(Run& run);

// The class steps address the last three land-cover classes (wetland, water and
// impervious): a map header that gives fewer than three classes stops the run.
void require_land_cover_classes(Run& run);

}  // namespace wpp
