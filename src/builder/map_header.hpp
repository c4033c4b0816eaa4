#pragma once
// The map file's opening steps: the run's files, and the keyword header with its
// leading comment lines.

#include "builder/run.hpp"

namespace wpp {

// Opens the map file (unit 31), the parameter file (unit 32, when the answer names
// one: names_a_parameter_file), the listings new_format.shd (36), old_format.shd (37), ssdata.out (38)
// and the info file wpp_info.txt (51), and deletes new.map and new.shd left by
// earlier runs. Every failure stops the run with its message.
void open_run_files(Run& run);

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
