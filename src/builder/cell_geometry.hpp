#pragma once
// Cell geometry: the area and side of every cell for the map's projection.

#include "builder/run.hpp"

namespace wpp {

// Clamps the minimum channel slope into 1.0e-7 .. 1.0, then sets cellarea, the
// nominal grid size al with echo_step (al in whole km), the cell sizes cell_dx_km and
// cell_dy_km, turns frac_2d from shares into basin areas in m² and gives every
// ChnlLength the cell side.
void cell_geometry(Run& run);

// The area in m² of every cell of row i (1 = south), in single precision.
float row_cell_area(const Geometry& g, int i);

// The centre of the cells of column j and of row i (1 = west, south) in map
// coordinates.
inline float centre_x(const Geometry& g, int j) {
  return (static_cast<float>(j) - 0.5f) * g.xdelta + g.xorigin;
}
inline float centre_y(const Geometry& g, int i) {
  return (static_cast<float>(i) - 0.5f) * g.ydelta + g.yorigin;
}

// The minimum channel slope held within 1.0e-7 .. 1.0; not-a-number gives 1.0e-7.
float clamp_min_slope(float slope);

}  // namespace wpp
