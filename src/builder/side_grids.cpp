#include "builder/side_grids.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/units.hpp"
#include "gridio/write_r2c.hpp"

namespace wpp {

namespace {

constexpr int kFormatF8_2 = 12;

void write_side_grid(Run& run, std::string_view file, std::string_view name,
                     std::string_view source) {
  GridHeader& hdr = run.hdr;
  hdr.Name = name;
  hdr.SourceFile = source;
  hdr.WrittenBy = "rillmark/wpp";
  run.st.fln_slot(kSlotGridFile) = file;
  write_r2c(run.io, run.st, hdr, kUnitSideGrid, kSlotGridFile, 0, 1, 0, 0, kFormatF8_2);
  write_r2c(run.io, run.st, hdr, kUnitSideGrid, kSlotGridFile, 0, 1, 0, 1, kFormatF8_2);
}

}  // namespace

void copy_window(const Grid<float>& grid, const Window& w, Grid<float>& out) {
  if (w.rows() == 0 || w.cols() == 0) return;
  const auto cols = static_cast<std::size_t>(w.cols());
  for (int i = w.first_row; i <= w.last_row; ++i) {
    const auto from = grid.row(i).subspan(static_cast<std::size_t>(w.first_col - 1), cols);
    std::copy(from.begin(), from.end(), out.row(i - w.first_row + 1).begin());
  }
}

void sum_class_fractions(const Grid3<float>& classfrac, int ntype, const Window& w,
                         Grid<float>& out) {
  out.fill(0.0f);
  if (w.rows() == 0 || w.cols() == 0) return;
  const auto cols = static_cast<std::size_t>(w.cols());
  const int planes = std::min(ntype, classfrac.exists() ? classfrac.planes() : 0);
  // plane by plane, so that every cell adds its classes in class order
  for (int k = 1; k <= planes; ++k)
    for (int i = w.first_row; i <= w.last_row; ++i) {
      const auto from = classfrac.row(i, k).subspan(static_cast<std::size_t>(w.first_col - 1), cols);
      float* to = out.row(i - w.first_row + 1).data();
      for (std::size_t j = 0; j < cols; ++j) to[j] += from[j];
    }
}

void take_map_projection(const Store& st, GridHeader& hdr) {
  hdr.Projection = st.coordsys.view();
  hdr.Ellipsoid = st.datum1.view();
  // the map keeps the zone as text: its leading number, or 0 when it has none
  std::string_view z = st.zone.view();
  z.remove_prefix(std::min(z.find_first_not_of(' '), z.size()));
  int zone = 0;
  std::from_chars(z.data(), z.data() + z.size(), zone);
  hdr.Zone = zone;
}

void write_side_grids(Run& run) {
  Store& st = run.st;
  GridHeader& hdr = run.hdr;
  Io& io = run.io;
  const Window w = output_window(st);
  const WindowOrigin origin = window_origin(st);
  const bool dem = run.ans.answer_dem == 'y';

  hdr.WrittenBy = "rillmark/wpp";
  hdr.xOrigin = origin.x;
  hdr.yOrigin = origin.y;
  hdr.xCount = w.cols();
  hdr.yCount = w.rows();
  hdr.xDelta = st.xdelta;
  hdr.yDelta = st.ydelta;
  hdr.UnitConversion = 0.0f;
  hdr.nhdrcomments = 0;
  if (!dem) take_map_projection(st, hdr);

  if (dem) {
    copy_window(st.elv_mean, w, st.outarray);
    write_side_grid(run, "elv_means.r2c", "mean grid elevations", "dem.r2s");
    io.print(kConsole, {"elv_means.r2c written"});
    copy_window(st.elv_max, w, st.outarray);
    write_side_grid(run, "elv_max.r2c", "max grid elevations", run.ans.mapfile.first(30));
    io.print(kConsole, {"elv_max.r2c written"});
  }
  io.pause("88888");
  sum_class_fractions(st.classfrac, st.ntype, w, st.outarray);
  write_side_grid(run, "frac_sum.r2c", "fractions_sum", "dem.r2s");
  io.print(kConsole, {"frac_sum written"});
}

}  // namespace wpp
