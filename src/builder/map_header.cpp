#include "builder/map_header.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "builder/map_blocks.hpp"
#include "common/stop.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {
namespace {

void open_map_file(Run& run) {
  Io& io = run.io;
  const Text& mapfile = run.ans.mapfile;
  if (!Io::exists(mapfile)) {
    io.print(kConsole, {"file ", mapfile.first(40), " not found"});
    io.print(kConsole, {});
    stop("Program aborted in wpp.exe @ 324");
  }
  int ios = 0;
  io.open(kUnitMap, mapfile, OpenStatus::old_file, &ios);
  if (ios == 0) return;
  io.print(kConsole, {" Unable to open the file ", mapfile});
  io.print(kConsole, {" Are you in the proper directory?"});
  io.print(kConsole, {" Did you enter the proper map file name?"});
  io.print(kConsole, {" Does the file you named exist?"});
  io.print(kConsole, {});
  stop(" Program aborted");
}

// A file whose lines end in a carriage return alone (the line end of old Macintosh
// systems) is one long record to the reader: its first line holds a carriage return.
void refuse_cr_only_lines(Run& run) {
  Io& io = run.io;
  std::string first;
  int ios = 0;
  io.read_record(kUnitMap, first, &ios);
  io.rewind(kUnitMap);
  if (ios != 0 || first.find('\r') == std::string::npos) return;
  const std::string name = io.name_of(kUnitMap);
  io.print(kConsole, {"The lines of " + name + " end in a carriage return alone"});
  io.print(kConsole, {"(the line end of old Macintosh systems), which this program does not read."});
  io.print(kConsole, {"Please save the map file with line feed or carriage return and line feed"});
  io.print(kConsole, {"line ends and run again"});
  io.print(kConsole, {});
  stop("Program aborted: the lines of the map file " + name + " end in a carriage return alone");
}

void open_parameter_file(Run& run) {
  Io& io = run.io;
  const Text& par = run.st.fln_slot(kSlotParameterFile);
  // "na", "none" ...: no channel-parameter grid wanted
  if (par[0] == 'n') {
    io.print(kConsole, {"wshd_par.r2c not wanted for flowpath"});
    run.st.parflag = 'n';
    return;
  }
  int ios = 0;
  io.open(kUnitParameters, par, OpenStatus::old_file, &ios);
  run.st.parflag = 'y';
  if (ios == 0) return;
  static const Format& warning = format_of(
      "(\" Warning: Error opening or reading fln:\", A30, /,"
      " \" Probable cause: missing basin/wshd.par input file\")");
  io.print(kConsole, {"Problems on unit 32"});
  io.write(kConsole, warning, {par});
  // the info file is not open yet: these two records land in the fallback stream
  io.write(kUnitFallback, warning, {par});
  io.print(kConsole, {"iostat code =", ios});
  stop("program aborted in wpp @ 139");
}

// Removes an output of earlier versions that this one replaces.
void delete_old_output(Io& io, int unit, const char* name, std::string_view line1,
                       std::string_view line2) {
  if (!Io::exists(name)) return;
  int ios = 0;
  io.open(unit, name, OpenStatus::old_file, &ios);
  if (ios == 0) io.close(unit, /*delete_file=*/true);
  io.print(kConsole, {line1});
  io.print(kConsole, {line2});
  io.print(kConsole, {});
  io.pause("hit enter to continue");
}

void open_listing(Io& io, int unit, const char* name, std::string_view problem) {
  int ios = 0;
  io.open(unit, name, OpenStatus::unknown, &ios, kWrapListing);
  if (ios == 0) return;
  io.print(kConsole, {problem});
  io.print(kConsole, {" Possible cause: file open or read only"});
  io.print(kConsole, {});
  stop(" Program WPP aborted");
}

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
  st.map_mode = first[0];
  if (!keyword_layout(st)) {
    st.ncomment = 0;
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
      io.print(kConsole, {"The map file begins with more than", kHeaderComments - 1,
                          "comment lines (#)"});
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
  st.ncomment = k - 1;
  io.rewind(kUnitMap);
}

// Keyword lines: a keyword matches when the line begins with it exactly (case
// counts), so any text may follow it (":ZoneNumber", ":DatumName"). The line's first
// free-form value is the keyword itself, the second the value.
void read_keywords(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  const std::pair<std::string_view, Target> keywords[] = {
      {":Projection", st.coordsys},      {":CoordSys", st.coordsys},
      {":Ellipsoid", st.datum1},         {":Datum", st.datum1},
      {":Zone", st.zone},                {":xOrigin", st.xorigin},
      {":yOrigin", st.yorigin},          {":xCount", st.xcount},
      {":yCount", st.ycount},            {":xDelta", st.xdelta},
      {":yDelta", st.ydelta},            {":contourInterval", st.cintv},
      {":imperviousArea", st.aimpr},     {":classCount", st.classcount},
      {":elevConversion", st.elvconv},
  };
  static const Format& a80 = format_of("(A80)");
  Text line(80);
  Text key(50);
  for (int lineno = 1;; ++lineno) {
    io.read_fmt(kUnitMap, a80, {line}, nullptr, "the keyword header of the map file");
    if (line.starts_with(":EndHeader")) line = ":endHeader";
    for (const auto& [keyword, target] : keywords) {
      if (!line.starts_with(keyword)) continue;
      int status = read_list_text(line, {key, target});
      if (status != 0)
        io.fail(kUnitMap, status,
                "the value of " + std::string(keyword) + " on line " + std::to_string(lineno) +
                    " of the map file");
    }
    if (line.starts_with(":endHeader")) return;
  }
}

void test_projection(Run& run) {
  Io& io = run.io;
  Text& coordsys = run.st.coordsys;
  if (coordsys == "LatLong") coordsys = "LATLONG";
  if (coordsys == "Cartesian") coordsys = "CARTESIAN";
  for (std::string_view accepted : {"UTM", "CARTESIAN", "LATLONG", "LatLong"})
    if (coordsys.starts_with(accepted)) return;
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
  io.print(kConsole, {"projection=", st.coordsys});
  io.print(kConsole, {"datum1=", st.datum1});
  io.print(kConsole, {"zone=", st.zone});
  io.print(kConsole, {"xorigin=", st.xorigin});
  io.print(kConsole, {"yorigin=", st.yorigin});
  io.print(kConsole, {"xcount=", st.xcount});
  io.print(kConsole, {"ycount=", st.ycount});
  io.print(kConsole, {"xdelta=", st.xdelta});
  io.print(kConsole, {"ydelta=", st.ydelta});
  io.print(kConsole, {"cintv=", st.cintv});
  io.print(kConsole, {"aimpr=", st.aimpr});
  io.print(kConsole, {"antype=", st.classcount});
  io.print(kConsole, {"elvconv=", st.elvconv});
}

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void derive_run_values(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  st.ntype = saturate(std::int64_t{to_integer(st.classcount)} - 1);
  run.ans.split = run.ans.split * 0.01f;
  if (run.ans.split > 1.0f || run.ans.split < 0.0f) {
    io.print(kConsole, {"value for split is outside acceptable range"});
    io.print(kConsole, {});
    stop("Program aborted @ 483");
  }
  io.print(kConsole, {"Number of classes now includes the impervious class"});
  io.print(kConsole, {"Number of classes stipulated = ", saturate(std::int64_t{st.ntype} + 1)});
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
  const bool latlong = st.coordsys == "LATLONG";
  const Format& comment = format_of("(\"#\", A80)");
  io.write(u, comment, {});
  io.write(u, "(\":CoordSys           \", A10)", {st.coordsys});
  // the datum label is one character longer than the others: converted maps of
  // earlier versions have it so
  if (st.coordsys == "UTM") {
    io.write(u, "(\":datum1              \", A10)", {st.datum1});
    io.write(u, "(\":Zone               \", A10)", {st.zone});
  } else if (latlong) {
    io.write(u, "(\":datum1              \", A10)", {st.datum1});
  }
  io.write(u, comment, {});
  const char* origin_x = latlong ? "(\":xOrigin            \", F12.5)" : "(\":xOrigin            \", F12.3)";
  const char* origin_y = latlong ? "(\":yOrigin            \", F12.5)" : "(\":yOrigin            \", F12.3)";
  io.write(u, origin_x, {st.xorigin});
  io.write(u, origin_y, {st.yorigin});
  io.write(u, comment, {});
  io.write(u, "(\":xCount             \", I12)", {st.xcount});
  io.write(u, "(\":yCount             \", I12)", {st.ycount});
  if (latlong) {
    // legacy geographic maps give their cell sizes in minutes of arc
    const float per_minute = 1.0f / 60.0f;
    io.write(u, "(\":xDelta             \", F12.5)", {st.xdelta * per_minute});
    io.write(u, "(\":yDelta             \", F12.5)", {st.ydelta * per_minute});
  } else {
    io.write(u, "(\":xDelta             \", F12.3)", {st.xdelta});
    io.write(u, "(\":yDelta             \", F12.3)", {st.ydelta});
  }
  io.write(u, comment, {});
  io.write(u, "(\":ContourInterval    \", F12.3)", {st.cintv});
  io.write(u, "(\":ImperviousArea     \", F12.3)", {st.aimpr});
  // legacy maps count the classes without the impervious class
  io.write(u, "(\":ClassCount         \", I12)",
           {saturate(std::int64_t{to_integer(st.classcount)} + 1)});
  io.write(u, "(\":ElevConversion     \", F12.3)", {st.elvconv});
  io.write(u, "(\"#            \", 2A30)",
           {"          File converted from ", run.ans.mapfile.first(30)});
  io.write(u, "(\":endHeader          \")", {});
}

}  // namespace

