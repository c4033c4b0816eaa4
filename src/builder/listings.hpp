#pragma once
// The legacy watershed listings new_format.shd (unit 36: a keyword header and one row
// per element with named columns) and old_format.shd (unit 37: four numeric header
// lines and one row per element), which older tools of the suite still read.
//
// On the way the step fills int_slope, merges the coupled-wetland fraction into the
// water class on reach cells, reports kept elements whose receiving element is not
// positive, and gives the drainage area 0 to the outlet element of entry 1 of the
// outlet list. The watershed file takes int_slope and the merged fractions from here.

#include <cstdint>
#include <span>

#include "builder/run.hpp"
#include "common/grid.hpp"

namespace wpp {

// Element rows hold the basin fraction, the impervious fraction and the classes
// 1..ntype in 99 fields of F5.2.
inline constexpr int kMaxListedClasses = 97;

// The count of draining elements that the headers give: na_new - 1 after an
// extraction, the basin's own naa otherwise.
inline std::int32_t grids_in_basin(const Store& st) {
  return st.na_new == st.na ? st.naa : st.na_new - 1;
}

// int_slope(n) = cintv / al * (contours at the cell of n + 0.0001), n = 1..na, with
// the reciprocal of al taken first.
void internal_slopes(Store& st);

// On every window cell with a reach number: class ntype - 1 (the coupled wetland
// after a split) is added to class ntype (water) and set to 0.
void merge_reach_classes(Store& st, const Window& w);

// Writes both listings, closes them and repeats the crop summary on the console.
void write_listings(Run& run);

}  // namespace wpp
