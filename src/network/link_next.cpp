#include "network/link_next.hpp"

#include <algorithm>
#include <cassert>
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
// 1..naa, and 0 in next everywhere else. What one element gets depends on nothing
// that another element gets, so the cells are taken row by row, in storage order,
// rather than in element order, which would jump across the whole grid for each of
// them.
void link_cells(const Grid<std::int32_t>& rank, int naa, const Grid<std::int32_t>& ddir,
                const Grid<float>& elv, float al, float min_slope, Grid<std::int32_t>& next,
                Grid<float>& ChnlLength, Grid<float>& ChnlSlope) {
  const int ny = elv.rows(), nx = elv.cols();
  const float straight = al;
  const float diagonal = al * 1.4142f;
  for (int r = 1; r <= ny; ++r)
    for (int c = 1; c <= nx; ++c) {
      const std::int32_t n = rank(r, c);
      std::int32_t& to = next(r, c);
      to = 0;
      if (n < 1 || n > naa) continue;
      const int d = ddir(r, c);
      float& slope = ChnlSlope(r, c);
      float s;
      if (is_direction(d)) {
        const int to_r = r + kRowStep[static_cast<std::size_t>(d)];
        const int to_c = c + kColStep[static_cast<std::size_t>(d)];
        // A receiver beyond the outer rows or columns counts as a cell of the blank
        // margin that a map should have there: unranked, with elevation 0. The
        // element then becomes a drain error.
        const bool inside = to_r >= 1 && to_r <= ny && to_c >= 1 && to_c <= nx;
        to = inside ? rank(to_r, to_c) : 0;
        const float length = kDiagonal[static_cast<std::size_t>(d)] ? diagonal : straight;
        ChnlLength(r, c) = length;
        s = (elv(r, c) - (inside ? elv(to_r, to_c) : 0.0f)) / length;
      } else {
        s = slope;  // ChnlLength stays as it is
      }
      slope = clamp_slope(s, min_slope);
    }
}

// In element order: each element that does not drain into a later element is a
// drain error, repaired to drain into the next element with its slope made negative
// as a mark.
std::vector<DrainError> repair(std::span<const std::int32_t> row, std::span<const std::int32_t> col,
                               int naa, Grid<std::int32_t>& next, Grid<float>& ChnlSlope) {
  std::vector<DrainError> errors;
  for (std::int32_t n = 1; n <= naa; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    if (n + kLookAhead <= naa) __builtin_prefetch(&next(row[k + kLookAhead], col[k + kLookAhead]));
    const std::int32_t r = row[k], c = col[k];
    std::int32_t& to = next(r, c);
    if (n >= to) {
      errors.push_back({n, r, c, to});
      to = n + 1;
      ChnlSlope(r, c) = -ChnlSlope(r, c);
    }
  }
  return errors;
}

}  // namespace

std::vector<DrainError> link_next(const Grid<std::int32_t>& rank, std::span<const std::int32_t> row,
                                  std::span<const std::int32_t> col, int naa,
                                  const Grid<std::int32_t>& ddir, const Grid<float>& elv, float al,
                                  float min_allowed_slope, Grid<std::int32_t>& next,
                                  Grid<float>& ChnlLength, Grid<float>& ChnlSlope) {
  assert(rank.rows() >= elv.rows() && rank.cols() >= elv.cols());
  assert(ddir.rows() == elv.rows() && ddir.cols() == elv.cols() && next.rows() == elv.rows() &&
         next.cols() == elv.cols());
  assert(naa < 1 || (row.size() >= static_cast<std::size_t>(naa) &&
                     col.size() >= static_cast<std::size_t>(naa)));
  link_cells(rank, naa, ddir, elv, al, min_allowed_slope, next, ChnlLength, ChnlSlope);
  return repair(row, col, naa, next, ChnlSlope);
}

}  // namespace wpp
