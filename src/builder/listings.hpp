#pragma once
// The legacy watershed listings new_format.shd (unit 36: a keyword header and one row
// per element with named columns) and old_format.shd (unit 37: four numeric header
// lines and one row per element), which older tools of the suite still read.
//
// On the way the step fills int_slope, merges the coupled-wetland fraction into the
// water class on reach cells, reports kept elements whose receiving element is not
// positive, and gives the drainage area 0 to the outlet element of entry 1 of the
// outlet list. The watershed file takes int_slope and the merged fractions from here.

#include <cstddef>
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
inline std::int32_t grids_in_basin(const Network& net) {
  return net.na_new == net.na ? net.naa : net.na_new - 1;
}

// int_slope(n) = cintv / al * (contours at the cell of n + 0.0001), n = 1..na, with
// the reciprocal of al taken first.
void internal_slopes(Store& st);

// On every window cell with a reach number: class ntype - 1 (the coupled wetland
// after a split) is added to class ntype (water) and set to 0.
void merge_reach_classes(Store& st, const Window& w);

// The values of one element's rows in both listings.
struct ListingRow {
  std::int32_t newnum, newnext, row, col;  // the element, its receiver, its window cell
  float da, bankfull, slope, elv, length;
  std::int32_t rivclass;
  float int_slope;
  std::int32_t contours, channels, ireach;
  std::span<const float> fractions;  // basin, impervious, classes 1..ntype (at most 99)
};

// The rows, formed in place at `p` (room for kListingRowChars), as the templates
//   new_format.shd (4I5, F10.0, F10.2, F10.7, F10.3, F7.0, I5, F10.5, 2I5, 3X, 99F5.2)
//   old_format.shd (3I5, F10.0, F10.2, F10.7, F7.1, 5I5, 99F5.2)
// write them; drainage areas of 10 km2 or less take F10.3 and F10.5 for the first two
// reals. Each returns the end of the row.
inline constexpr std::size_t kListingRowChars = 118 + 5 * 99;
char* new_format_row(char* p, const ListingRow& r);
char* old_format_row(char* p, const ListingRow& r);

// Writes both listings, closes them and repeats the crop summary on the console.
void write_listings(Run& run);

}  // namespace wpp
