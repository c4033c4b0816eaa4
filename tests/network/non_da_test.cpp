#include "network/non_da.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "network/basin_fixture.hpp"

namespace wpp {
namespace {

using Rows = std::vector<std::vector<int>>;  // pixel rows, south first

// The shares of a basin of ny x nx cells placed by `basin`, from the pixel rows that
// `pixels` places, handed over from memory.
Grid<float> resample(int ny, int nx, const GridPlacement& basin, const GridHeader& pixels,
                     const Rows& rows) {
  Grid<float> nca = test::zero_grid<float>(ny, nx);
  NcaCounts counts;
  EXPECT_TRUE(counts.create(ny, nx));
  std::size_t next = 0;
  EXPECT_TRUE(non_da(
      pixels,
      [&](std::span<std::int32_t> row) {
        std::copy(rows[next].begin(), rows[next].end(), row.begin());
        ++next;
      },
      basin, counts, nca));
  EXPECT_EQ(next, rows.size()) << "one call per pixel row";
  return nca;
}

GridHeader pixel_grid(int count, float origin, float delta) {
  GridHeader h;
  h.xCount = h.yCount = count;
  h.xDelta = h.yDelta = delta;
  h.xOrigin = h.yOrigin = origin;
  return h;
}

TEST(NonDa, CountsEachPixelInTheCellOfItsNorthEastCorner) {
  // corners at 0, 0.5, 1, 1.5 over cells of 1
  const Rows rows = {{1, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 0}};
  const Grid<float> nca = resample(2, 2, {0, 0, 1, 1}, pixel_grid(4, -0.5f, 0.5f), rows);
  // cell (1, 1) takes the pixels of rows and columns 1..2, cell (1, 2) of columns 3..4 ...
  EXPECT_FLOAT_EQ(nca(1, 1), 3.0f / 4.0f);
  EXPECT_FLOAT_EQ(nca(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(nca(2, 1), 0.0f);
  EXPECT_FLOAT_EQ(nca(2, 2), 3.0f / 4.0f);
}

TEST(NonDa, ThePlacementOfTheBasinDecidesTheCellOfEveryPixel) {
  // cells of 10 from (-20, 100); 12 rows of 4 pixels of 1 from (-1, 99): every corner
  // (x 0..3) lies in column 3, pixel rows 1..10 (y 100..109) in row 1, rows 11 and 12
  // (y 110, 111) in row 2
  GridHeader pixels = pixel_grid(4, -1, 1);
  pixels.yCount = 12;
  pixels.yOrigin = 99;
  Rows rows(12, std::vector<int>(4, 1));
  rows[10][2] = 0;  // corner (2, 110)
  const Grid<float> nca = resample(2, 3, {-20, 100, 10, 10}, pixels, rows);
  EXPECT_EQ(test::rows_of(nca, 2, 3),
            (std::vector<std::vector<float>>{{0, 0, 1.0f / 8.0f}, {0, 0, 0}}));
}

}  // namespace
}  // namespace wpp
