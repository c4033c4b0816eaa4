#include "builder/nca_areas.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "builder/cell_geometry.hpp"
#include "common/non_finite.hpp"
#include "common/projection.hpp"
#include "common/stop.hpp"
#include "gridio/grid_header.hpp"
#include "gridio/read_r2s.hpp"
#include "network/non_da.hpp"

namespace wpp {

namespace {

constexpr std::string_view kNcaFile = "nca.r2s";
constexpr std::string_view kHeaderRead = "the nca.r2s header";
constexpr std::string_view kPixelRead = "the nca.r2s pixel rows";
constexpr const char* kAllocationStop = "**Allocation failed for nca in non_da @ 57**";

constexpr std::array<std::string_view, 10> kBanner = {
    "********************************************************",
    "*                                                      *",
    "*           RILLMARK hydrological model suite          *",
    "*                                                      *",
    "*        non_ca - non-contributing areas of WPP        *",
    "*                                                      *",
    "*       first written 2009, last revised 2026          *",
    "*                                                      *",
    "*   resamples nca.r2s onto the basin grid as nca       *",
    "********************************************************",
};
static_assert(std::ranges::all_of(kBanner, [](std::string_view l) { return l.size() == 56; }));

void write_banner(Io& io) {
  for (std::string_view line : kBanner) io.print(kConsole, {line});
  io.print(kConsole, {});
}

void write_found_notice(Io& io) {
  io.print(kConsole, {});
  io.print(kConsole, {"nca.r2s file found"});
  io.print(kConsole, {"non-contributing areas will be subtracted from frac for"});
  io.print(kConsole, {"for each cell"});
  io.print(kConsole, {"You can not subtract nca from frac if you want to split"});
  io.print(kConsole, {"land cover classes into contributing & non-contributing"});
  io.print(kConsole, {});
}

void open_nca_file(Io& io, Store& st) {
  const std::string name40 = st.files.fln_slot(kSlotNca).first(40);
  int ios = 0;
  io.open(kUnitNca, st.files.fln_slot(kSlotNca).view(), OpenStatus::unknown, &ios);
  if (ios != 0) {
    io.print(kConsole, {"problems opening file= ", name40});
    io.print(kConsole, {});
    stop("Program aborted in non_da @ 49");
  }
  io.print(kConsole, {"opened input file:", name40});
  io.print(kConsole, {});
}

// The header lines of nca.r2s as the grid reader found them, and the label (first
// token, 30 characters) of the line that gave each value.
class HeaderLines {
 public:
  explicit HeaderLines(const std::vector<std::string>& lines) : lines_(lines) {}

  // Index of the last line that begins with one of the keywords (the one whose value
  // the reader kept), or -1.
  int line_of(std::initializer_list<std::string_view> keys) const {
    for (int k = static_cast<int>(lines_.size()) - 1; k >= 0; --k)
      for (std::string_view key : keys)
        if (lines_[static_cast<std::size_t>(k)].starts_with(key)) return k;
    return -1;
  }
  Text label(int k) const {
    Text t(30);
    if (k >= 0 && k < static_cast<int>(lines_.size()))
      read_list_text(lines_[static_cast<std::size_t>(k)], {t});
    return t;
  }

