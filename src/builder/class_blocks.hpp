#pragma once
// The land-cover classes of the map file: the class arrays, and for every class its
// name and its block of percentages.

#include <string>

#include "builder/run.hpp"

namespace wpp {

// Creates classpct (ntype + 1 planes), classfrac (ntype + 2 planes, one for the class
// the wetland split adds) and classname (ntype + 2 names), from the ntype of the map
// header.
void create_class_arrays(Run& run);

// For the classes 1..ntype + 1: reads the class name and the block of whole-number
// percentages into plane c of classpct, each echoed on the info file. The map must
// give at least three classes (ntype >= 2), as the header step makes sure. Returns
// the line read for the last class name (80 characters): the bankfull step shows it
// when the map ends after the class blocks.
std::string read_class_blocks(Run& run);

}  // namespace wpp
