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

// Stops the run for a header value: "<keyword> <value> in <file>: <cause>".
[[noreturn]] void stop_on_header_value(Io& io, std::string_view file, const HeaderValue& h,
                                       std::string_view cause);

}  // namespace wpp
