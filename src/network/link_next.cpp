#include "network/link_next.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/directions.hpp"

namespace wpp {

namespace {

// The larger of the lower bound and the larger of s and 1.0e-7; a not-a-number s
// fails every comparison and so counts as 1.0e-7.
float clamp_slope(float s, float min_slope) {
  const float t = s > 1.0e-7f ? s : 1.0e-7f;
  return min_slope > t ? min_slope : t;
}

// Element order jumps across the grid: asking for the cell of the element a few
// places ahead hides most of the wait for memory. (The prefetches stay in the loops:
// a function holding nothing else counts as free of effects and its calls vanish.)
constexpr int kLookAhead = 8;

// The receiving element, channel length and clamped slope of every element
// 1..naa. What one element gets depends on nothing that another element gets, so the
// cells are taken row by row, in storage order, rather than in element order, which
// would jump across the whole grid for each of them.
void link_cells(Store& st, float min_slope) {
  const int ny = st.ycount, nx = st.xcount;
  const float straight = st.al;
  const float diagonal = st.al * 1.4142f;
  for (int r = 1; r <= ny; ++r)
    for (int c = 1; c <= nx; ++c) {
      const std::int32_t n = st.rank(r, c);
      if (n < 1 || n > st.naa) continue;
      const int d = st.ddir(r, c);
      float& slope = st.ChnlSlope(r, c);
      float s;
      if (is_direction(d)) {
        const int to_r = r + kRowStep[static_cast<std::size_t>(d)];
        const int to_c = c + kColStep[static_cast<std::size_t>(d)];
        // A receiver beyond the outer rows or columns counts as a cell of the blank
        // margin that a map should have there: unranked, with elevation 0. The
        // element then becomes a drain error.
        const bool inside = to_r >= 1 && to_r <= ny && to_c >= 1 && to_c <= nx;
        st.next(r, c) = inside ? st.rank(to_r, to_c) : 0;
        const float length = kDiagonal[static_cast<std::size_t>(d)] ? diagonal : straight;
        st.ChnlLength(r, c) = length;
        s = (st.elv(r, c) - (inside ? st.elv(to_r, to_c) : 0.0f)) / length;
      } else {
        s = slope;  // next and ChnlLength stay as they are
      }
      slope = clamp_slope(s, min_slope);
    }
}

// In element order: each element that does not drain into a later element is a
// drain error, repaired to drain into the next element with its slope made negative
// as a mark.
std::vector<DrainError> repair(Store& st) {
  std::vector<DrainError> errors;
  for (std::int32_t n = 1; n <= st.naa; ++n) {
    if (n + kLookAhead <= st.naa)
      __builtin_prefetch(&st.next(st.row(n + kLookAhead), st.col(n + kLookAhead)));
    const std::int32_t r = st.row(n), c = st.col(n);
    std::int32_t& next = st.next(r, c);
    if (n >= next) {
      errors.push_back({n, r, c, next});
      next = n + 1;
      st.ChnlSlope(r, c) = -st.ChnlSlope(r, c);
    }
  }
  return errors;
}

}  // namespace

std::vector<DrainError> link_next(Store& st, float min_allowed_slope) {
  link_cells(st, min_allowed_slope);
  return repair(st);
}

}  // namespace wpp
