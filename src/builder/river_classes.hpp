#pragma once
// The river-class block of the map file, the basin numbers of the response file's
// tail, and the river class of every element.

#include <string>
#include <string_view>

#include "builder/run.hpp"

namespace wpp {

// Reads the river-class block into rivclass, sets nrvr to the largest class, applies
// the basin numbers when the response file carries any, and gives every element its
// class in iak. Returns the block's separator line, which titles the block's echo
// (echo_river_classes) once the channel vectors exist.
std::string read_river_classes(Run& run);

// Replaces the river classes by sub-basin numbers: every cell becomes 1, the element
// of basin-number entry k gets k, and every element upstream of a marked element
// takes the number of the nearest marked element downstream of it. nrvr becomes
// tailcount + 1. An entry whose element is not one of 1..na stops the run before
// anything is changed.
void apply_basin_numbers(Io& io, Store& st);

// iak(n) := the river class at the cell of element n for the elements 1..naa, 0 for
// the receiving elements. A class outside 1..na is reported, with a pause, and kept.
void set_iak(Io& io, Store& st);

// Echoes rivclass on the info file under the river-class block's separator line
// (read_river_classes gives it). The column-number record leads with the column of
// element naa (the last element the river-class step visited), or xcount + 1 when
// there is none.
void echo_river_classes(Run& run, std::string_view separator);

}  // namespace wpp
