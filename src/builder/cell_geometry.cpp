#include "builder/cell_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "builder/map_blocks.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

// Kilometres per degree of latitude (A) and of longitude (B) at latitude phi in
// degrees: the usual cosine series of the ellipsoid, in single precision, with the
// multiples of the angle in radians formed as the products below.
struct DegreeLengths {
  float lat_km;  // A
  float lon_km;  // B
};

DegreeLengths degree_lengths(float phi) {
  const float c1 = std::cos(phi * 0.017453294f);
  const float c2 = std::cos(phi * 0.03490659f);
  const float c3 = std::cos(phi * 0.052359883f);
  const float c4 = std::cos(phi * 0.06981318f);
  const float c5 = std::cos(phi * 0.087266475f);
  DegreeLengths d;
  d.lat_km = 111.136f - 0.5623f * c2 + 0.0011f * c4;
  d.lon_km = 111.4172f * c1 - 0.094f * c3 + 0.0002f * c5;
  return d;
}

// A geographic cell takes the size at the northern edge of its row.
float geographic_row_area(const Geometry& g, int i) {
  const float phi = g.yorigin + g.ydelta * static_cast<float>(i);
  const DegreeLengths d = degree_lengths(phi);
  return d.lon_km * (1.0e6f * g.ydelta * g.xdelta) * d.lat_km;
}

// Cell sizes that each pass the header checks may still give an area beyond the
// range of a REAL, or one that is 0 (too small to be told from it, or a geographic
// row at a pole) or below 0 (the series of the degree lengths at a pole), which every
// share and every ratio to the cell area would turn into an infinity, a not-a-number
// or a negative area. `i` is the row of a geographic cell, 0 for the one size of
// projected cells.
void check_cell_area(Run& run, float area, int i) {
  if (is_finite(area) && area > 0.0f) return;
  const std::string where =
      (i == 0 ? std::string("the cell area")
              : "the cell area of grid row " + std::to_string(i) + " (1 = southern row)") +
      (!is_finite(area) ? " is beyond the range of a REAL"
       : area == 0.0f   ? " is 0"
                        : " is below 0") +
      ": check :xDelta, :yDelta" + (i == 0 ? "" : " and :yOrigin") + " in " +
      std::string(run.ans.mapfile.trimmed());
  run.io.print(kConsole, {where});
  run.io.print(kConsole, {});
  stop("Program aborted: " + where);
}

// Both geometries return the first row (1 = south) in which a basin area is beyond
// the range of a REAL, 0 when there is none.
int projected_geometry(Run& run) {
  Store& st = run.st;
  const float a = st.geometry.xdelta * st.geometry.ydelta;
  check_cell_area(run, a, 0);
  st.grids.cellarea.fill(a);
  st.geometry.al = std::sqrt(a);
  int overflow_row = 0;
  for (int i = 1; i <= st.grids.frac_2d.rows(); ++i)
    if (!scale_finite(st.grids.frac_2d.row(i), a) && overflow_row == 0) overflow_row = i;
  st.network.ChnlLength.fill(st.geometry.al);
  // the watershed file's header shows the cell size in km for every projection
  st.geometry.cell_dx_km = st.geometry.xdelta * 0.001f;
  st.geometry.cell_dy_km = st.geometry.ydelta * 0.001f;
  return overflow_row;
}

int geographic_geometry(Run& run) {
  Store& st = run.st;
  int overflow_row = 0;
  for (int i = 1; i <= st.grids.cellarea.rows(); ++i) {
    const float area = geographic_row_area(st.geometry, i);
    check_cell_area(run, area, i);
    const float side = std::sqrt(area);
    std::ranges::fill(st.grids.cellarea.row(i), area);
    std::ranges::fill(st.network.ChnlLength.row(i), side);
    if (!scale_finite(st.grids.frac_2d.row(i), area) && overflow_row == 0) overflow_row = i;
  }
  // The nominal size is the middle cell's; a grid of one row has no row ycount / 2,
  // so row 1 stands in. Every cell of a row has the row's area, so the column does
  // not matter and the grid need not hold the cell at all.
  const int middle_row = std::max(1, st.geometry.ycount / 2);
  st.geometry.al = std::sqrt(geographic_row_area(st.geometry, middle_row));
  const float phi_m =
      st.geometry.yorigin + st.geometry.ydelta * (static_cast<float>(st.geometry.ycount) * 0.5f);
  const DegreeLengths m = degree_lengths(phi_m);
  st.geometry.cell_dx_km = m.lon_km * st.geometry.xdelta;
  st.geometry.cell_dy_km = m.lat_km * st.geometry.ydelta;
  return overflow_row;
}

// A basin fraction so large that the cell's basin area is infinite would make every
// drainage area below it infinite too, and the watershed file would carry them.
[[noreturn]] void stop_on_basin_area(Run& run, int i) {
  const std::size_t k = first_non_finite(run.st.grids.frac_2d.row(i));
  const std::string where = "the basin area of the cell in grid row " + std::to_string(i) +
                            " (1 = southern row), column " + std::to_string(k + 1) +
                            " is beyond the range of a REAL: its basin fraction in " +
                            std::string(run.ans.mapfile.trimmed()) + " is too large";
  run.io.print(kConsole, {where});
  run.io.print(kConsole, {});
  stop("Program aborted: " + where);
}

}  // namespace

float row_cell_area(const Geometry& g, int i) {
  return projected(g.projection) ? g.xdelta * g.ydelta : geographic_row_area(g, i);
}

float clamp_min_slope(float slope) {
  if (!(slope >= 1.0e-7f)) return 1.0e-7f;  // not-a-number too
  return slope > 1.0f ? 1.0f : slope;
}

void cell_geometry(Run& run) {
  run.ans.min_allowed_slope = clamp_min_slope(run.ans.min_allowed_slope);
  Store& st = run.st;
  const int overflow_row =
      projected(st.geometry.projection) ? projected_geometry(run) : geographic_geometry(run);
  if (overflow_row != 0) stop_on_basin_area(run, overflow_row);
  const float side_km = st.geometry.al * 0.001f;
  st.geometry.echo_step = to_integer(side_km);
}

}  // namespace wpp
