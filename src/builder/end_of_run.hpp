#pragma once
// The last stretch of a run: the wetland reminder, the check for outlet cells inside
// the drainage network, the reach locations, the river profiles of a single-outlet
// basin, the error summary and the closing texts.

#include <string>

#include "builder/run.hpp"
#include "common/units.hpp"

namespace wpp {

// The rivers of a single-outlet basin whose profiles the run writes, and the files of
// river k (1..kProfiledRivers): profilNN.dat and riverNN.xyz.
inline constexpr int kProfiledRivers = kNumberedOutputs;
std::string profile_file_name(int k);
std::string river_file_name(int k);

// Ends the run: with two or more outlets by the normal-ending stop, otherwise by
// returning after the summary.
void end_of_run(Run& run);

// The closing texts, shared by both endings.
void write_disclaimer(Io& io);
void write_short_banner(Io& io);
void write_long_banner(Io& io);

}  // namespace wpp
