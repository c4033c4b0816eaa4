#pragma once
// Checks of the grid geometry that a file's header gives (the map file, an r2s
// grid), made before anything is sized, indexed or placed by it. A value that fails
// is named on the console with the keyword and the value as the file gives it, and
// the run stops with a text that names the file, the keyword, the value and the
// cause. Counts are multiplied in 64 bits.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/io.hpp"

namespace wpp {

// One header value: its keyword and its text as the file gives it (empty when the
// keyword is missing).
struct HeaderValue {
  std::string_view keyword;
  std::string text;
};

// The shortest text that reads back as the value, for a value kept only as a number.
std::string as_given(float v);

// The same, but a whole number below 1e16 in all its digits ("5000000", not "5e+06"), as
// a coordinate or an elevation is usually written.
std::string as_number(float v);

// The size of a file in bytes; the largest value when it cannot be known.
std::uint64_t file_size_of(std::string_view name);

// :xCount and :yCount: at least 1 each and below the largest INTEGER, and a grid
// whose `blocks` blocks of at least one byte per cell fit in `file_size` bytes.
void check_grid_counts(Io& io, std::string_view file, int xcount, const HeaderValue& x, int ycount,
                       const HeaderValue& y, std::uint64_t file_size, int blocks);

// A cell size: a number above 0.
void check_cell_size(Io& io, std::string_view file, float v, const HeaderValue& h);

// A number (not infinite, not NaN).
void check_finite(Io& io, std::string_view file, float v, const HeaderValue& h);

// A number of 0 or more.
void check_not_negative(Io& io, std::string_view file, float v, const HeaderValue& h);

// A number that an output writes as it is under Fw.d: one that fits the field.
// `where` names the field ("the :ContourInterval field of new_shd.r2c").
void check_fits_field(Io& io, std::string_view file, float v, const HeaderValue& h, int w, int d,
                      std::string_view where);

// One axis of a grid as its header gives it: the origin (the western or southern edge),
// the count and the cell size, and the names of the axis's two edges. The far edge is
// computed as the outputs place cells: count x delta + origin, in single precision.
struct GridAxis {
  float origin;
  const HeaderValue& origin_text;
  int count;
  std::string_view count_keyword;
  float delta;
  const HeaderValue& delta_text;
  std::string_view near_edge, far_edge;  // "western", "eastern"
  float far() const { return static_cast<float>(count) * delta + origin; }
};

// The far edge of the axis is a number: the cells between the edges have finite
// coordinates. A finite origin and cell size are taken as checked.
void check_far_edge(Io& io, std::string_view file, const GridAxis& a);

// Both edges of the axis lie within lo..hi `what` ("degrees of latitude"); `why` says
// why they must. The origin is named when it lies outside, the cell size when only the
// far edge does.
void check_edges_within(Io& io, std::string_view file, const GridAxis& a, float lo, float hi,
                        std::string_view what, std::string_view why);

// The numbers that Fw.d can hold: "-9999999.999 to 99999999.999" for F12.3, "-9 to 99"
// for F3.0 (which writes "99.").
std::string fixed_field_range(int w, int d);

// Stops the run for a header value: "<keyword> <value> in <file>: <cause>".
[[noreturn]] void stop_on_header_value(Io& io, std::string_view file, const HeaderValue& h,
                                       std::string_view cause);

}  // namespace wpp
