#include "builder/side_grids.hpp"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "common/units.hpp"
#include "gridio/r2c_grid_file.hpp"

namespace wpp {

namespace {

// Sets the record's fields that differ between the side grids and opens `file` as a
// grid file of one class; its name stays in the grid file's slot of the name table.
R2cGridFile open_side_grid(Run& run, std::string_view file, std::string_view name,
                           std::string_view source) {
  GridHeader& hdr = run.hdr;
  hdr.Name = name;
  hdr.SourceFile = source;
  hdr.WrittenBy = "rillmark/wpp";
  Text& slot = run.st.files.fln_slot(kSlotGridFile);
  slot = file;
  return R2cGridFile(run.io, kUnitSideGrid, slot.trimmed(), hdr, R2cLayers::classes(1),
                     run.st.switches.iopt > 0);
}

}  // namespace

void sum_class_fractions(const Grid3<float>& classfrac, int ntype, const Window& w, int i,
                         std::span<float> sums) {
  std::fill(sums.begin(), sums.end(), 0.0f);
  const int planes = std::min(ntype, classfrac.exists() ? classfrac.planes() : 0);
  // plane by plane, so that every cell adds its classes in class order
  for (int k = 1; k <= planes; ++k) {
    const std::span<const float> from = w.columns(classfrac.row(i, k));
    for (std::size_t j = 0; j < sums.size(); ++j) sums[j] += from[j];
  }
}

void take_map_projection(const Store& st, GridHeader& hdr) {
  hdr.Projection = st.geometry.coordsys.view();
  hdr.Ellipsoid = st.geometry.datum1.view();
  // the map keeps the zone as text: its leading number, or 0 when it has none
  std::string_view z = st.geometry.zone.view();
  z.remove_prefix(std::min(z.find_first_not_of(' '), z.size()));
  int zone = 0;
  std::from_chars(z.data(), z.data() + z.size(), zone);
  hdr.Zone = zone;
}

void write_side_grids(Run& run) {
  Store& st = run.st;
  GridHeader& hdr = run.hdr;
  Io& io = run.io;
  const Window w = output_window(st.geometry);
  const WindowOrigin origin = window_origin(st.geometry);
  const bool dem = run.ans.answer_dem.yes();

  hdr.WrittenBy = "rillmark/wpp";
  hdr.xOrigin = origin.x;
  hdr.yOrigin = origin.y;
  hdr.xCount = w.cols();
  hdr.yCount = w.rows();
  hdr.xDelta = st.geometry.xdelta;
  hdr.yDelta = st.geometry.ydelta;
  hdr.UnitConversion = 0.0f;
  hdr.nhdrcomments = 0;
  if (!dem) take_map_projection(st, hdr);

  if (dem) {
    open_side_grid(run, "elv_means.r2c", "mean grid elevations", "dem.r2s")
        .layer(1, w, kSideGridRow, st.grids.elv_mean);
    io.print(kConsole, {"elv_means.r2c written"});
    open_side_grid(run, "elv_max.r2c", "max grid elevations", run.ans.mapfile.first(30))
        .layer(1, w, kSideGridRow, st.grids.elv_max);
    io.print(kConsole, {"elv_max.r2c written"});
  }
  io.pause("88888");
  open_side_grid(run, "frac_sum.r2c", "fractions_sum", "dem.r2s")
      .layer(1, w, kSideGridRow, [&](int i, std::span<float> sums) {
        sum_class_fractions(st.classes.classfrac, st.classes.ntype, w, i, sums);
      });
  io.print(kConsole, {"frac_sum written"});
}

}  // namespace wpp
