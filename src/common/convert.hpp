#pragma once
// Conversion of a REAL to an INTEGER as the program converts: truncation toward zero.

#include <cstdint>
#include <limits>

namespace wpp {

// A value beyond the INTEGER range, or not a number, gives the most negative INTEGER,
// as the processor's own conversion does, instead of undefined behaviour; as a grid
// index it lies outside every grid.
inline std::int32_t to_integer(float v) {
  // 2147483648 is a float exactly; every float inside these bounds converts safely
  if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<std::int32_t>(v);
  return std::numeric_limits<std::int32_t>::min();
}

}  // namespace wpp
