/*
 * Puts out the header records that whole-basin r2c files have in common and supplies the grid
 * their frames are filled from. A file's writer calls the header functions in turn on one
 * R2cWriter, and write_window_extent must come last because it ends the header. For the data,
 * element_frame_grid gives one zeroed grid, and place_element_values scatters a per-element vector
 * over it.
 */
#include "builder/basin_r2c_header.hpp"

#include <algorithm>
#include <string>

#include "builder/listings.hpp"
#include "builder/output_window.hpp"
#include "common/memory.hpp"
#include "common/stop.hpp"

namespace wpp {

void write_written_by(Run& run, R2cWriter& out) {
  out.text(":WrittenBy", run.hdr.WrittenBy, 40);
  out.creation_date(":CreationDate", run.io.now());
  out.blank_comment();
  out.line("#" + std::string(39, '-'));
}

void write_basin_values(R2cWriter& out, const Store& st, std::string_view source,
                        std::int32_t class_count, std::int32_t debug_grid_no) {
  out.text(":SourceFileName", source, 40);
  out.real(":NominalGridSize_AL", st.geometry.al, 12, 3);
  out.real(":ContourInterval", st.map.cintv, kContourIntervalField.w, kContourIntervalField.d);
  out.real(":ImperviousArea", st.map.aimpr, 12, 3);
  out.integer(":ClassCount", class_count, 12);
  out.integer(":NumRiverClasses", st.channel.nrvr, 12);
  out.real(":ElevConversion", st.map.elvconv, 12, 3);
  out.integer(":TotalNumOfGrids", st.network.na_new, 12);
  out.integer(":numGridsInBasin", grids_in_basin(st.network), 12);
  out.integer(":DebugGridNo", debug_grid_no, 12);
}

void write_projection(R2cWriter& out, const Geometry& g) {
  // (A20, A10, 2X, A10) with one item: the record ends after the first field
  out.text(":Projection", g.coordsys, 10);
  // A zone number has meaning only for UTM, so the record is left out for other projections.
  if (g.projection == Projection::utm) out.text(":Zone", g.zone, 10);
  out.text(":Ellipsoid", g.datum1, 10);
  out.blank_comment();
  // The corner is that of the output window, so it has to agree with the counts that
  // write_window_extent takes from the same geometry.
  const WindowOrigin origin = window_origin(g);
  out.real(":xOrigin", origin.x, kCornerField.w, kCornerField.d);
  out.real(":yOrigin", origin.y, kCornerField.w, kCornerField.d);
  out.blank_comment();
}

void write_window_extent(R2cWriter& out, const Geometry& g, const Window& w) {
  out.integer(":xCount", w.cols(), 12);
  out.integer(":yCount", w.rows(), 12);
  out.real(":xDelta", g.xdelta, kCellSizeField.w, kCellSizeField.d);
  out.real(":yDelta", g.ydelta, kCellSizeField.w, kCellSizeField.d);
  out.blank_comment();
  out.line(":EndHeader");
}

Grid<float> element_frame_grid(const Geometry& g, const char* stop_text) {
  const std::int64_t ny = std::max(g.ycount, 0), nx = std::max(g.xcount, 0);
  const std::int64_t cells = detail::extent_count(ny, nx, 1, sizeof(float));
  Grid<float> frame;
  // The negative count is tested first, since the cast to unsigned would turn it into a huge size.
  // The memory check comes before create for the same reason of order: nothing is allocated unless
  // it passes.
  if (cells < 0 || !memory_allows(sizeof(float) * static_cast<std::uint64_t>(cells)) ||
      !frame.create(ny, nx))
    stop(stop_text);
  return frame;
}

void place_element_values(const Network& net, const Vec<float>& values, int last,
                          Grid<float>& frame) {
  // Elements count from 1, so a last below 1 places nothing. The caller keeps last within both the
  // vector and the network.
  for (int n = 1; n <= last; ++n) frame(net.row(n), net.col(n)) = values(n);
}

}  // namespace wpp
