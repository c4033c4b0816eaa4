#include "builder/cell_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "builder/map_blocks.hpp"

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
float geographic_row_area(const Store& st, int i) {
  const float phi = st.yorigin + st.ydelta * static_cast<float>(i);
  const DegreeLengths d = degree_lengths(phi);
  return d.lon_km * (1.0e6f * st.ydelta * st.xdelta) * d.lat_km;
}

void projected_geometry(Store& st) {
  const float a = st.xdelta * st.ydelta;
  st.cellarea.fill(a);
  st.al = std::sqrt(a);
  for (int i = 1; i <= st.frac_2d.rows(); ++i)
    for (float& v : st.frac_2d.row(i)) v = v * a;
  st.ChnlLength.fill(st.al);
  // the watershed file's header shows the cell size in km for every projection
  st.cell_dx_km = st.xdelta * 0.001f;
  st.cell_dy_km = st.ydelta * 0.001f;
}

void geographic_geometry(Store& st) {
  for (int i = 1; i <= st.cellarea.rows(); ++i) {
    const float area = geographic_row_area(st, i);
    const float side = std::sqrt(area);
    auto cells = st.cellarea.row(i);
    auto frac = st.frac_2d.row(i);
    auto length = st.ChnlLength.row(i);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      cells[k] = area;
      frac[k] = frac[k] * area;
      length[k] = side;
    }
  }
  // The nominal size is the middle cell's; a grid of one row has no row ycount / 2,
  // so row 1 stands in. Every cell of a row has the row's area, so the column does
  // not matter and the grid need not hold the cell at all.
  const int middle_row = std::max(1, st.ycount / 2);
  st.al = std::sqrt(geographic_row_area(st, middle_row));
  const float phi_m = st.yorigin + st.ydelta * (static_cast<float>(st.ycount) * 0.5f);
  const DegreeLengths m = degree_lengths(phi_m);
  st.cell_dx_km = m.lon_km * st.xdelta;
  st.cell_dy_km = m.lat_km * st.ydelta;
}

}  // namespace

bool projected(const Store& st) { return st.coordsys == "UTM" || st.coordsys == "CARTESIAN"; }

float row_cell_area(const Store& st, int i) {
  return projected(st) ? st.xdelta * st.ydelta : geographic_row_area(st, i);
}

float clamp_min_slope(float slope) {
  if (!(slope >= 1.0e-7f)) return 1.0e-7f;  // not-a-number too
  return slope > 1.0f ? 1.0f : slope;
}

void cell_geometry(Run& run) {
  run.ans.min_allowed_slope = clamp_min_slope(run.ans.min_allowed_slope);
  Store& st = run.st;
  if (projected(st))
    projected_geometry(st);
  else
    geographic_geometry(st);
  const float side_km = st.al * 0.001f;
  st.echo_step = to_integer(side_km);
}

}  // namespace wpp
