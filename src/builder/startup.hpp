#pragma once

#include <optional>
#include <string>
#include <vector>

#include "builder/run.hpp"

namespace wpp {

// Results too small to be normal are flushed to zero, inputs too small to be normal
// count as zero, and no floating-point exception traps. Set once for the whole run.
void set_floating_point_mode();

// The text that `wpp --help`, `wpp -h` and `wpp --version` print in place of a run
// (the first argument decides); none for every other argument, which keeps its meaning
// for the run.
std::optional<std::string> help_or_version(const std::vector<std::string>& args);

// The first steps of a run: the file-name table, the command-line options, the
// banner and notices with their pause, the outlet table and the question about a
// missing class_combine.csv.
void start_up(Run& run);

}  // namespace wpp
