#pragma once
// Numbers that a run cannot carry into its outputs: the infinity and not-a-number
// spellings that the number readers accept ("INF", "-Infinity", "nan", "NaN(1)").
// A read that refuses one (kErrorNotFinite) reports only its status; these find the
// value again in the line it stood on, so that the message shows it as written.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace wpp {

// Whether v is a finite number (not infinite, not NaN), in a form that lets a loop
// that multiplies or sums a grid row test every result as it goes, at no cost.
inline bool is_finite(float v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// v[k] := v[k] * factor for every k; false when a product is not a finite number.
inline bool scale_finite(std::span<float> v, float factor) {
  bool finite = true;
  for (float& x : v) {
    x = x * factor;
    finite &= is_finite(x);
  }
  return finite;
}

// Whether every value is a finite number. A test of the exponent bits alone (all
// ones: an infinity or not-a-number), which the compiler turns into a few vector
// instructions per block of values: a whole grid costs less than one pass of reading it.
inline bool all_finite(std::span<const float> v) {
  std::uint32_t seen = 0;
  for (float x : v)
    seen |=
        static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(x) & 0x7f800000u) == 0x7f800000u);
  return seen == 0;
}

// The index of the first value that is not a finite number, v.size() when all are.
inline std::size_t first_non_finite(std::span<const float> v) {
  std::size_t k = 0;
  while (k < v.size() && is_finite(v[k])) ++k;
  return k;
}

// The first infinity or not-a-number spelling in `text` as written, with a sign
// directly before it; empty when there is none. Only a whole value counts: the
// letters of "Infiltration" or ":nan_k" are no value, while a spelling glued to the
// digits of a neighbouring fixed-width field ("12.5INF") is one.
std::string_view non_finite_spelling(std::string_view text);

// The first field of `text` that no reader can take as a number: a run of asterisks
// (a number too wide for its field) or an infinity or not-a-number spelling; empty
// when there is none.
std::string_view unusable_field(std::string_view text);

// Line `n` (1 = the first) of the file `name` without its line end; empty when the
// file or the line cannot be read. Used on the way to a stop only: it reads the file
// again from its start.
std::string line_of_file(const std::string& name, std::uint64_t n);

// The cause of a stop: "the value INF is not a finite number", or "a value is not a
// finite number" when the spelling is unknown.
std::string not_finite_cause(std::string_view spelling);

// The cause of a stop for the value refused on line `n` of the file `name`.
std::string not_finite_cause(const std::string& name, std::uint64_t n);

}  // namespace wpp
