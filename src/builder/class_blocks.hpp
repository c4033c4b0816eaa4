#pragma once
// The land-cover classes of the map file: the class arrays, and for every class its
// name and its block of percentages.

#include "builder/run.hpp"

namespace wpp {

// Creates classpct and newclass (ntype + 1 planes), classfrac (ntype + 2 planes, one
// for the class the wetland split adds), classname (ntype + 2 names) and the class
// row buffer, from the ntype of the map header.
void create_class_arrays(Run& run);

// For the classes 1..ntype + 1: reads the class name and the block of whole-number
// percentages into plane c of classpct, each echoed on the info file. The map must
// give at least three classes (ntype >= 2), as the header step makes sure.
void read_class_blocks(Run& run);

}  // namespace wpp
