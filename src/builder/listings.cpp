/*
 * Forms the new and old .shd listings from the element network and the grids. write_listings sets
 * the order: class limit, internal slopes and their check, both headers, the merging of two
 * classes in reach cells, and then the rows, which go to both units together. The store is changed
 * on the way: internal slopes, class fractions, the next ranks of the outlet elements and one
 * drainage area keep their new values afterwards. Rows are formed in blocks on several threads, so
 * those changes have to be finished before the first block starts.
 */
#include "builder/listings.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builder/cell_geometry.hpp"
#include "builder/crop.hpp"
#include "builder/element_checks.hpp"
#include "builder/output_window.hpp"
#include "common/convert.hpp"
#include "common/edit.hpp"
#include "common/format.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"

namespace wpp {

// Contour interval times contour count, divided by the nominal cell size al. The 0.0001 added to
// the count keeps a cell without contours from having slope 0: with interval 10 and al 1000, a
// count of 5 gives about 0.05 and a count of 0 gives 0.000001.
void internal_slopes(Store& st) {
  const float per_al = 1.0f / st.geometry.al;
  const float scale = st.map.cintv * per_al;
  for (int n = 1; n <= st.network.na; ++n)
    st.network.int_slope(n) =
        scale *
        (static_cast<float>(st.grids.contours(st.network.row(n), st.network.col(n))) + 0.0001f);
}

// In cells with a reach number, class ntype - 1 is moved into class ntype, so the sum of the
// fractions is unchanged: 0.10 and 0.05 become 0 and 0.15. As the source is set to 0, repeating
// the call adds nothing.
void merge_reach_classes(Store& st, const Window& w) {
  const int coupled = st.classes.ntype - 1, water = st.classes.ntype;
  for (int i = w.first_row; i <= w.last_row; ++i) {
    for (int j = w.first_col; j <= w.last_col; ++j) {
      if (st.grids.ireach(i, j) < 1) continue;
      st.classes.classfrac(i, j, water) += st.classes.classfrac(i, j, coupled);
      st.classes.classfrac(i, j, coupled) = 0.0f;
    }
  }
}

namespace {

// A contour interval and a contour count that are numbers each may still give an internal
// slope beyond the range of a REAL over a small cell, which the listings and the
// watershed file would carry. The first element in rank order that has one names the cell.
void check_internal_slopes(Io& io, const Store& st) {
  // One scan of the array settles the usual case; the search for the offending element runs only
  // if it fails.
  if (all_finite(st.network.int_slope.all())) return;
  stop_on_first_non_finite(
      io, st.network, st.network.na, "internal slope",
      ":contourInterval times its contour count is too large for the cell size",
      [&](std::int32_t n) { return is_finite(st.network.int_slope(n)); });
}

constexpr int kNew = kUnitNewFormatShd;
constexpr int kOld = kUnitOldFormatShd;

// Decides the number of decimals and whether the datum is written.
bool geographic(const Store& st) { return st.geometry.projection == Projection::latlong; }

void stop_on_too_many_classes(Io& io, const Store& st) {
  io.print(kConsole,
           {"Number of land cover classes (without the impervious class) =", st.classes.ntype});
  io.print(kConsole, {"new_format.shd and old_format.shd hold at most", kMaxListedClasses});
  io.print(kConsole, {});
  stop("Program aborted in wpp: more than 97 land cover classes for the .shd listings");
}

void write_new_header_start(Run& run) {
  Io& io = run.io;
  const Store& st = run.st;
  // Function-local statics: these formats are prepared on the first call and kept.
  static const Format& comment = format_of("(A1, A79)");
  static const Format& hash = format_of("(\"#\", A80)");
  static const Format& created =
      format_of("(\":Created     :      \", 2(A2, \":\"), A2, 2X, A2, \"-\", A2, \"-\", A4)");
  // Comments are stored from index 1, so the last valid index is size - 1. The smaller bound keeps
  // a larger ncomment from reading past the end, and an empty vector gives -1 and no lines.
  const int comments = std::min(st.map.ncomment, static_cast<int>(run.hdr.hdrcomments.size()) - 1);
  for (int k = 1; k <= comments; ++k)
    io.write(kNew, comment, {"#", run.hdr.hdrcomments[static_cast<std::size_t>(k)]});
  io.write(kNew, hash, {});
  const DateTime now = io.now();
  // These are views into now, which therefore has to stay alive until the line is written. The
  // pieces are cut by position: a time starting 143005 prints as 14:30:05, and the date, stored
  // year first, is turned round to day-month-year.
  const std::string_view d = now.date, t = now.time;
  io.write(kNew, created,
           {t.substr(0, 2), t.substr(2, 2), t.substr(4, 2), d.substr(6, 2), d.substr(4, 2),
            d.substr(0, 4)});
  io.write(kNew, fmt<"(\":InputFileName      \", A30)">(), {run.ans.mapfile.first(30)});
  io.write(kNew, hash, {});
  io.write(kNew, fmt<"(\":CoordSys           \", A10)">(), {st.geometry.coordsys});
  // the datum label is one character longer than the others: files written by earlier
  // versions have it
  if (geographic(st) || st.geometry.projection == Projection::utm)
    io.write(kNew, fmt<"(\":datum1              \", A10)">(), {st.geometry.datum1});
  if (st.geometry.projection == Projection::utm)
    io.write(kNew, fmt<"(\":Zone               \", A10)">(), {st.geometry.zone});
  io.write(kNew, hash, {});
  const WindowOrigin origin = window_origin(st.geometry);
  // Geographic origins and spacings get five decimals instead of three, because 0.001 degree of
  // latitude is already about 110 m on the ground.
  const bool geo = geographic(st);
  io.write(
      kNew,
      geo ? fmt<"(\":xOrigin            \", F12.5)">() : fmt<"(\":xOrigin            \", F12.3)">(),
      {origin.x});
  io.write(
      kNew,
      geo ? fmt<"(\":yOrigin            \", F12.5)">() : fmt<"(\":yOrigin            \", F12.3)">(),
      {origin.y});
  io.write(kNew, hash, {});
  for (int unit : {kNew, kConsole}) {
    io.write(unit, fmt<"(\":xCount             \", I12)">(), {st.geometry.xcount});
    io.write(unit, fmt<"(\":yCount             \", I12)">(), {st.geometry.ycount});
  }
  io.write(
      kNew,
      geo ? fmt<"(\":xDelta             \", F12.5)">() : fmt<"(\":xDelta             \", F12.3)">(),
      {st.geometry.xdelta});
  io.write(
      kNew,
      geo ? fmt<"(\":yDelta             \", F12.5)">() : fmt<"(\":yDelta             \", F12.3)">(),
      {st.geometry.ydelta});
  io.write(kNew, hash, {});
  io.write(kNew, fmt<"(\":NominalGridSize_AL \", F12.3)">(), {st.geometry.al});
  io.write(kNew, fmt<"(\":ContourInterval    \", F12.3)">(), {st.map.cintv});
  io.write(kNew, fmt<"(\":ImperviousArea     \", F12.3)">(), {st.map.aimpr});
  io.write(kNew, fmt<"(\":ClassCount         \", I12)">(), {st.classes.ntype});
  io.write(kNew, fmt<"(\":NumRiverClasses    \", I12)">(), {st.channel.nrvr});
  io.write(kNew, fmt<"(\":ElevConversion     \", F12.3)">(), {st.map.elvconv});
  io.write(kNew, fmt<"(\"#          \")">(), {});
}

void write_new_header_end(Io& io, const Store& st) {
  io.write(kNew, fmt<"(\":TotalNumOfGrids    \", I12)">(), {st.network.na_new});
  io.write(kNew, fmt<"(\":numGridsInBasin    \", I12)">(), {grids_in_basin(st.network)});
  // Half of the smaller count, in whole numbers, so that the number lies within both rankings: na
  // 101 and na_new 80 give 40.
  io.write(kNew, fmt<"(\":DebugGridNo        \", I12)">(),
           {std::min(st.network.na / 2, st.network.na_new / 2)});
  io.write(kNew, fmt<"(\"#                   \")">(), {});
  io.write(kNew, fmt<"(\":endHeader          \")">(), {});
}

// The grid extent of the legacy listing layout (minutes of arc for geographic maps).
// No input gives it: every run starts from 0 on all four sides.
struct LegacyExtent {
  std::int32_t iymin = 0, iymax = 0, jxmin = 0, jxmax = 0;
};

// Line 3 of old_format.shd for a geographic map: the legacy extent (in minutes) moved
// by the cropped margins, as degrees and minutes.
void write_geographic_extent(Io& io, const Store& st) {
  // Affects the console messages alone; the extent line is computed and written with or without
  // cropping.
  const bool cropped = st.geometry.crop_south >= 1 || st.geometry.crop_north >= 1 ||
                       st.geometry.crop_west >= 1 || st.geometry.crop_east >= 1;
  LegacyExtent x;
  if (cropped) {
    io.print(kConsole, {" Old extent of the grid in minutes:"});
    io.print(kConsole, {x.iymin, x.iymax, x.jxmin, x.jxmax});
  }
  // Minima move up and maxima move down, each by margin times spacing. As the extent starts at 0,
  // a south margin of 2 with ydelta 5 gives iymin 10, and a north margin of 3 gives iymax -15.
  x.iymin += to_integer(static_cast<float>(st.geometry.crop_south) * st.geometry.ydelta);
  x.iymax -= to_integer(st.geometry.ydelta * static_cast<float>(st.geometry.crop_north));
  x.jxmin += to_integer(static_cast<float>(st.geometry.crop_west) * st.geometry.xdelta);
  x.jxmax -= to_integer(st.geometry.xdelta * static_cast<float>(st.geometry.crop_east));
  if (cropped) {
    io.print(kConsole, {" New extent of the grid in minutes:"});
    io.print(kConsole, {x.iymin, x.iymax, x.jxmin, x.jxmax});
  }
  struct DegMin {
    std::int32_t deg, min;
  };
  // The factor is 1/60. The minutes are what remains after the whole degrees, so 60 * deg + min
  // gives v back: 135 splits into 2 and 15.
  auto split = [](std::int32_t v) {
    const std::int32_t deg = to_integer(static_cast<float>(v) * 0.016666668f);
    return DegMin{deg, v - to_integer(static_cast<float>(deg) * 60.0f)};
  };
  const DegMin s = split(x.iymin), n = split(x.iymax), w = split(x.jxmin), e = split(x.jxmax);
  if (cropped) {
    io.print(kConsole, {" New extent of the grid in degrees & minutes:"});
    io.print(kConsole, {s.deg, s.min, n.deg, n.min});
    io.print(kConsole, {w.deg, w.min, e.deg, e.min});
    io.print(kConsole, {" x interval =", st.geometry.xdelta, "y interval =", st.geometry.ydelta});
    io.print(kConsole, {});
  }
  // Fixed order: four times -1, then south, north, west and east as degree and minute pairs, and
  // last the spacings with y before x.
  io.write(kOld, fmt<"(12I5, 2F5.1)">(),
           {-1, -1, -1, -1, s.deg, s.min, n.deg, n.min, w.deg, w.min, e.deg, e.min,
            st.geometry.ydelta, st.geometry.xdelta});
}

void write_old_header(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  io.write(
      kOld, fmt<"(F10.0, F5.1, 2I5, \"     map file used =  \", A30)">(),
      {st.geometry.al, st.map.cintv, st.channel.nrvr, st.classes.ntype, run.ans.mapfile.first(30)});
  if (st.switches.iopt == 2) io.pause("12");
  // A projected map gets its extent in cells rather than degrees: 2 rows cropped in the south and
  // 3 in the north give 2 and -3. Either branch writes exactly one line, so the row and column
  // counts that follow keep their place.
  if (projected(st.geometry.projection)) {
    const LegacyExtent x;
    io.write(kOld, fmt<"(4I5)">(),
             {x.iymin + st.geometry.crop_south, x.iymax - st.geometry.crop_north,
              x.jxmin + st.geometry.crop_west, x.jxmax - st.geometry.crop_east});
  } else {
    write_geographic_extent(io, st);
  }
  if (st.switches.iopt == 2) io.pause("13");
  io.write(kOld, fmt<"(2I5, \"             # rows & columns resp.\")">(),
           {st.geometry.ycount, st.geometry.xcount});
}

// Looks at elements 1..naa only, since the elements after naa are outlets whose next rank is set
// to 0 later. It reports and lets the run go on.
void report_bad_receivers(Io& io, const Store& st) {
  for (int n = 1; n <= st.network.naa; ++n) {
    if (st.network.newnext(n) >= 1) continue;
    io.print(kConsole, {"For original rank =", n});
    io.print(kConsole, {"The new rank =", st.network.newnum(n)});
    io.print(kConsole, {"& the new next rank =", st.network.newnext(n)});
    io.print(kConsole, {"the new next rank can not be =< 0"});
  }
}

// Elements are formed in blocks of this many, on the run's threads: their rows are
// long.
constexpr int kListingElementsPerBlock = 512;
// How many elements ahead the cells of an element are asked for: the rows gather
// about twenty values of each element's cell, in element order, which jumps about
// the grids.
constexpr int kPrefetchAhead = 8;

// Prefetching is a hint that changes speed and not results. The row and column of n are really
// read, however, so n must be a valid element number.
void prefetch_cell(const Store& st, int n) {
  const int i = st.network.row(n), j = st.network.col(n);
  __builtin_prefetch(&st.network.rank(i, j));
  __builtin_prefetch(&st.network.da(i, j));
  __builtin_prefetch(&st.grids.bankfull(i, j));
  __builtin_prefetch(&st.network.ChnlSlope(i, j));
  __builtin_prefetch(&st.grids.elv(i, j));
  __builtin_prefetch(&st.network.ChnlLength(i, j));
  __builtin_prefetch(&st.grids.rivclass(i, j));
  __builtin_prefetch(&st.grids.contours(i, j));
  __builtin_prefetch(&st.grids.channels(i, j));
  __builtin_prefetch(&st.grids.ireach(i, j));
  __builtin_prefetch(&st.grids.frac_2d(i, j));
  __builtin_prefetch(&st.grids.cellarea(i, j));
}

void write_element_rows(Io& io, Store& st) {
  // the receivers of the outlet elements, and the drainage area of the outlet of the
  // first entry of the outlet list (with or without inlets), before the rows read them
  for (int n = st.network.naa + 1; n <= st.network.na; ++n) st.network.newnext(n) = 0;
  // An outlet number of 0 or beyond na names no element and leaves the drainage areas alone. The
  // zeroed area falls under the narrow layout and prints with three decimals.
  const std::int32_t outlet = st.outlets.lastgrid(1);
  if (outlet >= 1 && outlet <= st.network.na)
    st.network.da(st.network.row(outlet), st.network.col(outlet)) = 0.0f;

  // The blocks run at the same time, so they see the store through a const reference and write
  // just to their own fractions and outputs.
  const Store& cst = st;
  const int na = st.network.na;
  const std::size_t fraction_count = static_cast<std::size_t>(st.classes.ntype) + 2;
  // Division rounded up: 1000 elements make 2 blocks, 1..512 and 513..1000, and no elements make
  // no block.
  const std::size_t blocks =
      static_cast<std::size_t>((na + kListingElementsPerBlock - 1) / kListingElementsPerBlock);
  // The outputs follow the order of the unit list, so out[0] is the new format and out[1] the old
  // one. Swapping the units here without the rows below would exchange the files' contents.
  io.write_blocks({kNew, kOld}, blocks, [&](std::size_t b, BlockOutputs out) {
    const int first = 1 + static_cast<int>(b) * kListingElementsPerBlock;
    const int last = std::min(na, first + kListingElementsPerBlock - 1);
    // basin fraction, impervious fraction, classes 1..ntype
    std::vector<float> fractions(fraction_count);
    // Asks for the first elements of the block, which the loop's look-ahead does not reach: with
    // first 1, elements 1..8 here and 9 onwards in the loop.
    for (int n = first; n <= std::min(last, first + kPrefetchAhead - 1); ++n) prefetch_cell(cst, n);
    for (int n = first; n <= last; ++n) {
      if (n + kPrefetchAhead <= last) prefetch_cell(cst, n + kPrefetchAhead);
      const int i = cst.network.row(n), j = cst.network.col(n);
      // An element whose cell has no rank gets no row in either listing.
      if (cst.network.rank(i, j) < 1) continue;
      // frac_2d serves as an area here; divided by the cell's area it gives the share of the cell
      // inside the basin.
      fractions[0] = cst.grids.frac_2d(i, j) / cst.grids.cellarea(i, j);
      fractions[1] = cst.classes.classfrac(i, j, cst.classes.ntype + 1);
      // Class k lands at index k + 1, after the two leading fractions. The vector is reused, and
      // each of its entries is set anew for each element.
      for (int k = 1; k <= cst.classes.ntype; ++k)
        fractions[static_cast<std::size_t>(k) + 1] = cst.classes.classfrac(i, j, k);
      // Filled by position, so the order must match the members of ListingRow. Row and column
      // count from the cropped corner: grid row 5 with 2 rows cropped in the south is listed as 3.
      // The fractions are the shared vector, hence both rows are formed before the next element
      // overwrites it.
      const ListingRow r{
          cst.network.newnum(n),       cst.network.newnext(n),   i - cst.geometry.crop_south,
          j - cst.geometry.crop_west,  cst.network.da(i, j),     cst.grids.bankfull(i, j),
          cst.network.ChnlSlope(i, j), cst.grids.elv(i, j),      cst.network.ChnlLength(i, j),
          cst.grids.rivclass(i, j),    cst.network.int_slope(n), cst.grids.contours(i, j),
          cst.grids.channels(i, j),    cst.grids.ireach(i, j),   fractions};
      // Space is reserved for the longest row, and the returned pointer tells how much was used.
      // With 99 fractions a new-format row takes 95 + 495 = 590 characters and an old-format one
      // 77 + 495 = 572, so kListingRowChars must grow with any field that is widened or added.
      out[0].end(new_format_row(out[0].room(kListingRowChars), r));
      out[1].end(old_format_row(out[1].room(kListingRowChars), r));
    }
  });
}

// The fields of the rows, each formed in place.
char* put_i(char* p, std::int32_t v, int w) {
  edit::integer_into(p, v, w);
  return p + w;
}

// Moves on by the full width w whatever the value, which is what keeps the columns of the rows
// aligned.
char* put_f(char* p, float v, int w, int d) {
  edit::fixed_into(p, v, w, d);
  return p + w;
}

// 99 values are the basin fraction, the impervious fraction and 97 classes, the limit named when
// write_listings stops on too many. Values beyond that are dropped, which bounds the length of a
// row.
char* put_fractions(char* p, std::span<const float> fractions) {
  for (float v : fractions.first(std::min<std::size_t>(fractions.size(), 99)))
    p = put_f(p, v, 5, 2);
  return p;
}

}  // namespace

// Drainage areas above 10 km2 take the wide fields, the others the narrow ones.
char* new_format_row(char* p, const ListingRow& r) {
  // The comparison is strict, so exactly 10 is still narrow. An area of 9.5 is written with three
  // decimals and one of 250.4 with none; the width stays 10 in both cases, so later columns do not
  // move.
  const bool wide = r.da > 10.0f;
  p = put_i(p, r.newnum, 5);
  p = put_i(p, r.newnext, 5);
  p = put_i(p, r.row, 5);
  p = put_i(p, r.col, 5);
  p = put_f(p, r.da, 10, wide ? 0 : 3);
  p = put_f(p, r.bankfull, 10, wide ? 2 : 5);
  p = put_f(p, r.slope, 10, 7);
  p = put_f(p, r.elv, 10, 3);
  p = put_f(p, r.length, 7, 0);
  p = put_i(p, r.rivclass, 5);
  p = put_f(p, r.int_slope, 10, 5);
  p = put_i(p, r.channels, 5);
  p = put_i(p, r.ireach, 5);
  // 3X: blanks before a next item only
  if (!r.fractions.empty())
    for (int k = 0; k < 3; ++k) *p++ = ' ';
  return put_fractions(p, r.fractions);
}

// Differs from the new format in more than order: the next rank stands near the end, the elevation
// has one decimal in 7 characters, the contour count is listed, and channel length and internal
// slope are left out. The fractions follow without separating blanks.
char* old_format_row(char* p, const ListingRow& r) {
  const bool wide = r.da > 10.0f;
  p = put_i(p, r.newnum, 5);
  p = put_i(p, r.row, 5);
  p = put_i(p, r.col, 5);
  p = put_f(p, r.da, 10, wide ? 0 : 3);
  p = put_f(p, r.bankfull, 10, wide ? 2 : 5);
  p = put_f(p, r.slope, 10, 7);
  p = put_f(p, r.elv, 7, 1);
  p = put_i(p, r.rivclass, 5);
  p = put_i(p, r.contours, 5);
  p = put_i(p, r.channels, 5);
  p = put_i(p, r.newnext, 5);
  p = put_i(p, r.ireach, 5);
  return put_fractions(p, r.fractions);
}

void write_listings(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  // Tested before this function writes anything or changes the store.
  if (st.classes.ntype > kMaxListedClasses) stop_on_too_many_classes(io, st);
  const Window w = output_window(st.geometry);
  // The slopes are computed and checked ahead of the headers, so a slope that is not finite stops
  // the run before a listing is begun.
  internal_slopes(st);
  check_internal_slopes(io, st);

  write_new_header_start(run);
  // First line of the old format: twelve whole numbers in fields of 5 characters. The tenth and
  // eleventh are half the row and column counts, rounded down, so 25 rows give 12.
  io.write(
      kOld, fmt<"(12I5)">(),
      {st.network.na_new, st.geometry.ycount, st.geometry.xcount, 0, 0, 0, st.geometry.cell_count,
       0, 0, st.geometry.ycount / 2, st.geometry.xcount / 2, grids_in_basin(st.network)});
  write_new_header_end(io, st);
  write_old_header(run);

  io.print(kNew, {"The ranks of each grid: highest = 1"});
  if (st.switches.iopt == 2) io.pause("14");
  io.print(kNew, {"   n, next, row, col,   da,    bankfull, cha_slope,",
                  "     elv, ch_lenth,iak,int_slope,chnl,reach,frac,imperv", " classes 1 -",
                  st.classes.ntype});

  io.print(kConsole, {"na,naa/", st.network.na, st.network.naa});
  // Has to come before the rows, which read the class fractions. It covers the cells of the output
  // window.
  merge_reach_classes(st, w);
  report_bad_receivers(io, st);
  write_element_rows(io, st);
  io.close(kNew);
  io.close(kOld);

  io.print(kConsole, {"2nd time"});
  report_crop_counts(io, st.geometry);
  io.print(kConsole, {});
}

}  // namespace wpp