void open_run_files(Run& run) {
  Io& io = run.io;
  open_map_file(run);
  refuse_cr_only_lines(run);
  open_parameter_file(run);
  delete_old_output(io, kUnitOldNewMap, "new.map", "existing new.map file deleted", "replaced by new_format.map ");
  open_listing(io, kUnitNewFormatShd, "new_format.shd", " Problems opening the NEW1.SHD file ");
  delete_old_output(io, kUnitOldFormatShd, "new.shd", "existing new.txt file deleted",
                    "replaced by new_format.map and old_format.map");
  open_listing(io, kUnitOldFormatShd, "old_format.shd", " Problems opening the NEW.SHD file ");
  open_listing(io, kUnitSsdata, "ssdata.out", " Problems opening the ssdata.out file ");
  open_listing(io, kUnitInfo, "wpp_info.txt", " Problems opening the wpp.err file ");
}

void read_map_header(Run& run) {
  read_comment_lines(run);
  read_keywords(run);
  test_projection(run);
  echo_header(run.io, run.st);
  derive_run_values(run);
  if (!keyword_layout(run.st)) write_converted_header(run);
}

void require_grid(Run& run) {
  Io& io = run.io;
  const Store& st = run.st;
  const std::string name = io.name_of(kUnitMap);
  if (st.xcount < 1 || st.ycount < 1) {
    io.print(kConsole, {"The header of the map file gives :xCount", st.xcount, "and :yCount", st.ycount});
    io.print(kConsole, {"Both must be at least 1: please fix the header of the map file"});
    io.print(kConsole, {});
    stop("Program aborted: the map file " + name + " gives no grid (:xCount " +
         std::to_string(st.xcount) + ", :yCount " + std::to_string(st.ycount) + ")");
  }
  // Every row of a block begins a line of its own, and the first three blocks follow
  // the header: a file too short to hold them stops here, before their grids are made.
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(name, ec);
  const std::uintmax_t lines_needed = 3 * (static_cast<std::uintmax_t>(st.ycount) + 1);
  if (ec || bytes >= lines_needed) return;
  io.print(kConsole, {"The map file holds " + std::to_string(bytes) + " bytes, fewer than the " +
                      std::to_string(lines_needed) + " lines"});
  io.print(kConsole, {"that the first three blocks of " + std::to_string(st.ycount) + " rows (:yCount) need"});
  io.print(kConsole, {});
  stop("Program aborted: the map file " + name + " is too short for :yCount " +
       std::to_string(st.ycount) + " (" + std::to_string(bytes) + " bytes)");
}

void require_land_cover_classes(Run& run) {
  const std::int32_t classes = saturate(std::int64_t{run.st.ntype} + 1);
  if (classes >= 3) return;
  Io& io = run.io;
  io.print(kConsole, {"Number of land cover classes in the map file =", classes});
  io.print(kConsole, {"At least 3 classes are needed: the last three classes"});
  io.print(kConsole, {"are wetland, water and impervious (in this order)"});
  io.print(kConsole, {"Please fix :classCount and the class blocks of the map file"});
  io.print(kConsole, {});
  stop("Program aborted: the map file needs at least 3 land cover classes (:classCount), it gives " +
       std::to_string(classes));
}

}  // namespace wpp
