#pragma once
// Whole class planes as contiguous spans: the class steps work plane by plane in
// storage order, each plane laid out like a basin grid (row 1 first, row-major).

#include <algorithm>
#include <cstddef>
#include <span>

#include "common/grid.hpp"

namespace wpp {

// Plane k (1-based) of a stack of class planes.
template <class T>
std::span<T> plane(Grid3<T>& g, int k) {
  const std::size_t n = static_cast<std::size_t>(g.rows()) * static_cast<std::size_t>(g.cols());
  if (n == 0) return {};
  return {&g(1, 1, k), n};
}
template <class T>
std::span<const T> plane(const Grid3<T>& g, int k) {
  const std::size_t n = static_cast<std::size_t>(g.rows()) * static_cast<std::size_t>(g.cols());
  if (n == 0) return {};
  return {&g(1, 1, k), n};
}

// Copies plane `from` of `src` onto plane `to` of `dst` (stacks of one shape).
template <class T>
void copy_plane(const Grid3<T>& src, int from, Grid3<T>& dst, int to) {
  std::span<const T> s = plane(src, from);
  std::copy(s.begin(), s.end(), plane(dst, to).begin());
}

}  // namespace wpp
