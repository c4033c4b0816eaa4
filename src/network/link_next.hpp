#pragma once

#include <cstdint>
#include <vector>

#include "common/store.hpp"

namespace wpp {

// An element that does not drain into a later element, with the receiving element
// its cell had before the repair.
struct DrainError {
  std::int32_t n, row, col, next;
};

// Links every element 1..naa to the element its drainage direction points at (next),
// with channel length and slope (at least min_allowed_slope). Each element that does
// not drain to a later element is a drain error: it is repaired to drain into the
// following element, its slope made negative as a mark, and returned, in element
// order. Writes nothing: the network step reports the errors and writes the element
// pairs and the point files.
std::vector<DrainError> link_next(Store& st, float min_allowed_slope);

}  // namespace wpp
