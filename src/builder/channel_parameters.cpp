/*
 * Turns the per-element river parameters into gridded frames and writes them to one r2c file. A
 * single table of attributes drives both the header's attribute lines and the data frames, so the
 * two stay in the same order. One grid is reused for all frames: it is cleared, filled from a
 * parameter's vector and written over the output window before the next one starts.
 */
#include "builder/channel_parameters.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "builder/basin_r2c_header.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

namespace {

constexpr int kUnit = kUnitChannelParameters;

// Ties a parameter's header text to the member of ChannelParameters that holds it and to the
// number layout of its rows.
struct ParameterFrame {
  std::string_view attribute;  // the header's attribute line
  Vec<float> ChannelParameters::*values;
  RowLayout layout;
};

// The number inside each attribute text is typed by hand, while the console count in
// write_channel_parameters comes from the position. An entry added or moved needs its number
// changed to match, and the array size too.
const std::array<ParameterFrame, 11>& frames() {
  static const std::array<ParameterFrame, 11> f = {{
      {":AttributeName 1 Flz", &ChannelParameters::flz_g, rows::blank_E(10, 3)},
      {":AttributeName 2 Pwr", &ChannelParameters::pwr_g, rows::blank_F(5, 3)},
      {":AttributeName 3 R1n", &ChannelParameters::r1n_g, rows::blank_F(5, 3)},
      {":AttributeName 4 R2n", &ChannelParameters::r2n_g, rows::blank_F(5, 3)},
      {":AttributeName 5 mndr", &ChannelParameters::mndr_g, rows::blank_F(5, 1)},
      {":AttributeName 6 aa2", &ChannelParameters::aa2_g, rows::blank_F(10, 5)},
      {":AttributeName 7 aa3", &ChannelParameters::aa3_g, rows::blank_F(10, 5)},
      {":AttributeName 8 aa4", &ChannelParameters::aa4_g, rows::blank_F(10, 5)},
      {":AttributeName 9 theta", &ChannelParameters::theta_g, rows::blank_F(5, 3)},
      {":AttributeName 10 widep", &ChannelParameters::widep_g, rows::blank_F(5, 0)},
      {":AttributeName 11 kcond", &ChannelParameters::kcond_g, rows::blank_F(5, 3)},
  }};
  return f;
}

// Record order matters here: the attribute lines come after the projection and before
// write_window_extent, which closes the header.
void write_header(Run& run, R2cWriter& out, const Window& w) {
  const Store& st = run.st;
  out.file_type();
  out.line(":Application                    RILLMARK");
  out.line(":Version                 2.1.23");
  write_written_by(run, out);
  // the whole map's count as the debug grid, where the watershed file gives na_new / 2
  write_basin_values(out, st, st.files.fln_slot(kSlotParameterFile).first(40), 0,
                     st.network.na / 2);
  out.blank_comment();
  out.blank_comment();
  write_projection(out, st.geometry);
  // (A30) of 29 characters: one blank before each attribute line, as files written by
  // earlier versions have it
  for (const ParameterFrame& f : frames()) out.record(" " + padded(f.attribute, 29));
  out.line("#          5");
  write_window_extent(out, st.geometry, w);
}

}  // namespace

void write_channel_parameters(Run& run) {
  // Without a parameter file there are no values to write, so neither the grid nor the file is
  // made.
  if (!run.st.switches.parflag) return;
  Io& io = run.io;
  Store& st = run.st;
  // Cells that are no element 1..naa hold 0 in every frame.
  Grid<float> frame =
      element_frame_grid(st.geometry, "**Allocation failed for the frames of new_ch_par.r2c**");
  // The grid was obtained before this open, so a stop for lack of memory happens with the output
  // file still unopened.
  int ios = 0;
  io.open(kUnit, "new_ch_par.r2c", OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios != 0) {
    io.say(kConsole, {" Problems opening the new_par.r2c file ",
                      " Possible cause: file open or read only", ""});
    stop(" Program WPP aborted @ 2358");
  }
  const Window w = output_window(st.geometry);
  R2cWriter out(io, kUnit);
  write_header(run, out, w);

  int f_no = 0;
  for (const ParameterFrame& f : frames()) {
    const Vec<float>& values = st.channel.*f.values;
    // place_element_values leaves other cells alone, so without this a shorter vector would show
    // values of the previous frame.
    frame.fill(0.0f);
    // The smaller limit keeps the index inside the vector: with naa 120 and 100 values, elements
    // 1..100 are placed and the rest stay 0.
    place_element_values(st.network, values, std::min(st.network.naa, values.size()), frame);
    // ":AttributeName 5 mndr": frame 5 mndr
    out.part("frame " + std::string(f.attribute.substr(f.attribute.find(' ') + 1)));
    out.rows(w, f.layout, frame);
    io.print(kConsole, {" frame= ", ++f_no, " written"});
  }
  io.print(kConsole, {});
  io.close(kUnit);
  io.print(kConsole, {"new_ch_par.r2c written"});
  io.print(kConsole, {});
}

}  // namespace wpp
