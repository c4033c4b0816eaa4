/*
 * Looks up fetches by binary search in the increasing cell indices, whose positions also index the
 * values.
 */
#include "common/fetch.hpp"

#include <algorithm>
#include <cassert>

namespace wpp {

float Fetch::operator()(int i, int j, int d) const {
  assert(d >= 1 && d <= kDirections);
  const std::int64_t k = (i - 1) * cols + (j - 1);
  const auto it = std::lower_bound(cells.begin(), cells.end(), k);
  // The search stops at the first index not below k, perhaps another cell's: with cells 3 and 7, k
  // = 5 finds 7.
  if (it == cells.end() || *it != k) return 0.0f;
  return values[static_cast<std::size_t>(it - cells.begin())][static_cast<std::size_t>(d - 1)];
}

void Fetch::row(int i, int first_col, int d, std::span<float> out) const {
  assert(d >= 1 && d <= kDirections);
  std::fill(out.begin(), out.end(), 0.0f);
  // Indices run on across rows, so out must end by column cols or it takes in the next row's
  // cells.
  const std::int64_t from = (i - 1) * cols + (first_col - 1);
  const std::int64_t to = from + static_cast<std::int64_t>(out.size());
  for (auto it = std::lower_bound(cells.begin(), cells.end(), from); it != cells.end() && *it < to;
       ++it)
    out[static_cast<std::size_t>(*it - from)] =
        values[static_cast<std::size_t>(it - cells.begin())][static_cast<std::size_t>(d - 1)];
}

}  // namespace wpp
