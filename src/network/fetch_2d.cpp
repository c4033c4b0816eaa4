#include "network/fetch_2d.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/directions.hpp"

namespace wpp {

namespace {

// For every reach cell, the number of consecutive cells of its own reach number that
// follow it along direction d, into `run` (only reach cells are written). A march
// never enters the outermost row or column on the side it moves toward, so the
// grid's border rows and columns end every run.
//
// Each run is one more than the run of the cell it steps to, so visiting the reach
// cells in an order that reaches that cell first gives every run in one pass over the
// reach cells, however large the lake (a march from each element would cost the
// lake's width per element). Storage order reaches it first for southward and
// westward steps, the reverse order for northward and eastward ones.
void sweep_runs(const Grid<std::int32_t>& ireach, const std::vector<std::int64_t>& cells, int d,
                Grid<std::int32_t>& run) {
  const std::int64_t ny = ireach.rows(), nx = ireach.cols();
  const int dr = kRowStep[static_cast<std::size_t>(d)];
  const int dc = kColStep[static_cast<std::size_t>(d)];
  const std::int32_t* id = ireach.data();
  std::int32_t* out = run.data();
  const std::int64_t step = dr * nx + dc;
  auto visit = [&](std::int64_t k) {
    const std::int64_t i = k / nx + 1, j = k % nx + 1;
    const std::int64_t qi = i + dr, qj = j + dc;
    const bool allowed = (dr > 0 ? qi <= ny - 1 : (dr < 0 ? qi >= 2 : true)) &&
                         (dc > 0 ? qj <= nx - 1 : (dc < 0 ? qj >= 2 : true));
    out[k] = allowed && id[k + step] == id[k] ? out[k + step] + 1 : 0;
  };
  if (dr > 0 || (dr == 0 && dc > 0)) {
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) visit(*it);
  } else {
    for (std::int64_t k : cells) visit(k);
  }
}

// Fetch of a march of m same-reach cells beyond the element's own: half a cell
// width (half a diagonal, 0.7) for the element's own cell, plus the run.
float fetch_of(int m, bool diagonal) {
  if (diagonal) {
    if (m == 0) return 0.7f;
    const std::int64_t twice_square = 2 * static_cast<std::int64_t>(m) * m;
    return std::sqrt(static_cast<float>(twice_square)) + 0.7f;
  }
  return m == 0 ? 0.5f : static_cast<float>(m) + 0.5f;
}

// The element whose cell has index k, when it is one of the elements 1..naa that
// drain into another element; 0 otherwise.
int inner_element_at(const Grid<std::int32_t>& rank, int naa, int nx, std::int64_t k) {
  const int i = static_cast<int>(k / nx) + 1;
  const int j = static_cast<int>(k % nx) + 1;
  const int n = rank(i, j);
  return n >= 1 && n <= naa ? n : 0;
}

}  // namespace

ReachCells find_reach_cells(const Grid<std::int32_t>& ireach) {
  ReachCells rc;
  const std::int32_t* v = ireach.data();
  const std::size_t n = ireach.size();
  // most of a map is land: look at a block of cells at once and enter it only when it
  // holds a reach
  constexpr std::size_t kBlock = 64;
  for (std::size_t b = 0; b < n; b += kBlock) {
    const std::size_t e = std::min(n, b + kBlock);
    std::int32_t any = 0;
    for (std::size_t k = b; k < e; ++k) any |= v[k];
    if (any == 0) continue;
    for (std::size_t k = b; k < e; ++k) {
      if (v[k] == 0) continue;
      rc.reachcount = std::max(rc.reachcount, v[k]);
      rc.cells.push_back(static_cast<std::int64_t>(k));
    }
  }
  return rc;
}

bool fetch_2d(const Grid<std::int32_t>& ireach, const ReachCells& reach,
              const Grid<std::int32_t>& rank, int naa, Fetch& ftch) {
  assert(reach.cells.empty() || (rank.rows() >= ireach.rows() && rank.cols() >= ireach.cols()));
  ftch = Fetch{ireach.rows(), ireach.cols(), {}, {}};
  // the reach cells that are elements 1..naa, in storage order
  for (std::int64_t k : reach.cells)
    if (inner_element_at(rank, naa, ireach.cols(), k) != 0) ftch.cells.push_back(k);
  if (ftch.cells.empty()) return true;
  // zeroed memory of which only the reach cells are ever touched
  Grid<std::int32_t> run;
  if (!run.create(ireach.rows(), ireach.cols())) return false;
  ftch.values.resize(ftch.cells.size());
  for (int d = 1; d <= kDirections; ++d) {
    sweep_runs(ireach, reach.cells, d, run);
    const bool diagonal = kDiagonal[static_cast<std::size_t>(d)];
    for (std::size_t e = 0; e < ftch.cells.size(); ++e)
      ftch.values[e][static_cast<std::size_t>(d - 1)] =
          fetch_of(run.data()[ftch.cells[e]], diagonal);
  }
  return true;
}

}  // namespace wpp
