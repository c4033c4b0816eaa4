#pragma once
// The channel-parameter grid new_ch_par.r2c (unit 41, after new_shd.r2c): the river
// parameters that the parameter file gave each element's river class, one frame per
// parameter over the output window, in the header layout of the watershed file.

#include "builder/run.hpp"

namespace wpp {

// Writes new_ch_par.r2c when a parameter file was read (parflag); nothing
// otherwise.
void write_channel_parameters(Run& run);

}  // namespace wpp
