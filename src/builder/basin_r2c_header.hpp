#pragma once
// Header records that the r2c files of the whole basin share: the watershed file
// (new_shd.r2c) and the channel-parameter grid (new_ch_par.r2c).

#include <cstdint>
#include <string_view>

#include "builder/run.hpp"
#include "common/grid.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

// The header fields that give map header values as the map gives them, under Fw.d: the
// checks of the map header refuse a value that they cannot hold.
struct RealField {
  int w, d;
};
inline constexpr RealField kContourIntervalField{12, 3};  // :ContourInterval
inline constexpr RealField kCornerField{15, 5};           // :xOrigin, :yOrigin of the window
inline constexpr RealField kCellSizeField{15, 5};         // :xDelta, :yDelta

// The writer's name, the creation date, an empty comment and the ruled line.
void write_written_by(Run& run, R2cWriter& out);

// The basin's values from the source file's name to the debug grid number.
void write_basin_values(R2cWriter& out, const Store& st, std::string_view source,
                        std::int32_t class_count, std::int32_t debug_grid_no);

// The projection records and the lower-left corner of the output window, each group
// followed by an empty comment.
void write_projection(R2cWriter& out, const Geometry& g);

// The size of the output window in cells and of a cell, and the end of the header.
void write_window_extent(R2cWriter& out, const Geometry& g, const Window& w);

// A grid of the basin's shape, all 0, for frames of element values: created by the
// writer that needs it and released when it returns. Stops the run with `stop_text`
// when the memory cannot be had.
Grid<float> element_frame_grid(const Geometry& g, const char* stop_text);

// frame := values(n) at the cell of element n for the elements 1..last; the other
// cells keep what they hold.
void place_element_values(const Network& net, const Vec<float>& values, int last,
                          Grid<float>& frame);

}  // namespace wpp
