#include "common/header_checks.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

std::string shown(const HeaderValue& h) {
  return std::string(h.keyword) + " " + (h.text.empty() ? std::string("missing") : h.text);
}

}  // namespace

std::string as_given(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::uint64_t file_size_of(std::string_view name) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(std::string(trim_right(name)), ec);
  return ec ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(n);
}

void stop_on_header_value(Io& io, std::string_view file, const HeaderValue& h,
                          std::string_view cause) {
  const std::string f(trim_right(file));
  io.print(kConsole, {"Header of " + f + ":"});
  io.print(kConsole, {shown(h)});
  io.print(kConsole, {std::string(cause)});
  io.print(kConsole, {"Please fix the header of the file"});
  io.print(kConsole, {});
  stop("Program aborted: " + shown(h) + " in " + f + ": " + std::string(cause));
}

void check_grid_counts(Io& io, std::string_view file, int xcount, const HeaderValue& x, int ycount,
                       const HeaderValue& y, std::uint64_t file_size, int blocks) {
  // the largest INTEGER is left out: the rank grid has a spare row and column
  constexpr int kLargest = std::numeric_limits<std::int32_t>::max() - 1;
  if (xcount < 1 || xcount > kLargest)
    stop_on_header_value(io, file, x,
                         "the grid needs a whole number of columns from 1 to 2147483646");
  if (ycount < 1 || ycount > kLargest)
    stop_on_header_value(io, file, y, "the grid needs a whole number of rows from 1 to 2147483646");
  const std::uint64_t cells =
      static_cast<std::uint64_t>(xcount) * static_cast<std::uint64_t>(ycount);
  const std::uint64_t per_block = file_size / static_cast<std::uint64_t>(blocks);
  if (cells <= per_block) return;
  const std::string f(trim_right(file));
  const std::string size = std::to_string(file_size);
  const std::string grid = std::to_string(xcount) + " x " + std::to_string(ycount);
  io.print(kConsole, {f + " holds " + size + " bytes: too few for a grid of"});
  io.print(kConsole, {grid + " cells (" + shown(x) + ", " + shown(y) + "),"});
  io.print(kConsole,
           {"whose first " + std::to_string(blocks) + " block(s) need at least one byte per cell"});
  io.print(kConsole, {"Please fix the counts in the header of the file"});
  io.print(kConsole, {});
  stop("Program aborted: " + f + " (" + size + " bytes) cannot hold a grid of " + grid +
       " cells (" + shown(x) + ", " + shown(y) + ")");
}

void check_cell_size(Io& io, std::string_view file, float v, const HeaderValue& h) {
  if (std::isfinite(v) && v > 0.0f) return;
  stop_on_header_value(io, file, h, "the cell size must be a number above 0");
}

void check_finite(Io& io, std::string_view file, float v, const HeaderValue& h) {
  if (std::isfinite(v)) return;
  stop_on_header_value(io, file, h, "the value must be a number");
}

void check_not_negative(Io& io, std::string_view file, float v, const HeaderValue& h) {
  if (std::isfinite(v) && v >= 0.0f) return;
  stop_on_header_value(io, file, h, "the value must be a number of 0 or more");
}

}  // namespace wpp
