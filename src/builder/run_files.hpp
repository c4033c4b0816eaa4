#pragma once
// The files a run holds open from the map header on: the map file, the parameter
// file, the legacy listings, ssdata.out and the info file.

#include "builder/run.hpp"

namespace wpp {

// Opens the map file (unit 31), the parameter file (unit 32, when the answer names
// one: names_a_parameter_file), the listings new_format.shd (36), old_format.shd (37), ssdata.out
// (38) and the info file wpp_info.txt (51), and deletes new.map and new.shd left by earlier runs.
// Every failure stops the run with its message.
void open_run_files(Run& run);

}  // namespace wpp
