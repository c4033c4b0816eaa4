#include "builder/listings.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builder/cell_geometry.hpp"
#include "builder/crop.hpp"
#include "builder/output_window.hpp"
#include "common/convert.hpp"
#include "common/format.hpp"
#include "common/units.hpp"
#include "common/stop.hpp"

namespace wpp {

void internal_slopes(Store& st) {
  const float per_al = 1.0f / st.al;
  const float scale = st.cintv * per_al;
  for (int n = 1; n <= st.na; ++n)
    st.int_slope(n) = scale * (static_cast<float>(st.contours(st.row(n), st.col(n))) + 0.0001f);
}

void merge_reach_classes(Store& st, const Window& w) {
  const int coupled = st.ntype - 1, water = st.ntype;
  for (int i = w.first_row; i <= w.last_row; ++i) {
    for (int j = w.first_col; j <= w.last_col; ++j) {
      if (st.ireach(i, j) < 1) continue;
      st.classfrac(i, j, water) += st.classfrac(i, j, coupled);
      st.classfrac(i, j, coupled) = 0.0f;
    }
  }
}

namespace {

constexpr int kNew = kUnitNewFormatShd;
constexpr int kOld = kUnitOldFormatShd;

bool geographic(const Store& st) { return st.coordsys == "LATLONG"; }

void stop_on_too_many_classes(Io& io, const Store& st) {
  io.print(kConsole, {"Number of land cover classes (without the impervious class) =", st.ntype});
  io.print(kConsole, {"new_format.shd and old_format.shd hold at most", kMaxListedClasses});
  io.print(kConsole, {});
  stop("Program aborted in wpp: more than 97 land cover classes for the .shd listings");
}

void write_new_header_start(Run& run) {
  Io& io = run.io;
  const Store& st = run.st;
  static const Format& comment = format_of("(A1, A79)");
  static const Format& hash = format_of("(\"#\", A80)");
  static const Format& created = format_of(
      "(\":Created     :      \", 2(A2, \":\"), A2, 2X, A2, \"-\", A2, \"-\", A4)");
  const int comments =
      std::min(st.ncomment, static_cast<int>(run.hdr.hdrcomments.size()) - 1);
  for (int k = 1; k <= comments; ++k)
    io.write(kNew, comment, {"#", run.hdr.hdrcomments[static_cast<std::size_t>(k)]});
  io.write(kNew, hash, {});
  const DateTime now = io.now();
  const std::string_view d = now.date, t = now.time;
  io.write(kNew, created,
           {t.substr(0, 2), t.substr(2, 2), t.substr(4, 2), d.substr(6, 2), d.substr(4, 2),
            d.substr(0, 4)});
  io.write(kNew, "(\":InputFileName      \", A30)", {run.ans.mapfile.first(30)});
  io.write(kNew, hash, {});
  io.write(kNew, "(\":CoordSys           \", A10)", {st.coordsys});
  // the datum label is one character longer than the others: files written by earlier
  // versions have it
  if (geographic(st) || st.coordsys == "UTM")
    io.write(kNew, "(\":datum1              \", A10)", {st.datum1});
  if (st.coordsys == "UTM") io.write(kNew, "(\":Zone               \", A10)", {st.zone});
  io.write(kNew, hash, {});
  const WindowOrigin origin = window_origin(st);
  const bool geo = geographic(st);
  io.write(kNew, geo ? "(\":xOrigin            \", F12.5)" : "(\":xOrigin            \", F12.3)",
           {origin.x});
  io.write(kNew, geo ? "(\":yOrigin            \", F12.5)" : "(\":yOrigin            \", F12.3)",
           {origin.y});
  io.write(kNew, hash, {});
  for (int unit : {kNew, kConsole}) {
    io.write(unit, "(\":xCount             \", I12)", {st.xcount});
    io.write(unit, "(\":yCount             \", I12)", {st.ycount});
  }
  io.write(kNew, geo ? "(\":xDelta             \", F12.5)" : "(\":xDelta             \", F12.3)",
           {st.xdelta});
  io.write(kNew, geo ? "(\":yDelta             \", F12.5)" : "(\":yDelta             \", F12.3)",
           {st.ydelta});
  io.write(kNew, hash, {});
  io.write(kNew, "(\":NominalGridSize_AL \", F12.3)", {st.al});
  io.write(kNew, "(\":ContourInterval    \", F12.3)", {st.cintv});
  io.write(kNew, "(\":ImperviousArea     \", F12.3)", {st.aimpr});
  io.write(kNew, "(\":ClassCount         \", I12)", {st.ntype});
  io.write(kNew, "(\":NumRiverClasses    \", I12)", {st.nrvr});
  io.write(kNew, "(\":ElevConversion     \", F12.3)", {st.elvconv});
  io.write(kNew, "(\"#          \")", {});
}

void write_new_header_end(Io& io, const Store& st) {
  io.write(kNew, "(\":TotalNumOfGrids    \", I12)", {st.na_new});
  io.write(kNew, "(\":numGridsInBasin    \", I12)", {grids_in_basin(st)});
  io.write(kNew, "(\":DebugGridNo        \", I12)", {std::min(st.na / 2, st.na_new / 2)});
  io.write(kNew, "(\"#                   \")", {});
  io.write(kNew, "(\":endHeader          \")", {});
}

// Line 3 of old_format.shd for a geographic map: the legacy extent (in minutes) moved
// by the cropped margins, as degrees and minutes.
void write_geographic_extent(Io& io, Store& st) {
  const bool cropped =
      st.crop_south >= 1 || st.crop_north >= 1 || st.crop_west >= 1 || st.crop_east >= 1;
  if (cropped) {
    io.print(kConsole, {" Old extent of the grid in minutes:"});
    io.print(kConsole, {st.iymin, st.iymax, st.jxmin, st.jxmax});
  }
  st.iymin += to_integer(static_cast<float>(st.crop_south) * st.ydelta);
  st.iymax -= to_integer(st.ydelta * static_cast<float>(st.crop_north));
  st.jxmin += to_integer(static_cast<float>(st.crop_west) * st.xdelta);
  st.jxmax -= to_integer(st.xdelta * static_cast<float>(st.crop_east));
  if (cropped) {
    io.print(kConsole, {" New extent of the grid in minutes:"});
    io.print(kConsole, {st.iymin, st.iymax, st.jxmin, st.jxmax});
  }
  struct DegMin {
    std::int32_t deg, min;
  };
  auto split = [](std::int32_t v) {
    const std::int32_t deg = to_integer(static_cast<float>(v) * 0.016666668f);
    return DegMin{deg, v - to_integer(static_cast<float>(deg) * 60.0f)};
  };
  const DegMin s = split(st.iymin), n = split(st.iymax), w = split(st.jxmin), e = split(st.jxmax);
  if (cropped) {
    io.print(kConsole, {" New extent of the grid in degrees & minutes:"});
    io.print(kConsole, {s.deg, s.min, n.deg, n.min});
    io.print(kConsole, {w.deg, w.min, e.deg, e.min});
    io.print(kConsole, {" x interval =", st.xdelta, "y interval =", st.ydelta});
    io.print(kConsole, {});
  }
  io.write(kOld, "(12I5, 2F5.1)",
           {-1, -1, -1, -1, s.deg, s.min, n.deg, n.min, w.deg, w.min, e.deg, e.min, st.ydelta,
            st.xdelta});
}

void write_old_header(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  io.write(kOld, "(F10.0, F5.1, 2I5, \"     map file used =  \", A30)",
           {st.al, st.cintv, st.nrvr, st.ntype, run.ans.mapfile.first(30)});
  if (st.iopt == 2) io.pause("12");
  if (projected(st)) {
    io.write(kOld, "(4I5)",
             {st.iymin + st.crop_south, st.iymax - st.crop_north, st.jxmin + st.crop_west,
              st.jxmax - st.crop_east});
  } else {
    write_geographic_extent(io, st);
  }
  if (st.iopt == 2) io.pause("13");
  io.write(kOld, "(2I5, \"             # rows & columns resp.\")", {st.ycount, st.xcount});
}

void report_bad_receivers(Io& io, const Store& st) {
  for (int n = 1; n <= st.naa; ++n) {
    if (st.newnext(n) >= 1) continue;
    io.print(kConsole, {"For original rank =", n});
    io.print(kConsole, {"The new rank =", st.newnum(n)});
    io.print(kConsole, {"& the new next rank =", st.newnext(n)});
    io.print(kConsole, {"the new next rank can not be =< 0"});
  }
}

void write_element_rows(Io& io, Store& st) {
  // drainage areas above 10 km2 take the wide fields, the others the narrow ones
  static const Format& new_wide = format_of(
      "(4I5, F10.0, F10.2, F10.7, F10.3, F7.0, I5, F10.5, 2I5, 3X, 99F5.2)");
  static const Format& new_narrow = format_of(
      "(4I5, F10.3, F10.5, F10.7, F10.3, F7.0, I5, F10.5, 2I5, 3X, 99F5.2)");
  static const Format& old_wide = format_of("(3I5, F10.0, F10.2, F10.7, F7.1, 5I5, 99F5.2)");
  static const Format& old_narrow = format_of("(3I5, F10.3, F10.5, F10.7, F7.1, 5I5, 99F5.2)");
  // basin fraction, impervious fraction, classes 1..ntype
  std::vector<float> fractions(static_cast<std::size_t>(st.ntype) + 2);
  const std::span<const float> fr(fractions);
  const std::int32_t outlet = st.lastgrid(1);
  for (int n = 1; n <= st.na; ++n) {
    const int i = st.row(n), j = st.col(n);
    if (n > st.naa) st.newnext(n) = 0;
    // the outlet of the first entry of the outlet list, with or without inlets
    if (n == outlet) st.da(i, j) = 0.0f;
    if (st.rank(i, j) < 1) continue;
    fractions[0] = st.frac_2d(i, j) / st.cellarea(i, j);
    fractions[1] = st.classfrac(i, j, st.ntype + 1);
    for (int k = 1; k <= st.ntype; ++k) fractions[static_cast<std::size_t>(k) + 1] = st.classfrac(i, j, k);
    const float da = st.da(i, j);
    const bool wide = da > 10.0f;
    const std::int32_t wi = i - st.crop_south, wj = j - st.crop_west;
    io.write(kNew, wide ? new_wide : new_narrow,
             {st.newnum(n), st.newnext(n), wi, wj, da, st.bankfull(i, j), st.ChnlSlope(i, j),
              st.elv(i, j), st.ChnlLength(i, j), st.rivclass(i, j), st.int_slope(n),
              st.channels(i, j), st.ireach(i, j), fr});
    io.write(kOld, wide ? old_wide : old_narrow,
             {st.newnum(n), wi, wj, da, st.bankfull(i, j), st.ChnlSlope(i, j), st.elv(i, j),
              st.rivclass(i, j), st.contours(i, j), st.channels(i, j), st.newnext(n),
              st.ireach(i, j), fr});
  }
}

}  // namespace

void write_listings(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  if (st.ntype > kMaxListedClasses) stop_on_too_many_classes(io, st);
  const Window w = output_window(st);

  write_new_header_start(run);
  io.write(kOld, "(12I5)",
           {st.na_new, st.ycount, st.xcount, 0, 0, 0, st.cell_count, 0, 0, st.ycount / 2,
            st.xcount / 2, grids_in_basin(st)});
  write_new_header_end(io, st);
  write_old_header(run);

  io.print(kNew, {"The ranks of each grid: highest = 1"});
  if (st.iopt == 2) io.pause("14");
  io.print(kNew, {"   n, next, row, col,   da,    bankfull, cha_slope,",
                  "     elv, ch_lenth,iak,int_slope,chnl,reach,frac,imperv", " classes 1 -",
                  st.ntype});

  internal_slopes(st);
  io.print(kConsole, {"na,naa/", st.na, st.naa});
  merge_reach_classes(st, w);
  report_bad_receivers(io, st);
  write_element_rows(io, st);
  io.close(kNew);
  io.close(kOld);

  io.print(kConsole, {"2nd time"});
  report_crop_counts(io, st);
  io.print(kConsole, {});
}

}  // namespace wpp
