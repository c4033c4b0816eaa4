/*
 * Each check returns silently when its value passes; otherwise it hands the keyword and text to
 * stop_on_header_value, which reports them on the console and ends the run. Only the test of a
 * grid against the file's size words its own report, since two header values share the blame
 * there. The tests work on the parsed numbers, while the HeaderValue beside them serves the
 * messages alone. No state is kept between calls.
 */
#include "common/header_checks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "common/edit.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

std::string shown(const HeaderValue& h) {
  return std::string(h.keyword) + " " + (h.text.empty() ? std::string("missing") : h.text);
}

}  // namespace

// Without a precision, to_chars picks the shortest digits that round-trip. For a float these fit
// easily in 64 characters, so the error code is not looked at.
std::string as_given(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string as_number(float v) {
  // The negated comparison also catches NaN, which fails every comparison, so NaN and the
  // infinities go to as_given along with fractions and large values. What remains has at most 16
  // digits and a sign.
  if (!(std::fabs(v) < 1.0e16f) || v != std::trunc(v)) return as_given(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

std::uint64_t file_size_of(std::string_view name) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(std::string(trim_right(name)), ec);
  // An unknown size must not count as too small: the largest value lets check_grid_counts pass any
  // grid of up to 4 blocks, as the cells stay below 2^62.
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
  // The callers rely on this call not returning: check_grid_counts, for one, would go on to
  // multiply counts it had just refused.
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
  // The range tests have to come first, because a negative count would turn into a huge unsigned
  // one here. Within the range the product cannot overflow 64 bits.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(xcount) * static_cast<std::uint64_t>(ycount);
  // Dividing the size avoids a product of cells and blocks that could overflow. Rounding down
  // loses nothing: 100 bytes in 3 blocks give 33, and 34 cells would need 102. `blocks` must be at
  // least 1.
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
  // Infinity is above 0 too, hence the separate finite test.
  if (std::isfinite(v) && v > 0.0f) return;
  stop_on_header_value(io, file, h, "the cell size must be a number above 0");
}

void check_finite(Io& io, std::string_view file, float v, const HeaderValue& h) {
  if (std::isfinite(v)) return;
  stop_on_header_value(io, file, h, "the value must be a number");
}

void check_not_negative(Io& io, std::string_view file, float v, const HeaderValue& h) {
  // A negative zero passes, since it compares equal to 0.
  if (std::isfinite(v) && v >= 0.0f) return;
  stop_on_header_value(io, file, h, "the value must be a number of 0 or more");
}

std::string fixed_field_range(int w, int d) {
  d = std::max(d, 0);
  const int point = 1;  // Fw.0 writes its point too: 99. under F3.0
  std::string range;
  const auto nines = [&](int whole) {
    // The floor of one digit also keeps a negative count from becoming a huge length in the cast.
    range.append(static_cast<std::size_t>(std::max(whole, 1)), '9');
    if (d > 0) range.append(1, '.').append(static_cast<std::size_t>(d), '9');
  };
  // a negative number gives one column to its sign
  range.append(1, '-');
  // For F12.3 this leaves 12 - 1 - 3 - 1 = 7 nines before the point, and 8 for the positive end.
  nines(w - 1 - d - point);
  range.append(" to ");
  nines(w - d - point);
  return range;
}

void check_fits_field(Io& io, std::string_view file, float v, const HeaderValue& h, int w, int d,
                      std::string_view where) {
  // fits_fixed alone decides; the range is formed only for the message.
  if (edit::fits_fixed(v, w, d)) return;
  stop_on_header_value(io, file, h,
                       "the value does not fit " + std::string(where) + " (F" + std::to_string(w) +
                           "." + std::to_string(d) + ": " + fixed_field_range(w, d) + ")");
}

namespace {

// "the grid's eastern edge, :xOrigin + :xCount x :xDelta,"
std::string far_edge_text(const GridAxis& a) {
  return "the grid's " + std::string(a.far_edge) + " edge, " + std::string(a.origin_text.keyword) +
         " + " + std::string(a.count_keyword) + " x " + std::string(a.delta_text.keyword) + ",";
}

}  // namespace

void check_far_edge(Io& io, std::string_view file, const GridAxis& a) {
  // A finite origin and cell size can still overflow together with the count: 10 cells of 1e38
  // exceed the largest float.
  if (is_finite(a.far())) return;
  stop_on_header_value(io, file, a.delta_text, far_edge_text(a) + " is beyond the range of a REAL");
}

void check_edges_within(Io& io, std::string_view file, const GridAxis& a, float lo, float hi,
                        std::string_view what, std::string_view why) {
  const std::string range = ", outside " + as_number(lo) + " to " + as_number(hi) + " " +
                            std::string(what) + "; " + std::string(why);
  // Written as a negated "inside" test so that NaN is refused; an edge exactly on lo or hi passes.
  if (!(a.origin >= lo && a.origin <= hi))
    stop_on_header_value(
        io, file, a.origin_text,
        "the grid's " + std::string(a.near_edge) + " edge lies at " + as_number(a.origin) + range);
  // With origin 80, 30 cells of 0.5 reach 95, which is refused when hi is 90.
  const float far = a.far();
  if (!(far >= lo && far <= hi))
    stop_on_header_value(io, file, a.delta_text,
                         far_edge_text(a) + " reaches " + as_number(far) + range);
}

}  // namespace wpp
