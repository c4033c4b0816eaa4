#include "network/non_da.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/header_checks.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

constexpr std::string_view kAllocationStop = "**Allocation failed for nca in non_da @ 57**";
constexpr std::string_view kHeaderRead = "the nca.r2s header";
constexpr std::string_view kPixelRead = "the nca.r2s pixel rows";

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

// The header values of nca.r2s. Projection, datum and zone are only echoed.
struct NcaHeader {
  Text projection{10};
  Text datum{10};
  std::int32_t zone = 0;
  float xorigin = 0, yorigin = 0;
  std::int32_t xcount = 0, ycount = 0;
  float xdelta = 0, ydelta = 0;
};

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
  const std::string name40 = st.fln_slot(kSlotNca).first(40);
  int ios = 0;
  io.open(kUnitNca, st.fln_slot(kSlotNca).view(), OpenStatus::unknown, &ios);
  if (ios != 0) {
    io.print(kConsole, {"problems opening file= ", name40});
    io.print(kConsole, {});
    stop("Program aborted in non_da @ 49");
  }
  io.print(kConsole, {"opened input file:", name40});
  io.print(kConsole, {});
}

// One header record: its label and one value, echoed on the console.
template <class T>
void read_labelled(Io& io, T& value) {
  Text label(30);
  io.read(kUnitNca, {label, value}, nullptr, kHeaderRead);
  io.print(kConsole, {label, value});
}

void skip_record(Io& io) { io.read(kUnitNca, std::span<const Target>{}, nullptr, kHeaderRead); }

// The header is read by position, as the EnSim r2s writer lays it out: twelve
// records of banner and provenance, the projection, its datum and zone records as
// the projection has them, a separator, the origins, a separator and the counts and
// deltas.
NcaHeader read_header(Io& io) {
  NcaHeader h;
  io.rewind(kUnitNca);
  for (int k = 1; k <= 12; ++k) skip_record(io);

  Text label(30);
  io.read(kUnitNca, {label, h.projection}, nullptr, kHeaderRead);
  if (h.projection == "LatLong") h.projection = "LATLONG";
  io.print(kConsole, {label, h.projection});
  if (h.projection.starts_with("UTM")) {
    read_labelled(io, h.datum);
    read_labelled(io, h.zone);
  } else if (h.projection.starts_with("CARTESIAN")) {
    // no datum or zone
  } else if (h.projection.starts_with("LATLONG")) {
    read_labelled(io, h.datum);
  } else {
    io.print(kConsole, {" Valid format (UTM, CARTESIAN, or LATLONG) not found"});
    io.print(kConsole, {"coordsys found=", h.projection});
    // the routine's old name stays in this stop text, as users know it
    stop("Program aborted in non_ca@ 89");
  }

  io.read(kUnitNca, {label}, nullptr, kHeaderRead);
  io.print(kConsole, {label});
  read_labelled(io, h.xorigin);
  read_labelled(io, h.yorigin);
  skip_record(io);
  read_labelled(io, h.xcount);
  read_labelled(io, h.ycount);
  read_labelled(io, h.xdelta);
  read_labelled(io, h.ydelta);
  return h;
}

// The pixel grid's geometry sizes the row buffer and places every pixel: checked
// before anything is created from it.
void check_geometry(Io& io, const NcaHeader& h, std::string_view name) {
  check_grid_counts(io, name, h.xcount, {":xCount", std::to_string(h.xcount)}, h.ycount,
                    {":yCount", std::to_string(h.ycount)}, file_size_of(name), 1);
  check_cell_size(io, name, h.xdelta, {":xDelta", as_given(h.xdelta)});
  check_cell_size(io, name, h.ydelta, {":yDelta", as_given(h.ydelta)});
  check_finite(io, name, h.xorigin, {":xOrigin", as_given(h.xorigin)});
  check_finite(io, name, h.yorigin, {":yOrigin", as_given(h.yorigin)});
}

// Leaves unit 200 on the first record after the end of the header, found anew from
// the top whatever the positional reading made of the header.
void skip_to_end_of_header(Io& io) {
  io.rewind(kUnitNca);
  Text token(30);
  do {
    io.read(kUnitNca, {token}, nullptr, kHeaderRead);
  } while (token.view().substr(0, 10) != ":EndHeader");
}

// Where the pixels land on the basin grid: each pixel by its north-east corner,
// truncated to a cell. Positions are single precision as the grids are; the bounds
// are tested on the real value, so that a position far outside the grid never meets
// an integer conversion it does not fit.
class PixelCounter {
 public:
  PixelCounter(const Store& st, const NcaHeader& h, Grid<float>& ones, Grid<float>& others)
      : st_(st), h_(h), ones_(ones), others_(others),
        rcp_ydelta_(1.0f / st.ydelta), rcp_xdelta_(1.0f / st.xdelta) {}

  // The row buffer and the basin column of every pixel column (0 outside the grid,
  // mapped once); false when the memory cannot be had.
  bool create() {
    if (h_.xcount > 0 && !memory_allows(8ull * static_cast<std::uint64_t>(h_.xcount)))
      return false;
    if (!pixels_.create(h_.xcount) || !cell_col_.create(h_.xcount)) return false;
    std::int32_t* col = cell_col_.data();
    for (std::int64_t j = 1; j <= cell_col_.size(); ++j) {
      const float c =
          ((static_cast<float>(j) * h_.xdelta + h_.xorigin) - st_.xorigin) * rcp_xdelta_;
      col[j - 1] = cell_index(c, st_.xcount);
    }
    return true;
  }

