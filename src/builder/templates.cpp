/*
 * Builds a list of output attributes and writes it behind a short header, then writes a point-data
 * layout whose stations sit at the centre of the output window. write_templates runs the two
 * writers in turn, and they share the run's Io and its settings but no results. output_attributes
 * decides order, numbering and class numbers; write_rmk_spec prints its result in two stretches,
 * the fixed lines and then the class lines. The order of the tables is therefore the order of the
 * file, and their sizes are also built into the attribute count in the header.
 */
#include "builder/templates.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "builder/output_window.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "common/units.hpp"

namespace wpp {

namespace {

// An entry does not store its line number: its place in the table gives it, counted from 1.
struct FixedAttribute {
  char flag;
  std::string_view text;
};

// Inserting or moving an entry renumbers the lines after it. A change of size also changes the 33
// in write_rmk_spec, which stands for these 17 lines plus one extra line in each of the sixteen
// groups.
constexpr std::array<FixedAttribute, 17> kFixedAttributes = {{
    {'1', " Temperature"},
    {'0', " Precipitation"},
    {'1', " Cumulative Precipitation "},
    {'0', " Lower Zone Storage Class "},
    {'0', " Ground Water Discharge m^3/s "},
    {'0', " Grid Runoff"},
    {'1', " Observed Outflow"},
    {'1', " Computed Outflow"},
    {'1', " Weighted SWE"},
    {'0', " Wetland Depth"},
    {'0', " Channel Depth"},
    {'0', " Wetland Storage in m^3"},
    {'0', " Wetland Outflow in m^3/s"},
    {'1', " Cumulative ET"},
    {'1', " Bankfull"},
    {'1', " totUZS"},
    {'1', " API"},
}};

// The sixteen per-class groups; the fifth ends with the storage deficit instead of a
// last class line.
constexpr std::array<std::string_view, 16> kClassGroups = {
    " Depression Storage Class ",
    " Depression Storage (Snow) Class ",
    " Snow Water Equivalent Class ",
    " Snow Covered Area Class ",
    " Upper Zone Storage Class ",
    " Upper Zone Storage (Snow) Class ",
    " Surface Flow m^3/s Class ",
    " Surface Flow (snow) m^3/s Class ",
    " Interflow m^3/s Class ",
    " Interflow (snow) m^3/s Class",
    " Recharge mm Class ",
    " Recharge mm (snow) Class ",
    " PET (average) mm Class ",
    " ET (cummulative) mm Class ",
    " Sublimation Cummulative) mm (snow) Class ",
    " Heat deficit mm (snow) Class ",
};
constexpr std::size_t kDeficitGroup = 4;
constexpr std::string_view kDeficitText = " Upper Zone Storage Deficit ";

// The view points at the caller's own character, which must outlive the view; here it is the flag
// inside the attribute list.
std::string_view one_char(const char& c) { return {&c, 1}; }

void write_rmk_spec(Run& run) {
  Io& io = run.io;
  const int classes = run.st.classes.ntype + run.ans.nsplit;
  int ios = 0;
  io.open(kUnitSpec, "rmk_spec.new", OpenStatus::unknown, &ios, 0, OpenAction::write);
  // A failure ends just this function: write_templates still goes on to new.pdl.
  if (ios != 0) {
    io.say(kConsole, {" unable to open a new rmk_spec.new file",
                      " program not aborted but file not written", ""});
    return;
  }
  static const Format& text = format_of("(A)");
  static const Format& count = format_of("(I5, \" AttributeCount\")");
  // Both loops share this format. The fixed lines pass three values and leave the closing I2
  // without one, while the class lines fill it; two columns hold class numbers up to 99.
  static const Format& attribute = format_of("(A1, I4, A, I2)");
  const std::vector<OutputAttribute> lines = output_attributes(classes);

  io.write(kUnitSpec, text, {"  7.0 Version Number"});
  // Must equal lines.size(): 17 + 16 * (classes + 1) = 16 * classes + 33, so 10 classes give 193.
  io.write(kUnitSpec, count, {16 * classes + 33});
  io.write(kUnitSpec, text, {"   24 ReportingTimeStep Hours"});
  io.write(kUnitSpec, text, {"    0 Start Reporting Time for GreenKenue (hr)"});
  io.write(kUnitSpec, text, {"    0 End Reporting Time for GreenKenue (hr)"});
  // The fixed attributes come first in the list, so this is also the index at which the class
  // lines start.
  const std::size_t fixed = std::min(lines.size(), kFixedAttributes.size());
  for (std::size_t k = 0; k < fixed; ++k) {
    const OutputAttribute& a = lines[k];
    io.write(kUnitSpec, attribute, {one_char(a.flag), a.number, a.text});
  }
  io.print(kConsole, {"NCA class count", run.ans.nsplit});
  // The file is still open during this pause, with the class lines yet to be written.
  io.pause("waiting");
  for (std::size_t k = fixed; k < lines.size(); ++k) {
    const OutputAttribute& a = lines[k];
    io.write(kUnitSpec, attribute, {one_char(a.flag), a.number, a.text, a.class_no});
  }
  io.close(kUnitSpec);
  io.print(kConsole, {"rmk_spec.new  written"});
}

void write_pdl(Run& run) {
  Io& io = run.io;
  const Store& st = run.st;
  int ios = 0;
  io.open(kUnitPdl, "new.pdl", OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios != 0) {
    io.print(kConsole, {" problems opening file new.pdl   ios=", ios});
    stop("program aborted in inpgrd @ 44");
  }
  const Window w = output_window(st.geometry);
  const WindowOrigin origin = window_origin(st.geometry);
  const bool latlong = st.geometry.projection == Projection::latlong;
  static const Format& hash = format_of("(\"#\", A80)");
  static const Format& counted = format_of("(A23, I5)");
  // the report of a value that its field cannot hold names the keyword of its line
  auto real_line = [&](std::string_view label, float v) {
    // The label becomes a quoted literal inside the format, so it must not contain a double quote.
    // Degrees need more decimals than metres, hence five for latlong and three otherwise.
    std::string tmpl =
        std::string("(\"") + std::string(label) + (latlong ? "\", F12.5)" : "\", F12.3)");
    io.set_part(kUnitPdl, trim_right(label));
    io.write(kUnitPdl, format_of(tmpl), {v});
    io.set_part(kUnitPdl, {});
  };
  auto comment = [&] { io.write(kUnitPdl, hash, Args{}); };

  comment();
  io.write(kUnitPdl, fmt<"(A30)">(), {":FileType             wshd.pdl"});
  io.write(kUnitPdl, fmt<"(\":CoordSys           \", A10)">(), {st.geometry.coordsys});
  io.write(kUnitPdl, fmt<"(\":datum1              \", A10)">(), {st.geometry.datum1});
  io.write(kUnitPdl, fmt<"(\":Zone               \", A10)">(), {st.geometry.zone});
  comment();
  real_line(":xOrigin            ", origin.x);
  real_line(":yOrigin            ", origin.y);
  comment();
  io.write(kUnitPdl, fmt<"(\":xCount             \", I12)">(), {w.cols()});
  io.write(kUnitPdl, fmt<"(\":yCount             \", I12)">(), {w.rows()});
  real_line(":xDelta             ", st.geometry.xdelta);
  real_line(":yDelta             ", st.geometry.ydelta);
  comment();

  const StationPlace c = window_centre(st);
  const std::string_view name = "  centerville";
  // each block: the count line (its count is part of the text), a comment line, the
  // station and another comment line
  auto block = [&](std::string_view count_line) {
    // The keyword is the text before the first blank, such as ":NoFlowStations". It stays set
    // after the lambda returns, so a report about the station line that follows names the same
    // block.
    io.set_part(kUnitPdl, count_line.substr(0, count_line.find(' ')));
    // The count lines are padded to 23 characters and fill the A23 exactly, which keeps their
    // counts in one column.
    io.write(kUnitPdl, counted, {count_line});
    comment();
  };
  for (std::string_view count_line :
       {":NoPrecipStations     1", ":NoSnowCourses        1", ":NoTempStations       1"}) {
    block(count_line);
    io.print(kUnitPdl, {c.x, c.y, name});
    comment();
  }
  block(":NoFlowStations       1");
  io.write(kUnitPdl, fmt<"(2F10.0, A13, A43)">(),
           {c.x, c.y, name, " 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0"});
  comment();
  block(":NoReservoirs         1");
  io.write(kUnitPdl, fmt<"(2F10.0, A13, A51)">(),
           {c.x, c.y, name, " 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0.000E+00"});
  comment();
  block(":NoDamageSites        1");
  io.close(kUnitPdl);
  io.print(kConsole, {"new.pdl  written"});
  io.print(kConsole, {});
}

}  // namespace

std::vector<OutputAttribute> output_attributes(int classes) {
  std::vector<OutputAttribute> lines;
  const int per_group = classes + 1;
  // The maximum keeps a negative group size from turning into a huge unsigned number; the loop
  // below then adds no class lines.
  lines.reserve(kFixedAttributes.size() +
                static_cast<std::size_t>(std::max(per_group, 0)) * kClassGroups.size());
  int number = 0;
  for (const FixedAttribute& a : kFixedAttributes) lines.push_back({a.flag, ++number, a.text, 0});
  for (std::size_t g = 0; g < kClassGroups.size(); ++g)
    for (int c = 1; c <= per_group; ++c) {
      // The deficit line replaces the text but keeps the running number and the class number of
      // the line it stands for.
      const bool deficit = g == kDeficitGroup && c == per_group;
      lines.push_back({'0', ++number, deficit ? kDeficitText : kClassGroups[g], c});
    }
  return lines;
}

StationPlace window_centre(const Store& st) {
  // The origin and the counts describe the uncropped grid, so the western crop is added back to
  // half the window. With 100 columns, 10 cropped in the west and 20 in the east, nx is 70 and the
  // centre lies 10 + 35 = 45 cells from xorigin.
  const int nx = st.geometry.xcount - st.geometry.crop_west - st.geometry.crop_east;
  const int ny = st.geometry.ycount - st.geometry.crop_south - st.geometry.crop_north;
  const float x = (static_cast<float>(st.geometry.crop_west) + static_cast<float>(nx) * 0.5f) *
                      st.geometry.xdelta +
                  st.geometry.xorigin;
  const float y = (static_cast<float>(st.geometry.crop_south) + static_cast<float>(ny) * 0.5f) *
                      st.geometry.ydelta +
                  st.geometry.yorigin;
  return {x, y};
}

void write_templates(Run& run) {
  // rmk_spec.new is finished first, so a stop on opening new.pdl comes after it has been written.
  write_rmk_spec(run);
  write_pdl(run);
}

}  // namespace wpp
