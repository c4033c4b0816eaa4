#pragma once
// The watershed file new_shd.r2c (unit 41): the run's main product, read by the
// suite's simulation and routing programs. An r2c file over the output window with
// one frame per cell attribute: 20 network and geometry frames, then one frame per
// land-cover class, the first nsplit classes (0..3) each split into a contributing
// and a non-contributing frame. Between frames 4 and 5 the user may let the program
// raise non-positive channel slopes to the minimum slope.

#include <cstdint>
#include <string_view>

#include "builder/listings.hpp"
#include "builder/run.hpp"
#include "common/grid.hpp"
#include "common/units.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

inline constexpr std::string_view kWatershedFile = "new_shd.r2c";

// Network and geometry frames whose values the map gives as they are; the checks of
// the map blocks take what fits from their layouts.
inline constexpr int kElevationFrame = 6;
inline constexpr int kRiverClassFrame = 8;
inline constexpr int kChannelFrame = 10;
inline constexpr int kReachFrame = 11;

// The layout of network and geometry frame n (3..20; frames 1 and 2 take theirs from
// the element count, element_number_layout), and its name in reports ("RiverClass").
const RowLayout& network_frame_layout(int n);
std::string_view network_frame_name(int n);

// The row layout of the rank and next frames for na_new elements: (999I5), (999I6)
// from 10 000 elements, and always one column more than the digits of na_new, so
// that the numbers stay apart.
RowLayout element_number_layout(std::int32_t na_new);

// Window cells inside the basin (frac_2d > 0) whose channel slope is 0 or less.
int count_negative_slopes(const Store& st, const Window& w);
// Sets the channel slope of those cells to min_slope.
void raise_negative_slopes(Store& st, const Window& w, float min_slope);

// Writes new_shd.r2c. The checks that can stop the step run before the file is
// opened; a run that ends while it is written (the end of console input at the slope
// question, a write error) leaves an earlier new_shd.r2c as it was.
void write_watershed_file(Run& run);

}  // namespace wpp
