#pragma once
// Domain cropping: after the extraction much of the map may lie outside the model.
// The user may drop the blank rows and columns around the kept area, keeping a
// margin of two; the crop counts fix the output window that every later grid output
// covers (rows crop_south+1..ycount-crop_north, columns crop_west+1..xcount-crop_east).
// After the parameter file has been read, every window cell of no kept element is
// cleared.

#include <cstdint>
#include <string>
#include <string_view>

#include "builder/run.hpp"

namespace wpp {

// Rows (south, north) or columns (west, east) on each side of the grid.
struct Margins {
  std::int32_t south = 0, north = 0, west = 0, east = 0;
  bool operator==(const Margins&) const = default;
};

// The blank rows and columns around the cells whose rank is positive, found in one
// row-major pass over rows 1..ycount, columns 1..xcount. A grid without any such
// cell has no margins (all 0).
Margins blank_margins(const Grid<std::int32_t>& rank, int xcount, int ycount);

// The counts that keep a margin of two blank rows or columns on each side.
Margins keep_margin(const Margins& blank);

// A margin as a crop count of the store, a 2-byte integer: a margin beyond its range
// (a grid of more than 32767 rows or columns) removes only as many as it holds.
std::int16_t as_crop_count(std::int32_t margin);

// Why a typed crop count is refused, or an empty text when it is accepted: a
// negative count, a count larger than the blank margin on its side (it would cut
// kept elements out of the grids while the listings keep them), or a count that
// with the opposite side's leaves no row or column of `extent`.
// `what` names the count ("rows to remove in the north").
std::string crop_count_refusal(std::string_view what, std::int32_t count, std::int32_t blank,
                               std::int32_t opposite, std::int32_t extent);

// The four crop counts on the console, one line each.
void report_crop_counts(Io& io, const Geometry& g);

// The cropping question and the crop counts (asked on the console in every run).
void ask_cropping(Run& run);

// Sets to 0, at every cell of the output window whose rank is 0, the grids next, da,
// bankfull, ChnlSlope, elv, ChnlLength, rivclass, channels, ireach and frac_2d and
// the class fractions of classes 1..ntype+1. Cells outside the window and every
// other grid keep their values.
void clear_window(Store& st);

// The step of the run after the parameter file: clear_window and its console line.
void clear_output_window(Run& run);

}  // namespace wpp
