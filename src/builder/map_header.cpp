#include "builder/map_header.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "builder/basin_r2c_header.hpp"
#include "builder/map_blocks.hpp"
#include "common/header_checks.hpp"
#include "common/projection.hpp"
#include "common/stop.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {
namespace {

// Map line k read under (A1, A79): the first character, and the 79 that follow into
// a 40-character entry, which keeps the rightmost 40 of them (map columns 41 to 80).
int read_map_line(Io& io, Text& first, Text& entry) {
  static const Format& line = format_of("(A1, A79)");
  int ios = 0;
  io.read_fmt(kUnitMap, line, {first, entry}, &ios);
  return ios;
}

void read_comment_lines(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  std::vector<Text>& entries = run.hdr.hdrcomments;
  static const Format& echo = format_of("(A1, A79)");
  Text first(1);
  read_map_line(io, first, entries.at(1));  // an empty file shows itself at the header
  st.map.map_mode = layout_of(first[0]);
  if (!keyword_layout(st.map)) {
    st.map.ncomment = 0;
    io.rewind(kUnitMap);
    return;
  }
  io.print(kConsole, {});
  io.print(kConsole, {"Ensim compatible free format map file expected"});
  io.print(kConsole, {});
  int k = 1;
  while (first[0] == '#') {
    if (k + 1 >= static_cast<int>(entries.size())) {
      // line k + 1 has no entry left to go into
      io.print(kConsole,
               {"The map file begins with more than", kHeaderComments - 1, "comment lines (#)"});
      io.print(kConsole, {"Please remove some of them from the map file"});
      io.print(kConsole, {});
      stop("Program aborted: more than 999 comment lines in the map file");
    }
    ++k;
    Text& entry = entries[static_cast<std::size_t>(k)];
    int ios = read_map_line(io, first, entry);
    io.write(kUnitInfo, echo, {first, entry});
    io.write(kConsole, echo, {first, entry});
    if (ios != 0) {
      io.print(kConsole, {"error on line ", k, " of file", run.ans.mapfile});
      io.print(kConsole, {"Please update WPP.EXE"});
      io.print(kConsole, {});
      stop("Program aborted in WPP @ 237");
    }
  }
  st.map.ncomment = k - 1;
  io.rewind(kUnitMap);
}

// The numeric header values as the map file gives them, for the messages of the
// checks: a value is shown as it was written, never after a conversion.
struct HeaderTexts {
  HeaderValue xorigin{":xOrigin", {}}, yorigin{":yOrigin", {}};
  HeaderValue xcount{":xCount", {}}, ycount{":yCount", {}};
  HeaderValue xdelta{":xDelta", {}}, ydelta{":yDelta", {}};
  HeaderValue cintv{":contourInterval", {}}, aimpr{":imperviousArea", {}};
  HeaderValue classcount{":classCount", {}}, elvconv{":elevConversion", {}};
};

// Keyword lines: a keyword matches when the line begins with it exactly (case
// counts), so any text may follow it (":ZoneNumber", ":DatumName"). The line's first
// free-form value is the keyword itself, the second the value.
HeaderTexts read_keywords(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  HeaderTexts texts;
  struct Keyword {
    std::string_view keyword;
    Target target;
    HeaderValue* text;  // where the value's text goes, for a number
  };
  const Keyword keywords[] = {
      {":Projection", st.geometry.coordsys, nullptr},
      {":CoordSys", st.geometry.coordsys, nullptr},
      {":Ellipsoid", st.geometry.datum1, nullptr},
      {":Datum", st.geometry.datum1, nullptr},
      {":Zone", st.geometry.zone, nullptr},
      {":xOrigin", st.geometry.xorigin, &texts.xorigin},
      {":yOrigin", st.geometry.yorigin, &texts.yorigin},
      {":xCount", st.geometry.xcount, &texts.xcount},
      {":yCount", st.geometry.ycount, &texts.ycount},
      {":xDelta", st.geometry.xdelta, &texts.xdelta},
      {":yDelta", st.geometry.ydelta, &texts.ydelta},
      {":contourInterval", st.map.cintv, &texts.cintv},
      {":imperviousArea", st.map.aimpr, &texts.aimpr},
      {":classCount", st.map.classcount, &texts.classcount},
      {":elevConversion", st.map.elvconv, &texts.elvconv},
      // the spellings of the header that a legacy map's converted copy carries, so
      // that the copy can be read back
      {":datum1", st.geometry.datum1, nullptr},
      {":ContourInterval", st.map.cintv, &texts.cintv},
      {":ImperviousArea", st.map.aimpr, &texts.aimpr},
      {":ClassCount", st.map.classcount, &texts.classcount},
      {":ElevConversion", st.map.elvconv, &texts.elvconv},
  };
  static const Format& a80 = format_of("(A80)");
  Text line(80);
  Text key(50);
  Text value(50);
  for (int lineno = 1;; ++lineno) {
    io.read_fmt(kUnitMap, a80, {line}, nullptr, "the keyword header of the map file");
    if (line.starts_with(":EndHeader")) line = ":endHeader";
    for (const Keyword& k : keywords) {
      if (!line.starts_with(k.keyword)) continue;
      const Target vars[] = {key, k.target};
      std::string refused;
      int status = read_list_text(line, std::span<const Target>(vars), &refused);
      if (status != 0)
        io.fail(kUnitMap, status,
                "the value of " + std::string(k.keyword) + " on line " + std::to_string(lineno) +
                    " of the map file",
                refused);
      if (k.text) {
        value = "";
        read_list_text(line, {key, value});
        *k.text = {k.keyword, std::string(value.trimmed())};
      }
    }
    if (line.starts_with(":endHeader")) return texts;
  }
}

// The edges of the grid are numbers, so that every cell has finite coordinates; those of
// a map whose cell geometry is geographic lie on the globe. The watershed file gives the
// corner and the cell sizes of a projected map as the map does, and must hold them; the
// narrower fields of the template new.pdl do not decide (a basin in Web Mercator
// coordinates has corners they cannot hold), the check of the outputs names them.
void check_grid_edges(Run& run, const HeaderTexts& t) {
  Io& io = run.io;
  const Geometry& g = run.st.geometry;
  const std::string_view map = run.ans.mapfile.trimmed();
  const GridAxis x{g.xorigin, t.xorigin, g.xcount,  ":xCount",
                   g.xdelta,  t.xdelta,  "western", "eastern"};
  const GridAxis y{g.yorigin, t.yorigin, g.ycount,   ":yCount",
                   g.ydelta,  t.ydelta,  "southern", "northern"};
  check_far_edge(io, map, x);
  check_far_edge(io, map, y);
  if (projected(g.projection)) {
    const auto fits = [&](float v, const HeaderValue& h, RealField f, std::string_view where) {
      check_fits_field(io, map, v, h, f.w, f.d, where);
    };
    fits(g.xorigin, t.xorigin, kCornerField, "the :xOrigin field of new_shd.r2c");
    fits(g.yorigin, t.yorigin, kCornerField, "the :yOrigin field of new_shd.r2c");
    fits(g.xdelta, t.xdelta, kCellSizeField, "the :xDelta field of new_shd.r2c");
    fits(g.ydelta, t.ydelta, kCellSizeField, "the :yDelta field of new_shd.r2c");
    return;
  }
  const std::string name(g.coordsys.trimmed());
  const std::string why =
      g.projection == Projection::latlong
          ? "a " + name + " map gives its origin and cell sizes in degrees"
          : "the cell sizes of a " + name +
                " map are computed in degrees (only UTM and CARTESIAN maps are in metres)";
  check_edges_within(io, map, y, -90.0f, 90.0f, "degrees of latitude", why);
  check_edges_within(io, map, x, -360.0f, 360.0f, "degrees of longitude", why);
}

// The header values that size, place or scale the grids, checked before anything is
// created from them.
void check_header_values(Run& run, const HeaderTexts& t) {
  Io& io = run.io;
  const Store& st = run.st;
  const std::string_view map = run.ans.mapfile.trimmed();
  const std::uint64_t size = file_size_of(map);
  // the elevation, fraction and direction blocks: at least one byte per cell each
  check_grid_counts(io, map, st.geometry.xcount, t.xcount, st.geometry.ycount, t.ycount, size, 3);
  check_cell_size(io, map, st.geometry.xdelta, t.xdelta);
  check_cell_size(io, map, st.geometry.ydelta, t.ydelta);
  check_finite(io, map, st.geometry.xorigin, t.xorigin);
  check_finite(io, map, st.geometry.yorigin, t.yorigin);
  check_finite(io, map, st.map.cintv, t.cintv);
  check_finite(io, map, st.map.aimpr, t.aimpr);
  check_finite(io, map, st.map.classcount, t.classcount);
  check_grid_edges(run, t);
  // the watershed file gives it as the map does
  check_fits_field(io, map, st.map.cintv, t.cintv, kContourIntervalField.w, kContourIntervalField.d,
                   "the :ContourInterval field of new_shd.r2c");
  // 0 stands for 1.0
  check_not_negative(io, map, st.map.elvconv, t.elvconv);
  // the class blocks follow the first three, one per class
  if (st.map.classcount >= 3.0f) {
    const std::uint64_t cells = static_cast<std::uint64_t>(st.geometry.xcount) *
                                static_cast<std::uint64_t>(st.geometry.ycount);
    const double blocks = 3.0 + std::floor(static_cast<double>(st.map.classcount));
    if (static_cast<double>(cells) * blocks > static_cast<double>(size))
      stop_on_header_value(io, map, t.classcount,
                           "the file (" + std::to_string(size) +
                               " bytes) cannot hold so many class blocks of " +
                               std::to_string(st.geometry.xcount) + " x " +
                               std::to_string(st.geometry.ycount) + " cells");
  }
}

void test_projection(Run& run) {
  Io& io = run.io;
  Text& coordsys = run.st.geometry.coordsys;
  if (fold_projection(coordsys, kMapProjection) != Projection::unknown) {
    run.st.geometry.projection = map_projection_of(coordsys);
    return;
  }
  io.print(kConsole, {" Valid format"});
  io.print(kConsole, {"(UTM, CARTESIAN, LatLong or LATLONG) not found"});
  io.print(kConsole, {"format found is ***", coordsys, "***"});
  io.print(kConsole, {});
  io.print(kConsole, {"If wrong, please assign a Projection (coordsys)"});
  io.print(kConsole, {"in Green Kenue"});
  io.print(kConsole, {});
  stop("Program aborted @ 407");
}

void echo_header(Io& io, const Store& st) {
  io.print(kConsole, {"projection=", st.geometry.coordsys});
  io.print(kConsole, {"datum1=", st.geometry.datum1});
  io.print(kConsole, {"zone=", st.geometry.zone});
  io.print(kConsole, {"xorigin=", st.geometry.xorigin});
  io.print(kConsole, {"yorigin=", st.geometry.yorigin});
  io.print(kConsole, {"xcount=", st.geometry.xcount});
  io.print(kConsole, {"ycount=", st.geometry.ycount});
  io.print(kConsole, {"xdelta=", st.geometry.xdelta});
  io.print(kConsole, {"ydelta=", st.geometry.ydelta});
  io.print(kConsole, {"cintv=", st.map.cintv});
  io.print(kConsole, {"aimpr=", st.map.aimpr});
  io.print(kConsole, {"antype=", st.map.classcount});
  io.print(kConsole, {"elvconv=", st.map.elvconv});
}

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void derive_run_values(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  st.classes.ntype = saturate(std::int64_t{to_integer(st.map.classcount)} - 1);
  run.ans.split = run.ans.split * 0.01f;
  // NaN lies inside no range
  if (!(run.ans.split >= 0.0f && run.ans.split <= 1.0f)) {
    io.print(kConsole, {"value for split is outside acceptable range"});
    io.print(kConsole, {});
    stop("Program aborted @ 483");
  }
  io.print(kConsole, {"Number of classes now includes the impervious class"});
  io.print(kConsole,
           {"Number of classes stipulated = ", saturate(std::int64_t{st.classes.ntype} + 1)});
  io.print(kConsole, {"Is this correct?"});
  io.print(kConsole, {});
  io.pause(" Hit enter to continue");
}

// The header of a legacy-layout map in the keyword form, as the first part of its
// converted copy new_format.map.
void write_converted_header(Run& run) {
  Io& io = run.io;
  const Store& st = run.st;
  const int u = kUnitLegacyMapCopy;
  const bool latlong = st.geometry.projection == Projection::latlong;
  const Format& comment = fmt<"(\"#\", A80)">();
  io.write(u, comment, {});
  io.write(u, fmt<"(\":CoordSys           \", A10)">(), {st.geometry.coordsys});
  // the datum label is one character longer than the others: converted maps of
  // earlier versions have it so
  if (st.geometry.projection == Projection::utm) {
    io.write(u, fmt<"(\":datum1              \", A10)">(), {st.geometry.datum1});
    io.write(u, fmt<"(\":Zone               \", A10)">(), {st.geometry.zone});
  } else if (latlong) {
    io.write(u, fmt<"(\":datum1              \", A10)">(), {st.geometry.datum1});
  }
  io.write(u, comment, {});
  const Format& origin_x = latlong ? fmt<"(\":xOrigin            \", F12.5)">()
                                   : fmt<"(\":xOrigin            \", F12.3)">();
  const Format& origin_y = latlong ? fmt<"(\":yOrigin            \", F12.5)">()
                                   : fmt<"(\":yOrigin            \", F12.3)">();
  io.write(u, origin_x, {st.geometry.xorigin});
  io.write(u, origin_y, {st.geometry.yorigin});
  io.write(u, comment, {});
  io.write(u, fmt<"(\":xCount             \", I12)">(), {st.geometry.xcount});
  io.write(u, fmt<"(\":yCount             \", I12)">(), {st.geometry.ycount});
  if (latlong) {
    // legacy geographic maps give their cell sizes in minutes of arc
    const float per_minute = 1.0f / 60.0f;
    io.write(u, fmt<"(\":xDelta             \", F12.5)">(), {st.geometry.xdelta * per_minute});
    io.write(u, fmt<"(\":yDelta             \", F12.5)">(), {st.geometry.ydelta * per_minute});
  } else {
    io.write(u, fmt<"(\":xDelta             \", F12.3)">(), {st.geometry.xdelta});
    io.write(u, fmt<"(\":yDelta             \", F12.3)">(), {st.geometry.ydelta});
  }
  io.write(u, comment, {});
  io.write(u, fmt<"(\":ContourInterval    \", F12.3)">(), {st.map.cintv});
  io.write(u, fmt<"(\":ImperviousArea     \", F12.3)">(), {st.map.aimpr});
  // the count as the map gives it, so that the copy describes itself
  io.write(u, fmt<"(\":ClassCount         \", I12)">(), {to_integer(st.map.classcount)});
  io.write(u, fmt<"(\":ElevConversion     \", F12.3)">(), {st.map.elvconv});
  io.write(u, fmt<"(\"#            \", 2A30)">(),
           {"          File converted from ", run.ans.mapfile.first(30)});
  io.write(u, fmt<"(\":endHeader          \")">(), {});
}

}  // namespace

void read_map_header(Run& run) {
  read_comment_lines(run);
  const HeaderTexts texts = read_keywords(run);
  test_projection(run);
  echo_header(run.io, run.st);
  check_header_values(run, texts);
  derive_run_values(run);
  if (!keyword_layout(run.st.map)) write_converted_header(run);
}

void require_land_cover_classes(Run& run) {
  // tested on the count as given: NaN is no count, and a count beyond the INTEGER
  // range must not wrap round to a negative one
  const float given = run.st.map.classcount;
  if (std::isfinite(given) && given >= 3.0f) return;
  Io& io = run.io;
  const std::string shown = as_given(given);
  io.print(kConsole, {"Number of land cover classes in the map file = " + shown});
  io.print(kConsole, {"At least 3 classes are needed: the last three classes"});
  io.print(kConsole, {"are wetland, water and impervious (in this order)"});
  io.print(kConsole, {"Please fix :classCount and the class blocks of the map file"});
  io.print(kConsole, {});
  stop(
      "Program aborted: the map file needs at least 3 land cover classes (:classCount), it gives " +
      shown);
}

}  // namespace wpp
