#include "builder/first_blocks.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "builder/cell_geometry.hpp"
#include "builder/map_blocks.hpp"
#include "builder/nca_areas.hpp"
#include "builder/watershed_file.hpp"
#include "common/header_checks.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

void settle_header_defaults(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  if (st.map.aimpr < 0.0f) {
    io.print(kConsole, {"WARNING"});
    io.print(kConsole, {"imperviousArea < 0 in the map file"});
    io.print(kConsole, {"This will be replaced by 100"});
    io.print(kConsole, {"I.e. impervious area in the shd file will be = "});
    io.print(kConsole, {"to impervious area in the map file"});
    io.print(kConsole, {"Please fix map file to desired value"});
    st.map.aimpr = 100.0f;
    io.pause("Hit enter to continue - ctrl C to stop");
  }
  if (st.map.elvconv == 0.0f) st.map.elvconv = 1.0f;
  // the cells of the grids as created: a count below 1 gives none
  st.geometry.cell_count = static_cast<int>(st.grids.elv.size());
}

// Every block gives the row as its grid echo numbers it (1 = south): elevations too,
// which earlier versions counted from the north.
[[noreturn]] void row_failed(Io& io, std::string_view message, std::string_view block, int i,
                             int status, bool whole_numbers) {
  io.print(kConsole, {message, i});
  stop_on_map_row(io, block, i, status, whole_numbers);
}

// Elevations that are numbers each may still leave the range of a REAL when
// :elevConversion multiplies them; the ranking and every output would carry the
// infinity.
[[noreturn]] void stop_on_elevation(Run& run, int i, float elvconv) {
  const std::size_t k = first_non_finite(run.st.grids.elv.row(i));
  const std::string where = "the elevation of the cell in grid row " + std::to_string(i) +
                            " (1 = southern row), column " + std::to_string(k + 1) +
                            " times :elevConversion " + as_given(elvconv) + " in " +
                            std::string(run.ans.mapfile.trimmed()) +
                            " is beyond the range of a REAL";
  run.io.print(kConsole, {where});
  run.io.print(kConsole, {});
  stop("Program aborted: " + where);
}

// The elevation frame of the watershed file gives elevations under its layout (F8.1):
// one that it cannot hold (such as the no-data value 3.4e38 of many GIS) would leave
// asterisks there.
[[noreturn]] void stop_on_elevation_field(Run& run, int i, std::size_t k, float v, float elvconv) {
  const float x = v * elvconv;
  const std::string value = elvconv == 1.0f ? as_number(v)
                                            : as_number(v) + " times :elevConversion " +
                                                  as_number(elvconv) + " = " + as_number(x);
  stop_on_map_value(run.io, "elevation block", i, k,
                    "the elevation " + value +
                        " cannot be written in the elevation frame of new_shd.r2c (" +
                        readable_range(network_frame_layout(kElevationFrame)) +
                        "); a cell outside the basin has elevation 0");
}

// Row i as read, before the conversion. The largest magnitude of the row, taken from
// the bits of the products (a maximum of integers, which the compiler turns into a few
// vector instructions), clears almost every row at once; only a row that comes near
// the width of the field is looked at value by value, with the field's own edit. A
// product beyond the range of a REAL is left to the conversion, which names it as such.
void check_elevation_field(Run& run, int i, std::span<const float> row, float elvconv) {
  const RowLayout& frame = network_frame_layout(kElevationFrame);
  std::uint32_t widest = 0;
  for (const float v : row)
    widest = std::max(widest, std::bit_cast<std::uint32_t>(v * elvconv) & 0x7fffffffu);
  if (widest < std::bit_cast<std::uint32_t>(surely_readable(frame))) return;
  for (std::size_t k = 0; k < row.size(); ++k) {
    const float x = row[k] * elvconv;
    if (is_finite(x) && !readable(frame, x)) stop_on_elevation_field(run, i, k, row[k], elvconv);
  }
}

void read_elevations(Run& run) {
  static const LegacyRowFormat legacy{format_of("(999F4.0)"), format_of("(999(\" \", F5.0))")};
  Grid<float>& elv = run.st.grids.elv;
  MapBlockReader reader(run.io, run.st, legacy, "elevation block");
  reader.read_separator();
  for (int i = elv.rows(); i >= 1; --i) {
    if (const int status = reader.read_row(i, elv.row(i)); status != 0)
      row_failed(run.io, " Problems reading the elevations on line", "elevation block", i, status,
                 false);
    check_elevation_field(run, i, elv.row(i), run.st.map.elvconv);
  }
  reader.long_rows_warning();
}

// What rounding may leave above a whole cell: a basin fraction up to 100.05 %, an area
// up to 1.0005 times the cell's own.
constexpr float kMostPercent = 100.05f;
constexpr float kMostOfCell = 1.0005f;
// no least value: a fraction below 0 is the output check's (status 1 at the end)
constexpr float kLowest = std::numeric_limits<float>::lowest();

