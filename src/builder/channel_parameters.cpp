#include "builder/channel_parameters.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "common/stop.hpp"
#include "common/units.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

namespace {

constexpr int kUnit = kUnitChannelParameters;

struct ParameterFrame {
  std::string_view attribute;  // the header's attribute line
  Vec<float> Store::*values;
  RowLayout layout;
};

const std::array<ParameterFrame, 11>& frames() {
  static const std::array<ParameterFrame, 11> f = {{
      {":AttributeName 1 Flz", &Store::flz_g, rows::blank_E(10, 3)},
      {":AttributeName 2 Pwr", &Store::pwr_g, rows::blank_F(5, 3)},
      {":AttributeName 3 R1n", &Store::r1n_g, rows::blank_F(5, 3)},
      {":AttributeName 4 R2n", &Store::r2n_g, rows::blank_F(5, 3)},
      {":AttributeName 5 mndr", &Store::mndr_g, rows::blank_F(5, 1)},
      {":AttributeName 6 aa2", &Store::aa2_g, rows::blank_F(10, 5)},
      {":AttributeName 7 aa3", &Store::aa3_g, rows::blank_F(10, 5)},
      {":AttributeName 8 aa4", &Store::aa4_g, rows::blank_F(10, 5)},
      {":AttributeName 9 theta", &Store::theta_g, rows::blank_F(5, 3)},
      {":AttributeName 10 widep", &Store::widep_g, rows::blank_F(5, 0)},
      {":AttributeName 11 kcond", &Store::kcond_g, rows::blank_F(5, 3)},
  }};
  return f;
}

void write_header(Run& run, R2cWriter& out, const Window& w) {
  const Store& st = run.st;
  out.line(std::string(40, '#'));
  out.line(":FileType r2c  ASCII  EnSim 1.0");
  out.blank_comment();
  out.line("# DataType               2D Rect Cell");
  out.blank_comment();
  out.line(":Application                    RILLMARK");
  out.line(":Version                 2.1.23");
  out.text(":WrittenBy", run.hdr.WrittenBy, 40);
  out.creation_date(":CreationDate", run.io.now());
  out.blank_comment();
  out.line("#" + std::string(39, '-'));
  out.text(":SourceFileName", st.fln_slot(kSlotParameterFile).first(40), 40);
  out.real(":NominalGridSize_AL", st.al, 12, 3);
  out.real(":ContourInterval", st.cintv, 12, 3);
  out.real(":ImperviousArea", st.aimpr, 12, 3);
  out.integer(":ClassCount", 0, 12);
  out.integer(":NumRiverClasses", st.nrvr, 12);
  out.real(":ElevConversion", st.elvconv, 12, 3);
  out.integer(":TotalNumOfGrids", st.na_new, 12);
  out.integer(":numGridsInBasin", st.na != st.na_new ? st.na_new - 1 : st.naa, 12);
  // the whole map's count here, where the watershed file gives na_new / 2
  out.integer(":DebugGridNo", st.na / 2, 12);
  out.blank_comment();
  out.blank_comment();
  // (A20, A10, 2X, A10) with one item: the record ends after the first field
  out.text(":Projection", st.coordsys, 10);
  if (st.coordsys == "UTM") out.text(":Zone", st.zone, 10);
  out.text(":Ellipsoid", st.datum1, 10);
  out.blank_comment();
  out.real(":xOrigin", st.xorigin + static_cast<float>(st.crop_west) * st.xdelta, 15, 5);
  out.real(":yOrigin", st.yorigin + static_cast<float>(st.crop_south) * st.ydelta, 15, 5);
  out.blank_comment();
  // (A30) of 29 characters: one blank before each attribute line, as files written by
  // earlier versions have it
  for (const ParameterFrame& f : frames()) out.record(" " + padded(f.attribute, 29));
  out.line("#          5");
  out.integer(":xCount", w.cols(), 12);
  out.integer(":yCount", w.rows(), 12);
  out.real(":xDelta", st.xdelta, 15, 5);
  out.real(":yDelta", st.ydelta, 15, 5);
  out.blank_comment();
  out.line(":EndHeader");
}

}  // namespace

void write_channel_parameters(Run& run) {
  if (run.st.parflag != 'y') return;
  Io& io = run.io;
  Store& st = run.st;
  int ios = 0;
  io.open(kUnit, "new_ch_par.r2c", OpenStatus::unknown, &ios);
  if (ios != 0) {
    io.say(kConsole, {" Problems opening the new_par.r2c file ",
                      " Possible cause: file open or read only", ""});
    stop(" Program WPP aborted @ 2358");
  }
  const Window w = output_window(st);
  R2cWriter out(io, kUnit);
  write_header(run, out, w);

  // Cells that are no element 1..naa hold 0 in every frame.
  st.work_grid.fill(0.0f);
  int f_no = 0;
  for (const ParameterFrame& f : frames()) {
    const Vec<float>& values = st.*f.values;
    const int last = std::min(st.naa, values.size());
    for (int n = 1; n <= last; ++n) st.work_grid(st.row(n), st.col(n)) = values(n);
    out.rows(w, f.layout, st.work_grid);
    io.print(kConsole, {" frame= ", ++f_no, " written"});
  }
  io.print(kConsole, {});
  io.close(kUnit);
  io.print(kConsole, {"new_ch_par.r2c written"});
  io.print(kConsole, {});
}

}  // namespace wpp
