#pragma once
// Wind fetch over a grid: toward each of the eight directions (1..8 = NE, E, SE, S,
// SW, W, NW, N, as the drainage codes), 0 everywhere but at the cells it lists. Only
// lake cells have a fetch, so it is kept for them alone rather than in eight planes of
// the whole grid.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/directions.hpp"

namespace wpp {

struct Fetch {
  using Directions = std::array<float, kDirections>;
  std::int64_t rows = 0, cols = 0;
  std::vector<std::int64_t> cells;  // index (i - 1) * cols + (j - 1), increasing
  std::vector<Directions> values;   // the fetch of each cell, directions 1..8 at 0..7

  // The fetch of cell (i, j) toward d.
  float operator()(int i, int j, int d) const;
  // Row i, columns first_col .. first_col + out.size() - 1, toward d.
  void row(int i, int first_col, int d, std::span<float> out) const;
};

}  // namespace wpp
