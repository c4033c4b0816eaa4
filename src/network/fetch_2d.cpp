#include "network/fetch_2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/directions.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

constexpr const char* kAllocationStop = "**Allocation failed  in fetch_2d @41**";

// The largest positive reach number of the grid, 0 when there is none.
int largest_reach(const Grid<std::int32_t>& ireach) {
  int reachcount = 0;
  const std::int32_t* v = ireach.data();
  for (std::size_t k = 0, n = ireach.size(); k < n; ++k) reachcount = std::max(reachcount, v[k]);
  return reachcount;
}

bool any_element_on_a_reach(const Store& st) {
  for (int n = 1; n <= st.naa; ++n)
    if (st.ireach(st.row(n), st.col(n)) != 0) return true;
  return false;
}

// For every cell, the number of consecutive cells of its own reach number that follow
// it along direction d. A march never enters the outermost row or column on the side
// it moves toward, so the grid's border rows and columns end every run: the step from
// a cell is allowed only when the cell reached lies inside that inner band.
//
// Each run is one more than the run of the cell it steps to, so a sweep that visits
// the cell reached first gives every run in one pass over the grid, however large
// the lake (a march from each element would cost the lake's width per element).
void sweep_runs(const Grid<std::int32_t>& ireach, int d, Grid<std::int32_t>& run) {
  const int ny = ireach.rows(), nx = ireach.cols();
  const int dr = kRowStep[static_cast<std::size_t>(d)];
  const int dc = kColStep[static_cast<std::size_t>(d)];
  // columns j whose step stays inside the band: j + 1 <= nx - 1 eastward, j - 1 >= 2 westward
  const int jlo = dc < 0 ? 3 : 1;
  const int jhi = dc > 0 ? nx - 2 : nx;
  for (int step = 0; step < ny; ++step) {
    const int i = dr > 0 ? ny - step : step + 1;  // northward sweeps start in the north
    std::span<std::int32_t> out = run.row(i);
    std::fill(out.begin(), out.end(), 0);
    const int qi = i + dr;
    const bool row_allowed = dr > 0 ? qi <= ny - 1 : (dr < 0 ? qi >= 2 : true);
    if (!row_allowed || jlo > jhi) continue;
    const std::int32_t* here = ireach.row(i).data();
    const std::int32_t* there = ireach.row(qi).data();
    const std::int32_t* run_there = run.row(qi).data();
    std::int32_t* o = out.data();
    if (dc > 0) {  // along the row eastward: the eastern neighbour's run is known first
      for (int k = jhi - 1; k >= jlo - 1; --k)
        if (there[k + 1] == here[k]) o[k] = run_there[k + 1] + 1;
    } else {
      for (int k = jlo - 1; k <= jhi - 1; ++k)
        if (there[k + dc] == here[k]) o[k] = run_there[k + dc] + 1;
    }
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

void compute_fetch(Store& st) {
  if (!any_element_on_a_reach(st)) return;
  Grid<std::int32_t> run;
  if (!run.create(st.ireach.rows(), st.ireach.cols())) stop(kAllocationStop);
  for (int d = 1; d <= kDirections; ++d) {
    sweep_runs(st.ireach, d, run);
    const bool diagonal = kDiagonal[static_cast<std::size_t>(d)];
    for (int n = 1; n <= st.naa; ++n) {
      const int r = st.row(n), c = st.col(n);
      if (st.ireach(r, c) == 0) continue;
      st.ftch(r, c, d) = fetch_of(run(r, c), diagonal);
    }
  }
}

}  // namespace

void fetch_2d(Io& io, Store& st) {
  const int reachcount = largest_reach(st.ireach);
  io.print(kConsole, {"reachcount=", reachcount, " in ftch"});

  const std::int64_t ny = std::max(st.ycount, 0), nx = std::max(st.xcount, 0);
  // the fetch planes and the one work plane of the runs
  const std::int64_t values = detail::extent_count(ny, nx, 9, 4);
  if (values < 0 || !memory_allows(4 * static_cast<std::uint64_t>(values)) ||
      !st.ftch.create(ny, nx, kDirections))
    stop(kAllocationStop);
  // the planes come zeroed: away from the lakes they are never touched
  compute_fetch(st);
}

}  // namespace wpp
