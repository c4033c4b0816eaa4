#include "network/fetch_2d.hpp"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstdint>
#include <vector>

#include "common/directions.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

constexpr const char* kAllocationStop = "**Allocation failed  in fetch_2d @41**";

// The cells with a reach number (0 is none; negative numbers are reaches too), in
// storage order, and the largest positive reach number, 0 when there is none.
struct ReachCells {
  std::vector<std::int64_t> cells;  // index (i - 1) * xcount + (j - 1)
  int reachcount = 0;
};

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
int inner_element_at(const Store& st, std::int64_t k) {
  const int i = static_cast<int>(k / st.ireach.cols()) + 1;
  const int j = static_cast<int>(k % st.ireach.cols()) + 1;
  const int n = st.rank(i, j);
  if (n < 1 || n > st.naa) return 0;
  assert(st.row(n) == i && st.col(n) == j);
  return n;
}

void compute_fetch(Store& st, const std::vector<std::int64_t>& cells) {
  std::vector<std::int64_t> elements;  // the reach cells that are elements 1..naa
  for (std::int64_t k : cells)
    if (inner_element_at(st, k) != 0) elements.push_back(k);
  if (elements.empty()) return;
  // zeroed memory of which only the reach cells are ever touched
  Grid<std::int32_t> run;
  if (!run.create(st.ireach.rows(), st.ireach.cols())) stop(kAllocationStop);
  const std::size_t plane = st.ireach.size();
  assert(st.ftch.rows() == st.ireach.rows() && st.ftch.cols() == st.ireach.cols());
  for (int d = 1; d <= kDirections; ++d) {
    sweep_runs(st.ireach, cells, d, run);
    const bool diagonal = kDiagonal[static_cast<std::size_t>(d)];
    float* f = st.ftch.data() + static_cast<std::size_t>(d - 1) * plane;
    for (std::int64_t k : elements) f[k] = fetch_of(run.data()[k], diagonal);
  }
}

}  // namespace

void fetch_2d(Io& io, Store& st) {
  const ReachCells reach = find_reach_cells(st.ireach);
  io.print(kConsole, {"reachcount=", reach.reachcount, " in ftch"});

  const std::int64_t ny = std::max(st.ycount, 0), nx = std::max(st.xcount, 0);
  // the fetch planes and the one work plane of the runs
  const std::int64_t values = detail::extent_count(ny, nx, 9, 4);
  if (values < 0 || !memory_allows(4 * static_cast<std::uint64_t>(values)) ||
      !st.ftch.create(ny, nx, kDirections))
    stop(kAllocationStop);
  // the planes come zeroed: away from the lakes they are never touched
  compute_fetch(st, reach.cells);
}

}  // namespace wpp
