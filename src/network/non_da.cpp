#include "network/non_da.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>

#include "common/memory.hpp"

namespace wpp {

namespace {

// Where the pixels land on the basin grid: each pixel by its north-east corner,
// truncated to a cell. Positions are single precision as the grids are; the bounds
// are tested on the real value, so that a position far outside the grid never meets
// an integer conversion it does not fit.
class PixelCounter {
 public:
  PixelCounter(const GridHeader& h, const GridPlacement& basin, NcaCounts& counts)
      : h_(h),
        basin_(basin),
        ones_(counts.ones),
        others_(counts.others),
        rcp_ydelta_(1.0f / basin.ydelta),
        rcp_xdelta_(1.0f / basin.xdelta) {}

  // The row buffer and the basin column of every pixel column (0 outside the grid,
  // mapped once); false when the memory cannot be had.
  bool create() {
    if (h_.xCount > 0 && !memory_allows(8ull * static_cast<std::uint64_t>(h_.xCount))) return false;
    if (!pixels_.create(h_.xCount) || !cell_col_.create(h_.xCount)) return false;
    std::int32_t* col = cell_col_.data();
    for (std::int64_t j = 1; j <= cell_col_.size(); ++j) {
      const float c =
          ((static_cast<float>(j) * h_.xDelta + h_.xOrigin) - basin_.xorigin) * rcp_xdelta_;
      col[j - 1] = cell_index(c, ones_.cols());
    }
    return true;
  }

  // The buffer of one pixel row, cleared: values a row leaves unread (a slash, empty
  // values) read as 0.
  std::span<std::int32_t> clear_row() {
    pixels_.fill(0);
    return pixels_.all();
  }

  // Adds the pixels of pixel row i to the counts of the cells they land in.
  void count_row(int i, std::span<const std::int32_t> pixels) {
    const float r =
        ((static_cast<float>(i) * h_.yDelta + h_.yOrigin) - basin_.yorigin) * rcp_ydelta_;
    const int cell_row = cell_index(r, ones_.rows());
    if (cell_row == 0) return;
    float* ones = ones_.row(cell_row).data();
    float* others = others_.row(cell_row).data();
    const std::int32_t* col = cell_col_.data();
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      const int c = col[k];
      if (c == 0) continue;
      if (pixels[k] == 1)
        ones[c - 1] += 1.0f;
      else
        others[c - 1] += 1.0f;
    }
  }

 private:
  // Cell index 1..count of a position in cell units, truncated toward zero; 0 when the
  // truncated value lies outside 0..count-1 (or the position is not a number).
  static int cell_index(float v, int count) {
    if (count < 1 || !(v > -1.0f && static_cast<double>(v) < static_cast<double>(count))) return 0;
    return static_cast<int>(v) + 1;
  }

  const GridHeader& h_;
  const GridPlacement& basin_;
  Grid<float>& ones_;
  Grid<float>& others_;
  const float rcp_ydelta_, rcp_xdelta_;
  Vec<std::int32_t> pixels_;
  Vec<std::int32_t> cell_col_;
};

// The share of each cell's pixels that do not contribute; 0 where no pixel landed.
void compute_nca(const Grid<float>& ones, const Grid<float>& others, Grid<float>& nca) {
  const float* one = ones.data();
  const float* other = others.data();
  float* out = nca.data();
  for (std::size_t k = 0, n = nca.size(); k < n; ++k) {
    const float total = other[k] + one[k];
    out[k] = total > 0.0f ? other[k] / total : 0.0f;
  }
}

}  // namespace

bool non_da(const GridHeader& pixels, PixelRows next_row, const GridPlacement& basin,
            NcaCounts& counts, Grid<float>& nca) {
  assert(counts.ones.rows() == nca.rows() && counts.ones.cols() == nca.cols() &&
         counts.others.rows() == nca.rows() && counts.others.cols() == nca.cols());
  PixelCounter counter(pixels, basin, counts);
  if (!counter.create()) return false;
  for (std::int64_t i = 1; i <= pixels.yCount; ++i) {
    std::span<std::int32_t> row = counter.clear_row();
    next_row(row);
    counter.count_row(static_cast<int>(i), row);
  }
  compute_nca(counts.ones, counts.others, nca);
  return true;
}

}  // namespace wpp
