#include "builder/dem_statistics.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "builder/side_grids.hpp"
#include "common/convert.hpp"
#include "common/header_checks.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "gridio/read_r2s.hpp"

namespace wpp {

namespace {

void warn_missing_dem(Run& run) {
  Io& io = run.io;
  io.say(kConsole, {"", "WARNING:", "The file dem.r2s is NOT found",
                    "so the elv_means.r2c file can not be created.",
                    "The implication is that lapse rate computations will",
                    "be based on the channel elevations and not the mean", "grid elevations", ""});
  run.ans.answer_dem = YesNoAnswer('n');
  io.print(kConsole, {"answer_dem =", run.ans.answer_dem.text()});
  io.pause("Program pause in wpp @ 1017 - hit enter to continue");
}

// Stage 6 of the basin store (elv_mean, elv_max) with the sums beside it.
DemSums create_elv_dem(Store& st) {
  const std::int64_t ny = std::max(st.geometry.ycount, 0), nx = std::max(st.geometry.xcount, 0);
  const std::int64_t cells = detail::extent_count(ny, nx, 1, sizeof(float));
  DemSums sums;
  bool ok = cells >= 0 && memory_allows(4 * sizeof(float) * static_cast<std::uint64_t>(cells)) &&
            st.grids.elv_mean.create(ny, nx) && sums.elv_sum.create(ny, nx) &&
            st.grids.elv_max.create(ny, nx) && sums.elv_npts.create(ny, nx);
  if (!ok) stop("Error with allocation of elv_dem in wpp @ 905");
  st.grids.elv_max.fill(-1000.0f);
  return sums;
}

// Returns false when a mean is beyond the range of a REAL: DEM values that are each
// numbers may still sum beyond it.
bool mean_elevations(const DemSums& sums, Grid<float>& elv_mean) {
  const std::size_t n = elv_mean.size();
  const float* sum = sums.elv_sum.data();
  const std::int32_t* npts = sums.elv_npts.data();
  float* mean = elv_mean.data();
  bool finite = true;
  for (std::size_t k = 0; k < n; ++k) {
    mean[k] = npts[k] >= 1 ? sum[k] / static_cast<float>(npts[k]) : -999.0f;
    finite &= is_finite(mean[k]);
  }
  return finite;
}

[[noreturn]] void stop_on_mean(Io& io, const Grid<float>& elv_mean) {
  const std::size_t k = first_non_finite({elv_mean.data(), elv_mean.size()});
  const std::size_t nx = static_cast<std::size_t>(elv_mean.cols());
  const std::string where = "the mean of the dem.r2s elevations in the cell in grid row " +
                            std::to_string(k / nx + 1) + " (1 = southern row), column " +
                            std::to_string(k % nx + 1) +
                            " is beyond the range of a REAL: the DEM values there are too large";
  io.print(kConsole, {where});
  io.print(kConsole, {});
  stop("Program aborted: " + where);
}

// elv_means.r2c and elv_max.r2c give the elevations under the side grids' row layout
// (F8.2): a value they cannot hold (such as the no-data value 3.4e38 of many GIS) would
// leave asterisks there. The smallest and largest values of the grid decide for all of
// it.
void check_side_grid_fields(Io& io, const Grid<float>& g, std::string_view what,
                            std::string_view file) {
  const std::span<const float> v{g.data(), g.size()};
  if (v.empty()) return;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  if (readable(kSideGridRow, *lo) && readable(kSideGridRow, *hi)) return;
  std::size_t k = 0;
  while (k < v.size() && readable(kSideGridRow, v[k])) ++k;
  const std::size_t nx = static_cast<std::size_t>(g.cols());
  const std::string where = "the " + std::string(what) + " of the cell in grid row " +
                            std::to_string(k / nx + 1) + " (1 = southern row), column " +
                            std::to_string(k % nx + 1) + ", " + as_number(v[k]) +
                            ", cannot be written in " + std::string(file) + " (" +
                            readable_range(kSideGridRow) + "): the DEM values there are too large";
  io.print(kConsole, {where});
  io.print(kConsole, {});
  stop("Program aborted: " + where);
}

}  // namespace

void bin_dem_points(Io& io, const Geometry& basin, const GridHeader& hdr, const Grid<float>& dem,
                    DemSums& sums, Grid<float>& elv_max) {
  const int dem_rows = std::min(hdr.yCount, dem.rows());
  const int dem_cols = std::min(hdr.xCount, dem.cols());

  // the basin column of a DEM column is the same on every DEM row
  std::vector<int> basin_col(static_cast<std::size_t>(std::max(dem_cols, 0)));
  const float per_xdelta = 1.0f / basin.xdelta;
  for (int c = 1; c <= dem_cols; ++c)
    basin_col[static_cast<std::size_t>(c - 1)] = to_integer(
        (static_cast<float>(c - 1) * hdr.xDelta + hdr.xOrigin - basin.xorigin) * per_xdelta + 1.0f);

  const int nrows = basin.ycount, ncols = basin.xcount;
  const int progress_step = hdr.yCount >= 10 ? hdr.yCount / 10 : 0;
  for (int r = 1; r <= dem_rows; ++r) {
    if (progress_step > 0 && r % progress_step == 0)
      io.print(kConsole, {"doing row", r, "/", hdr.yCount});
    const int i = to_integer(
        ((hdr.yOrigin - basin.yorigin) + static_cast<float>(r - 1) * hdr.yDelta) / basin.ydelta +
        1.0f);
    if (i < 1 || i > nrows) continue;
    const float* values = dem.row(r).data();
    float* sum = sums.elv_sum.row(i).data();
    float* top = elv_max.row(i).data();
    std::int32_t* npts = sums.elv_npts.row(i).data();
    // Neighbouring DEM columns mostly share a basin cell: each run of them is summed
    // in a register, in the order of the points, so the sum rounds as point-by-point
    // additions to the cell would.
    for (int c = 0; c < dem_cols;) {
      const int j = basin_col[static_cast<std::size_t>(c)];
      int end = c + 1;
      while (end < dem_cols && basin_col[static_cast<std::size_t>(end)] == j) ++end;
      if (j >= 1 && j <= ncols) {
        const std::size_t k = static_cast<std::size_t>(j - 1);
        float s = sum[k], m = top[k];
        std::int32_t n = npts[k];
        for (int p = c; p < end; ++p) {
          const float v = values[p];
          if (v > 0.0f) {
            s += v;
            n += 1;
            if (v > m) m = v;
          }
        }
        sum[k] = s;
        top[k] = m;
        npts[k] = std::max(n, 1);  // a cell that any point reaches counts at least one
      }
      c = end;
    }
  }
}

void announce_dem(Io& io) {
  io.say(kConsole, {"", "A DEM file has been found", "so mean grid elevations will be calculated",
                    "and written to a files: elev_means.r2c",
                    "These mean elevations will be used for lapse rate",
                    "adjustments to temperature & precip if left in", "the basin directory", ""});
}

void dem_statistics(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  GridHeader& hdr = run.hdr;
  const bool present = Io::exists("dem.r2s");
  if (!run.ans.answer_dem.yes()) return;
  if (!present) {
    warn_missing_dem(run);
    return;
  }

  announce_dem(io);
  io.print(kConsole, {"reading dem.r2s file"});
  st.files.fln_slot(kSlotGridFile) = "dem.r2s";
  // the reader stops on a grid without counts of 1 or more or a positive cell size
  Grid<float> dem;
  read_r2s(io, dem, hdr, kUnitDem, st.files.fln_slot(kSlotGridFile).view());
  io.print(kConsole, {st.geometry.xdelta, hdr.xDelta, st.geometry.ydelta, hdr.yDelta});
  // DEM points expected per basin cell
  io.print(kConsole, {"no points in the dem.r2s file:",
                      to_integer((st.geometry.xdelta / hdr.xDelta + 1.0f) *
                                 (st.geometry.ydelta / hdr.yDelta + 1.0f))});

  DemSums sums = create_elv_dem(st);
  bin_dem_points(io, st.geometry, hdr, dem, sums, st.grids.elv_max);
  dem.release();
  io.print(kConsole, {"calculating means"});
  if (!mean_elevations(sums, st.grids.elv_mean)) stop_on_mean(io, st.grids.elv_mean);
  check_side_grid_fields(io, st.grids.elv_max, "highest dem.r2s elevation", "elv_max.r2c");
  check_side_grid_fields(io, st.grids.elv_mean, "mean of the dem.r2s elevations", "elv_means.r2c");
  io.print(kConsole, {"Done calculating mean elevations"});
  io.print(kConsole, {});
}

}  // namespace wpp
