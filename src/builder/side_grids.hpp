#pragma once
// The side grids written after the watershed file: the mean and maximum cell
// elevations from the DEM (elv_means.r2c, elv_max.r2c, when the DEM was used) and
// the per-cell sum of the land-cover fractions (frac_sum.r2c), each over the output
// window.

#include <span>

#include "builder/output_window.hpp"
#include "builder/run.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

// One blank and F8.2 for every value, the whole window row in one record however
// wide, as files written by earlier versions have them.
inline constexpr RowLayout kSideGridRow = rows::one_record(rows::x_F(8, 2));

// The sums of class planes 1..ntype over the window's columns of row i, added in
// class order; the last class plane is not part of them.
void sum_class_fractions(const Grid3<float>& classfrac, int ntype, const Window& w, int i,
                         std::span<float> sums);

// The header fields of the side grids when no DEM grid was read: the map's own
// projection, ellipsoid and zone.
void take_map_projection(const Store& st, GridHeader& hdr);

void write_side_grids(Run& run);

}  // namespace wpp