// Row i of the fraction block as read. A cell holds at most its whole area: a larger
// value (a GIS no-data value such as 255 or 65535) would give the cell more basin area
// than it has and swell every drainage area below it. Percentages, or areas in km²
// when the north-west value (the first read) is negative.
void check_fractions(Run& run, int i, bool every_cell) {
  const Store& st = run.st;
  const std::span<const float> row = st.grids.frac_2d.row(i);
  const std::span<const float> elv = every_cell ? std::span<const float>() : st.grids.elv.row(i);
  const int ny = st.grids.frac_2d.rows();
  if (!(st.grids.frac_2d(ny, 1) < 0.0f)) {
    const std::size_t k = first_outside(row, elv, kLowest, kMostPercent);
    if (k < row.size())
      stop_on_map_value(run.io, "fraction block", i, k,
                        "the basin fraction " + as_number(row[k]) +
                            " is more than 100 % of the cell; 0 to 100 fits");
    return;
  }
  // a cell without an area is the cell geometry's to name, with the header values
  const float km2 = row_cell_area(st.geometry, i) * 1.0e-6f;
  if (!(km2 > 0.0f && is_finite(km2))) return;
  const std::size_t k = first_outside(row, elv, kLowest, km2 * kMostOfCell);
  if (k < row.size())
    stop_on_map_value(run.io, "fraction block", i, k,
                      "the basin area " + as_given(row[k]) +
                          " km2 is more than the area of the cell, " + as_given(km2) +
                          " km2; 0 to " + as_given(km2) + " fits");
}

void read_fractions(Run& run) {
  static const LegacyRowFormat legacy{format_of("(999F4.0)"), format_of("(999(I4))")};
  Grid<float>& frac = run.st.grids.frac_2d;
  // the basin-area frame gives ncaarea in every cell when nca areas are taken off
  const bool every_cell = nca_areas_taken_off(run);
  MapBlockReader reader(run.io, run.st, legacy, "fraction block");
  reader.read_separator();
  for (int i = frac.rows(); i >= 1; --i) {
    if (const int status = reader.read_row(i, frac.row(i)); status != 0)
      row_failed(run.io, " Problems reading the fractions in row", "fraction block", i, status,
                 false);
    check_fractions(run, i, every_cell);
  }
  reader.long_rows_warning();
  echo_grid(run.io, run.st.geometry, frac, {"", " fraction of the elemement within the basin"},
            run.st.geometry.xcount + 1);
}

void read_directions(Run& run) {
  static const LegacyRowFormat legacy{format_of("(999I2)"), format_of("(999I2)")};
  int status = 0;
  int i =
      read_map_block(run.io, run.st, run.st.grids.ddir, legacy, "drainage direction block", status);
  if (i != 0)
    row_failed(run.io, " Problems reading the directions on line", "drainage direction block", i,
               status, true);
  echo_grid(run.io, run.st.geometry, run.st.grids.ddir,
            {"", " drainage directions", " 1=ne,2=e,3=se,4=s,5=sw,6=w,7=nw,8=n"},
            run.st.geometry.xcount + 1);
}

}  // namespace

int convert_elevations(Store& st) {
  float lowest = 1.0e30f;
  int li = 0, lj = 0;
  int overflow_row = 0;
  for (int i = 1; i <= st.grids.elv.rows(); ++i) {
    auto row = st.grids.elv.row(i);
    bool finite = true;
    for (std::size_t k = 0; k < row.size(); ++k) {
      row[k] = row[k] * st.map.elvconv;
      finite &= is_finite(row[k]);
      // only a strictly smaller value wins, so not-a-number never does
      if (row[k] < lowest) {
        lowest = row[k];
        li = i;
        lj = static_cast<int>(k) + 1;
      }
    }
    if (!finite && overflow_row == 0) overflow_row = i;
  }
  st.map.elvconv = 1.0f;
  if (li == 0) return overflow_row;  // no cell, or none below 1.0e30
  // Cells of elevation 0 or less are never ranked: a negative minimum leaves the
  // lowest cell just above 0. No other cell is raised: a margin that holds a large
  // negative no-data value would otherwise shift every basin elevation by it, and
  // basins below sea level are to be given a datum in the map itself.
  if (lowest < 0.0f) lowest = lowest - 0.001f;
  st.grids.elv(li, lj) = st.grids.elv(li, lj) - lowest;
  return overflow_row;
}

void scale_fractions(Store& st) {
  const int ny = st.grids.frac_2d.rows(), nx = st.grids.frac_2d.cols();
  if (ny < 1 || nx < 1) return;
  float& marker = st.grids.frac_2d(ny, 1);
  if (!(marker < 0.0f)) {
    for (int i = 1; i <= ny; ++i)
      for (float& v : st.grids.frac_2d.row(i)) v = v * 0.01f;
    return;
  }
  // Basin areas in km²: the share of each cell is its area over the cell's own area,
  // and the cell geometry turns the share back into m² as for a percentage block.
  for (int i = 1; i <= ny; ++i) {
    const float km2 = row_cell_area(st.geometry, i) * 1.0e-6f;
    for (float& v : st.grids.frac_2d.row(i)) {
      const float share = v / km2;
      v = std::isfinite(share) ? share : 0.0f;
    }
  }
  marker = 0.0f;
}

void read_first_blocks(Run& run) {
  settle_header_defaults(run);
  read_elevations(run);
  const float elvconv = run.st.map.elvconv;
  if (const int i = convert_elevations(run.st); i != 0) stop_on_elevation(run, i, elvconv);
  read_fractions(run);
  scale_fractions(run.st);
  read_directions(run);
}

}  // namespace wpp