  // The buffer of one pixel row, cleared: values a row leaves unread (a slash, empty
  // values) read as 0.
  std::span<std::int32_t> clear_row() {
    pixels_.fill(0);
    return pixels_.all();
  }

  // Adds the pixels of pixel row i to the counts of the cells they land in.
  void count_row(int i, std::span<const std::int32_t> pixels) {
    const float r = ((static_cast<float>(i) * h_.ydelta + h_.yorigin) - st_.yorigin) * rcp_ydelta_;
    const int cell_row = cell_index(r, st_.ycount);
    if (cell_row == 0) return;
    float* ones = ones_.row(cell_row).data();
    float* others = others_.row(cell_row).data();
    const std::int32_t* col = cell_col_.data();
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      const int c = col[k];
      if (c == 0) continue;
      if (pixels[k] == 1)
        ones[c - 1] += 1.0f;
      else
        others[c - 1] += 1.0f;
    }
  }

 private:
  // Cell index 1..count of a position in cell units, truncated toward zero; 0 when the
  // truncated value lies outside 0..count-1 (or the position is not a number).
  static int cell_index(float v, int count) {
    if (count < 1 || !(v > -1.0f && static_cast<double>(v) < static_cast<double>(count)))
      return 0;
    return static_cast<int>(v) + 1;
  }

  const Store& st_;
  const NcaHeader& h_;
  Grid<float>& ones_;
  Grid<float>& others_;
  const float rcp_ydelta_, rcp_xdelta_;
  Vec<std::int32_t> pixels_;
  Vec<std::int32_t> cell_col_;
};

// Reads the pixel rows, south first, and counts each as soon as it is read: the
// whole pixel grid is never held, so a fine nca grid over a large basin costs one row.
void read_and_count_pixels(Io& io, const NcaHeader& h, PixelCounter& counter) {
  for (std::int64_t i = 1; i <= h.ycount; ++i) {
    std::span<std::int32_t> row = counter.clear_row();
    io.read(kUnitNca, {row}, nullptr, kPixelRead);
    counter.count_row(static_cast<int>(i), row);
  }
}

void write_extents(Io& io, const NcaHeader& h) {
  io.print(kConsole, {"Grid extents of non-contributing areas:"});
  io.print(kConsole, {"xorigin_nca", h.xorigin});
  io.print(kConsole, {"eastlimit", static_cast<float>(h.xcount) * h.xdelta + h.xorigin});
  io.print(kConsole, {"yorigin_nca", h.yorigin});
  io.print(kConsole, {"northlimit", static_cast<float>(h.ycount) * h.ydelta + h.yorigin});
  io.print(kConsole, {});
}

// The share of each cell's pixels that do not contribute; 0 where no pixel landed.
void compute_nca(const Grid<float>& ones, const Grid<float>& others, Grid<float>& nca) {
  const float* one = ones.data();
  const float* other = others.data();
  float* out = nca.data();
  for (std::size_t k = 0, n = nca.size(); k < n; ++k) {
    const float total = other[k] + one[k];
    out[k] = total > 0.0f ? other[k] / total : 0.0f;
  }
}

void write_nca_points(Io& io, const Store& st) {
  io.open(kUnitNca, "nca.xyz", OpenStatus::unknown);
  for (int i = 1; i <= st.nca.rows(); ++i) {
    const float y = (static_cast<float>(i) - 0.5f) * st.ydelta + st.yorigin;
    for (int j = 1; j <= st.nca.cols(); ++j) {
      const float x = (static_cast<float>(j) - 0.5f) * st.xdelta + st.xorigin;
      io.print(kUnitNca, {x, y, st.nca(i, j)});
    }
  }
  // nca.xyz stays open on its unit to the end of the run
}

}  // namespace

void non_da(Io& io, Store& st) {
  write_banner(io);
  st.fln_slot(kSlotNca) = "nca.r2s";
  if (!Io::exists(st.fln_slot(kSlotNca).view())) {
    st.nca_subtract = false;
    return;
  }
  write_found_notice(io);
  open_nca_file(io, st);

  const std::int64_t ny = std::max(st.ycount, 0), nx = std::max(st.xcount, 0);
  const std::int64_t cells = detail::extent_count(ny, nx, 1, 4);
  Grid<float> ones, others;  // pixels of value 1, and of any other value, per cell
  if (cells < 0 || !memory_allows(12 * static_cast<std::uint64_t>(cells)) ||
      !st.nca.create(ny, nx) || !ones.create(ny, nx) || !others.create(ny, nx))
    stop(kAllocationStop);  // all three come zeroed

  const NcaHeader h = read_header(io);
  check_geometry(io, h, st.fln_slot(kSlotNca).trimmed());
  PixelCounter counter(st, h, ones, others);
  if (!counter.create()) stop(kAllocationStop);

  skip_to_end_of_header(io);
  io.print(kConsole, {" reading the nca file "});
  read_and_count_pixels(io, h, counter);
  io.close(kUnitNca);

  write_extents(io, h);
  io.print(kConsole, {" counting pixels "});
  io.print(kUnitInfo, {"   class   col  row   total   # in class"});

  io.print(kConsole, {" calculating the nca on each cell "});
  compute_nca(ones, others, st.nca);

  io.print(kConsole, {" writing the nca.xyz file "});
  write_nca_points(io, st);
  io.print(kConsole, {"nca.xyx written"});  // sic: the line users have always seen
  io.print(kConsole, {});
  io.print(kConsole, {" done computing non contributing areas"});
}

}  // namespace wpp