 private:
  const std::vector<std::string>& lines_;
};

// Echoes the header values in the order of the EnSim layout: each as the label of
// the line that gave it and the value, and the label of the line after the
// projection's records alone. An unknown projection stops the run.
void echo_nca_header(Io& io, GridHeader& h, const HeaderLines& lines) {
  auto echo = [&](std::initializer_list<std::string_view> keys, auto value) {
    const int k = lines.line_of(keys);
    io.print(kConsole, {lines.label(k), value});
    return k;
  };
  const Projection p = fold_projection(h.Projection, kNcaProjection);
  int last = echo({":Projection", ":CoordSys"}, h.Projection);
  if (p == Projection::utm) {
    last = std::max(last, echo({":Ellipsoid", ":Datum"}, h.Ellipsoid));
    last = std::max(last, echo({":Zone"}, h.Zone));
  } else if (p == Projection::latlong) {
    last = std::max(last, echo({":Ellipsoid", ":Datum"}, h.Ellipsoid));
  } else if (p == Projection::unknown) {
    io.print(kConsole, {" Valid format (UTM, CARTESIAN, or LATLONG) not found"});
    io.print(kConsole, {"coordsys found=", h.Projection});
    // the routine's old name stays in this stop text, as users know it
    stop("Program aborted in non_ca@ 89");
  }
  io.print(kConsole, {lines.label(last + 1)});
  echo({":xOrigin"}, h.xOrigin);
  echo({":yOrigin"}, h.yOrigin);
  echo({":xCount"}, h.xCount);
  echo({":yCount"}, h.yCount);
  echo({":xDelta"}, h.xDelta);
  echo({":yDelta"}, h.yDelta);
}

// Leaves the unit on the first record after the line ":EndHeader" (exactly so
// spelt), found anew from the top.
void skip_to_end_of_header(Io& io) {
  io.rewind(kUnitNca);
  Text token(30);
  do {
    io.read(kUnitNca, {token}, nullptr, kHeaderRead);
  } while (token.view().substr(0, 10) != ":EndHeader");
}

void write_extents(Io& io, const GridHeader& h) {
  io.print(kConsole, {"Grid extents of non-contributing areas:"});
  io.print(kConsole, {"xorigin_nca", h.xOrigin});
  io.print(kConsole, {"eastlimit", static_cast<float>(h.xCount) * h.xDelta + h.xOrigin});
  io.print(kConsole, {"yorigin_nca", h.yOrigin});
  io.print(kConsole, {"northlimit", static_cast<float>(h.yCount) * h.yDelta + h.yOrigin});
  io.print(kConsole, {});
}

void write_nca_points(Io& io, const Store& st) {
  io.open(kUnitNca, "nca.xyz", OpenStatus::unknown, nullptr, 0, OpenAction::write);
  const int wrap = io.wrap_of(kUnitNca);
  const int cols = static_cast<int>(st.grids.nca.cols());
  io.write_items(kUnitNca, 1, static_cast<int>(st.grids.nca.rows()),
                 std::max(1, kElementsPerBlock / std::max(cols, 1)), [&](int i, RecordRoom& out) {
                   const float y = centre_y(st.geometry, i);
                   for (int j = 1; j <= cols; ++j)
                     print_into(out, {centre_x(st.geometry, j), y, st.grids.nca(i, j)}, wrap);
                 });
  // nca.xyz stays open on its unit to the end of the run
}

}  // namespace

void read_nca_grid(Io& io, Store& st) {
  write_banner(io);
  st.files.fln_slot(kSlotNca) = kNcaFile;
  if (!Io::exists(st.files.fln_slot(kSlotNca).view())) {
    st.grids.nca_subtract = false;
    return;
  }
  write_found_notice(io);
  open_nca_file(io, st);
  // nca and the two count grids of the resampling, all three zeroed
  NcaCounts counts;
  const std::int64_t ny = std::max(st.geometry.ycount, 0), nx = std::max(st.geometry.xcount, 0);
  const std::int64_t cells = detail::extent_count(ny, nx, 1, 4);
  if (cells < 0 || !memory_allows(12 * static_cast<std::uint64_t>(cells)) ||
      !st.grids.nca.create(ny, nx) || !counts.create(ny, nx))
    stop(kAllocationStop);
  // the header through the grid reader, by keyword
  GridHeader h;
  const std::vector<std::string> lines =
      read_r2s_header(io, h, kUnitNca, kHeaderRead, [](const Text&) {});
  echo_nca_header(io, h, HeaderLines(lines));
  check_r2s_geometry(io, h, lines, st.files.fln_slot(kSlotNca).trimmed());

  skip_to_end_of_header(io);
  io.print(kConsole, {" reading the nca file "});
  const GridPlacement basin{st.geometry.xorigin, st.geometry.yorigin, st.geometry.xdelta,
                            st.geometry.ydelta};
  const std::string name(st.files.fln_slot(kSlotNca).trimmed());
  int r = 0;  // the pixel row being read, 1 = south
  const bool counted = non_da(
      h,
      [&io, &name, &r](std::span<std::int32_t> row) {
        ++r;
        int ios = 0;
        io.read(kUnitNca, {row}, &ios, kPixelRead);
        if (ios == 0) return;
        // Pixels are whole numbers, so an infinity or not-a-number is a value that
        // cannot be read like any other; it is named as the DEM grid names one.
        if (ios == kErrorSyntax &&
            !non_finite_spelling(line_of_file(name, io.record_number(kUnitNca))).empty())
          stop_on_non_finite_cell(io, kUnitNca, name, r);
        io.fail(kUnitNca, ios, kPixelRead);
      },
      basin, counts, st.grids.nca);
  if (!counted) stop(kAllocationStop);
  io.close(kUnitNca);

  write_extents(io, h);
  io.print(kConsole, {" counting pixels "});
  io.print(kUnitInfo, {"   class   col  row   total   # in class"});
  io.print(kConsole, {" calculating the nca on each cell "});
  io.print(kConsole, {" writing the nca.xyz file "});
  write_nca_points(io, st);
  io.print(kConsole, {"nca.xyx written"});  // sic: the line users have always seen
  io.print(kConsole, {});
  io.print(kConsole, {" done computing non contributing areas"});
}

bool nca_areas_taken_off(const Run& run) {
  // read_nca_grid clears nca_subtract when the file is missing
  return run.ans.adjust_frac.yes() && run.st.grids.nca_subtract && Io::exists(kNcaFile);
}

void compute_ncaarea(Grids& g) {
  for (int i = 1; i <= g.ncaarea.rows(); ++i) {
    auto area = g.ncaarea.row(i);
    auto nca = g.nca.row(i);
    auto frac = g.frac_2d.row(i);
    for (std::size_t k = 0; k < area.size(); ++k) {
      const float a = (1.0f - g.nca_fraction * nca[k]) * frac[k];
      area[k] = a > 1.0f ? a : 1.0f;  // not-a-number fails the test
    }
  }
}

void prepare_nca_areas(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  if (!run.ans.adjust_frac.yes()) {
    io.print(kConsole, {});
    io.print(kConsole, {"frac will NOT be adjusted for nca"});
    io.print(kConsole, {"but the class areas may be depending on your answer"});
    io.print(kConsole, {});
    st.grids.nca_subtract = false;
    return;
  }
  read_nca_grid(io, st);
  if (!st.grids.nca.exists()) {
    // nca.r2s is missing: say so where the run is reviewed, also when the answers came
    // from wpp_responses.txt without a dialogue
    for (int unit : {kConsole, kUnitInfo}) {
      io.print(unit, {"WARNING: non-contributing areas were asked for (adjust_frac = y)"});
      io.print(unit, {"but there is no nca.r2s file in the working directory:"});
      io.print(unit, {"nothing is subtracted from the cell areas for nca"});
      io.print(unit, {});
    }
    st.grids.nca_subtract = false;
    return;
  }
  if (!st.grids.nca_subtract) return;
  // Without the grid of shares nothing can be taken off: as without nca.r2s.
  if (!st.grids.nca.exists() || st.grids.nca.rows() != st.grids.frac_2d.rows() ||
      st.grids.nca.cols() != st.grids.frac_2d.cols()) {
    st.grids.nca_subtract = false;
    return;
  }
  // Also at 0 %: the network and the watershed file read ncaarea whenever
  // nca_subtract is set, and with nothing taken off it is the basin area itself.
  compute_ncaarea(st.grids);
}

}  // namespace wpp
