/*
 * Writes the watershed grid file frame by frame, from the run's store and through one R2cWriter.
 * write_watershed_file makes its checks and allocates its work grid, opens the unit, and hands
 * over to write_frames, which writes the header, the 20 network frames and then the land-cover
 * frames. The header announces the frames by number before they follow, so write_attribute_lines
 * and the frame functions must keep the same order and numbering. Two steps also change the store:
 * the slope dialogue may raise channel slopes, and fetch_frames converts the fetch values in
 * place.
 */
#include "builder/watershed_file.hpp"

#include <unistd.h>

#include <array>
#include <cassert>
#include <cstdio>
#include <string>
#include <string_view>

#include "builder/basin_r2c_header.hpp"
#include "builder/console_answer.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

// Takes the wider of the usual width and the digits plus one. 9999 has 4 digits and gets 5
// columns, 10000 gets 6, and 100000 has 6 digits and gets 7. The count runs in 64 bits so that
// negating the smallest 32-bit number does not overflow.
RowLayout element_number_layout(std::int32_t na_new) {
  int digits = 1;
  for (std::int64_t v = na_new < 0 ? -std::int64_t{na_new} : na_new; v >= 10; v /= 10) ++digits;
  const int usual = na_new >= 10000 ? 6 : 5;
  return rows::I(std::max(usual, digits + 1));
}

// The test must stay the same as in raise_negative_slopes, or the dialogue would ask about cells
// that are not changed. A slope of exactly 0 counts, and cells outside the basin do not.
int count_negative_slopes(const Store& st, const Window& w) {
  int count = 0;
  for (int i = w.first_row; i <= w.last_row; ++i)
    for (int j = w.first_col; j <= w.last_col; ++j)
      if (st.grids.frac_2d(i, j) > 0.0f && st.network.ChnlSlope(i, j) <= 0.0f) ++count;
  return count;
}

// With a positive min_slope a second count over the same window gives 0. Cells outside the window
// keep their slopes.
void raise_negative_slopes(Store& st, const Window& w, float min_slope) {
  for (int i = w.first_row; i <= w.last_row; ++i)
    for (int j = w.first_col; j <= w.last_col; ++j)
      if (st.grids.frac_2d(i, j) > 0.0f && st.network.ChnlSlope(i, j) <= 0.0f)
        st.network.ChnlSlope(i, j) = min_slope;
}

namespace {

constexpr int kUnit = kUnitWatershed;
// One frame for each wind direction, numbered 13 to 20.
constexpr int kFetchFrames = 8;

// The network and geometry frames: attribute line, frame title, row layout.
struct NetworkFrame {
  // Goes into the header as it stands. Its last word also serves as the frame's name in reports
  // when the title is empty.
  std::string_view attribute;
  // Text of the comment line before the frame; empty for the fetch frames, which share a title of
  // their own.
  std::string_view title;
  // For frames 1 and 2 this entry is not used: write_frames passes the width that fits the element
  // count.
  RowLayout layout;
};

// Frames 1 and 2 take their layout from the element count; the fetch frames have a
// comment line of their own (fetch_frames).
const std::array<NetworkFrame, 20> kFrames = {{
    {":AttributeName 1 Rank", "Rank", rows::I(5)},
    {":AttributeName 2 Next", "NextGrid", rows::I(5)},
    {":AttributeName 3 DA", "DrainageArea", rows::blank_E(12, 7)},
    // the title's spelling is what the suite's readers have always seen
    {":AttributeName 4 Bankfull", "BabnkfullArea", rows::blank_F(10, 3)},
    {":AttributeName 5 ChnlSlope", "ChnlSlope", rows::blank_F(10, 7)},
    {":AttributeName 6 Elev", "Elevation", rows::blank_F(8, 1)},
    {":AttributeName 7 ChnlLength", "ChnlLength", rows::blank_F(8, 0)},
    {":AttributeName 8 IAK", "RiverClass", rows::I(5)},
    {":AttributeName 9 IntSlope", "IntSlope", rows::blank_F(10, 7)},
    {":AttributeName 10 Chnl", "Chnl", rows::I(4)},
    {":AttributeName 11 Reach", "ReachNumber", rows::I(5)},
    {":AttributeName 12 GridArea", "GridArea", rows::blank_E(12, 7)},
    {":AttributeName 13 FetchNE", "", rows::F(10, 0)},
    {":AttributeName 14 FetchE", "", rows::F(10, 0)},
    {":AttributeName 15 FetchSE", "", rows::F(10, 0)},
    {":AttributeName 16 FetchS", "", rows::F(10, 0)},
    {":AttributeName 17 FetchSW", "", rows::F(10, 0)},
    {":AttributeName 18 FetchW", "", rows::F(10, 0)},
    {":AttributeName 19 FetchNW", "", rows::F(10, 0)},
    {":AttributeName 20 FetchN", "", rows::F(10, 0)},
}};

// Shared by whole and split classes, so a class and its two parts are written with the same three
// decimals.
constexpr RowLayout kClassLayout = rows::blank_F(8, 3);

// k is the class number itself, counted from 1 by the callers here, and is not shifted to a
// zero-based index.
const Text& class_name(const Store& st, int k) {
  return st.classes.classname.at(static_cast<std::size_t>(k));
}

// Everything that can stop this step is checked before the file is opened.
void check_class_splits(Run& run) {
  // nsplit may be 0 to 3. From 1 on, land_cover_frames multiplies by the nca grid, so that grid
  // must exist before the first byte is written.
  const int nsplit = run.ans.nsplit;
  if (nsplit < 0 || nsplit > 3) {
    // the system's own text, spelling included
    run.io.print(kConsole, {"Too many class splits - ony first 3 allowed"});
    stop("Program aborted in WPP @ 2504");
  }
  if (nsplit >= 1 && !run.st.grids.nca.exists()) stop("nca not allocated");
}

// Marked noreturn because open_watershed_file relies on it: after a failed test nothing there
// guards the lines that follow.
[[noreturn]] void stop_on_open_failure(Io& io) {
  io.print(kConsole, {" Problems opening the new_shd.r2c file "});
  io.print(kConsole, {" Possible cause: file open or read only"});
  io.print(kConsole, {});
  stop(" Program WPP aborted @ 1966");
}

void open_watershed_file(Io& io) {
  // a read-only new_shd.r2c stays read-only: it is not replaced behind the user's back
  const std::string name(kWatershedFile);
  // The existence test comes first because access also fails for a missing file, and a first run
  // in an empty directory must not stop here.
  if (Io::exists(name) && ::access(name.c_str(), W_OK) != 0) stop_on_open_failure(io);
  int ios = 0;
  io.open(kUnit, kWatershedFile, OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios != 0) stop_on_open_failure(io);
}

// Split class s takes numbers 19 + 2s and 20 + 2s, and an unsplit class k takes 20 + nsplit + k.
// With nsplit = 2 and ntype = 5 the splits fill 21 to 24, class 3 is 25 and the last class, 6, is
// 28. land_cover_frames uses the same formulas.
void write_attribute_lines(R2cWriter& out, const Store& st, int nsplit) {
  for (const NetworkFrame& f : kFrames) out.record(padded(f.attribute, 30));
  static const Format& plain = format_of("(A14, I3, 1X, A20)");
  static const Format& nca = format_of("(A14, I3, 1X, A4, A20)");
  Io& io = out.io();
  for (int s = 1; s <= nsplit; ++s) {
    io.write(kUnit, plain, {":AttributeName", 19 + 2 * s, class_name(st, s)});
    io.write(kUnit, nca, {":AttributeName", 20 + 2 * s, "nca_", class_name(st, s)});
  }
  for (int k = nsplit + 1; k <= st.classes.ntype + 1; ++k)
    io.write(kUnit, plain, {":AttributeName", 20 + nsplit + k, class_name(st, k)});
}

void write_header(Run& run, R2cWriter& out, const Window& w) {
  const Store& st = run.st;
  const int nsplit = run.ans.nsplit;
  out.file_type();
  out.line(":Application             RILLMARK");
  out.line(":Version                 10");
  write_written_by(run, out);
  // The class count matches the land-cover frames: ntype + 1 classes, plus one more frame for each
  // split class.
  write_basin_values(out, st, run.ans.mapfile.first(40), st.classes.ntype + nsplit + 1,
                     st.network.na_new / 2);
  out.blank_comment();
  // The store holds a fraction and the header a percentage, so 0.25 is written as 25.
  out.real("#effective nca %", st.grids.nca_fraction * 100.0f, 15, 5);
  out.real("#center deltaX  km", st.geometry.cell_dx_km, 15, 5);
  out.real("#center deltaY  km", st.geometry.cell_dy_km, 15, 5);
  out.blank_comment();
  write_projection(out, st.geometry);
  write_attribute_lines(out, st, nsplit);
  out.blank_comment();
  write_window_extent(out, st.geometry, w);
}

// The comment line before a frame, when frame headers are on. A title shorter than
// its A20 field stands right-aligned in it, a class name fills it.
void frame_title(Run& run, int n, std::string_view title) {
  // With the switch off the frames follow one another without titles, and their order alone tells
  // them apart.
  static const Format& f = format_of("(A1, 1X, I5, 1X, A20)");
  if (run.st.switches.frame_header_switch) run.io.write(kUnit, f, {"#", n, title});
}

void frame_written(Io& io, int n) { io.print(kConsole, {" frame= ", n, " written"}); }

// The frame that the records from here on belong to, for the report of a field that
// holds no number: "frame 6 Elevation".
void frame_part(R2cWriter& out, int n, std::string_view name) {
  // Must be called before the rows of the frame, otherwise a report would name the frame before
  // it.
  out.part("frame " + std::to_string(n) + " " + std::string(trim_right(name)));
}

// The common sequence for a network frame: optional title, name for reports, rows, console line. n
// counts from 1, so its table entry is n - 1.
template <class G>
void network_frame(Run& run, R2cWriter& out, const Window& w, int n, const G& g,
                   const RowLayout& layout) {
  frame_title(run, n, kFrames[static_cast<std::size_t>(n - 1)].title);
  frame_part(out, n, network_frame_name(n));
  out.rows(w, layout, g);
  frame_written(run.io, n);
}

// Frames 3..20 under their own layout.
template <class G>
void network_frame(Run& run, R2cWriter& out, const Window& w, int n, const G& g) {
  // Not for frames 1 and 2, which network_frame_layout rejects by assertion.
  network_frame(run, out, w, n, g, network_frame_layout(n));
}

void negative_slope_dialogue(Run& run, const Window& w) {
  Io& io = run.io;
  // Without such cells there is no question, and the run goes on without waiting for input.
  if (count_negative_slopes(run.st, w) == 0) return;
  io.say(kConsole,
         {"", "-ve slopes found", "You must fix the drainage directions &/or elevations",
          "to fix the problem. However, you can allow wpp.exe to", "set these as the min. slope",
          "Would you like to proceed this way", "and accept responsibility  y/n"});
  // Any reply but yes keeps the slopes as they are, and frame 5 is then written with them.
  if (read_reply(io, "the answer on negative slopes") != Reply::yes) return;
  // Changes the store and not just the output, so later readers of ChnlSlope get the raised values
  // too.
  raise_negative_slopes(run.st, w, run.ans.min_allowed_slope);
  io.print(kConsole, {});
  io.print(kConsole, {"-ve slopes eliminated"});
  io.print(kConsole, {"min slope = ", run.ans.min_allowed_slope});
  io.pause("Hit enter to continue");
}

void fetch_frames(Run& run, R2cWriter& out, const Window& w) {
  Store& st = run.st;
  // The scaling below covers the whole grid, not just the window, and happens in place. A second
  // call in the same run would multiply again: 3 cells of 1000 m become 3000 the first time and
  // 3000000 the second.
  assert(st.grids.ftch.rows == st.geometry.ycount && st.grids.ftch.cols == st.geometry.xcount);
  // fetch is kept in cell widths; the file gives metres
  for (Fetch::Directions& v : st.grids.ftch.values)
    for (float& f : v) f *= st.geometry.al;
  static const Format& title = format_of("(A1, 1X, A20, I5)");
  for (int d = 1; d <= kFetchFrames; ++d) {
    // Direction d = 1 is frame 13 and d = 8 is frame 20; the title line shows d, not the frame
    // number.
    const int n = 12 + d;
    if (st.switches.frame_header_switch)
      run.io.write(kUnit, title, {"#", padded("fetch_2d", 20), d});
    frame_part(out, n, network_frame_name(n));
    // The rows are computed because the grid keeps eight directions per cell: the callback picks
    // direction d from the window's first column on.
    out.computed_rows(w, kFrames[static_cast<std::size_t>(n - 1)].layout,
                      [&](int i, std::span<float> v) { st.grids.ftch.row(i, w.first_col, d, v); });
    frame_written(run.io, n);
  }
}

void land_cover_frames(Run& run, R2cWriter& out, const Window& w) {
  Io& io = run.io;
  const Store& st = run.st;
  const int nsplit = run.ans.nsplit;
  if (nsplit >= 1) {
    io.print(kConsole, {st.geometry.crop_west, st.geometry.crop_east, st.geometry.ycount,
                        st.geometry.xcount});
    static const Format& nca_title = format_of("(A1, 1X, A4, A20)");
    for (int s = 1; s <= nsplit; ++s) {
      const Text& name = class_name(st, s);
      frame_title(run, 19 + 2 * s, name);
      frame_part(out, 19 + 2 * s, name.view());
      // the rows of the first split class are announced on the console, in order
      if (s == 1)
        for (int i = w.first_row; i <= w.last_row; ++i)
          io.print(kConsole,
                   {i, 1, st.geometry.crop_west + 1, st.geometry.xcount - st.geometry.crop_east});
      // The contributing part of the class. The nca share and the class share are cut to the same
      // window columns, so index k means the same cell in both. With nca = 0.25 and a class share
      // of 0.4 this frame gets 0.3 and the next one 0.1.
      out.computed_rows(w, kClassLayout, [&](int i, std::span<float> v) {
        auto nca = w.columns(st.grids.nca.row(i));
        auto frac = w.columns(st.classes.classfrac.row(i, s));
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = (1.0f - nca[k]) * frac[k];
      });
      frame_written(io, 19 + 2 * s);
      // the non-contributing frames are announced on the console whatever the switch
      if (st.switches.frame_header_switch) io.write(kUnit, nca_title, {"#", "nca_", name});
      io.write(kConsole, nca_title, {"#", "nca_", name});
      frame_part(out, 20 + 2 * s, "nca_" + std::string(name.trimmed()));
      // The counterpart of the frame before: before rounding, the two add up to the class share
      // again.
      out.computed_rows(w, kClassLayout, [&](int i, std::span<float> v) {
        auto nca = w.columns(st.grids.nca.row(i));
        auto frac = w.columns(st.classes.classfrac.row(i, s));
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = nca[k] * frac[k];
      });
      frame_written(io, 20 + 2 * s);
    }
    io.print(kConsole, {"end of writing split classes"});
  }
  // Continues the numbering after the splits; with nsplit = 0 it starts at class 1 and frame 21.
  // The bound ntype + 1 takes in the last class, which ntype does not count.
  for (int k = nsplit + 1; k <= st.classes.ntype + 1; ++k) {
    const int n = 20 + nsplit + k;
    frame_title(run, n, class_name(st, k));
    frame_part(out, n, class_name(st, k).view());
    out.rows(w, kClassLayout, st.classes.classfrac, k);
    frame_written(io, n);
  }
}

// `int_slope` is a grid of the basin's shape, all 0: frame 9 gives the slope at the
// cells of the elements 1..naa.
void write_frames(Run& run, const Window& w, Grid<float>& int_slope) {
  Io& io = run.io;
  Store& st = run.st;
  R2cWriter out(io, kUnit);
  write_header(run, out, w);

  // Rank and next share one width because both hold element numbers up to na_new.
  const RowLayout numbers = element_number_layout(st.network.na_new);
  network_frame(run, out, w, 1, st.network.rank, numbers);
  network_frame(run, out, w, 2, st.network.next, numbers);
  frame_title(run, 3, kFrames[2].title);
  frame_part(out, 3, network_frame_name(3));
  // Written out by hand because the grid depends on nca_subtract. Frame 12 follows the same
  // switch, so drainage area and cell area rest on the same basis.
  out.rows(w, kFrames[2].layout, st.grids.nca_subtract ? st.network.da_nca : st.network.da);
  if (st.grids.nca_subtract) frame_written(io, 3);
  network_frame(run, out, w, 4, st.grids.bankfull);

  // Has to come before frame 5, which writes the slopes: a later correction would change the store
  // but not the file.
  negative_slope_dialogue(run, w);

  network_frame(run, out, w, 5, st.network.ChnlSlope);
  network_frame(run, out, w, kElevationFrame, st.grids.elv);
  network_frame(run, out, w, 7, st.network.ChnlLength);
  network_frame(run, out, w, kRiverClassFrame, st.grids.rivclass);
  // Fills the work grid before frame 9 is written from it; cells without an element in 1..naa stay
  // 0.
  place_element_values(st.network, st.network.int_slope, st.network.naa, int_slope);
  network_frame(run, out, w, 9, int_slope);
  network_frame(run, out, w, kChannelFrame, st.grids.channels);
  network_frame(run, out, w, kReachFrame, st.grids.ireach);
  network_frame(run, out, w, 12, st.grids.nca_subtract ? st.grids.ncaarea : st.grids.frac_2d);
  fetch_frames(run, out, w);
  land_cover_frames(run, out, w);
}

}  // namespace

const RowLayout& network_frame_layout(int n) {
  // The lower bound is 3 because the table's widths for frames 1 and 2 are not the ones written.
  // The returned reference points into the static table and stays valid.
  assert(n >= 3 && n <= static_cast<int>(kFrames.size()));
  return kFrames[static_cast<std::size_t>(n - 1)].layout;
}

// A network frame's name: its title, or the attribute's name where it has none.
std::string_view network_frame_name(int n) {
  const NetworkFrame& f = kFrames[static_cast<std::size_t>(n - 1)];
  if (!f.title.empty()) return f.title;
  // Takes the text after the last blank: ":AttributeName 13 FetchNE" gives "FetchNE".
  return f.attribute.substr(f.attribute.rfind(' ') + 1);
}

void write_watershed_file(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  // The split check, the work grid and the window come before the file is opened, so a failure in
  // any of them leaves the disk untouched.
  check_class_splits(run);
  Grid<float> int_slope =
      element_frame_grid(st.geometry, "**Allocation failed for the slope frame of new_shd.r2c**");
  const Window w = output_window(st.geometry);
  open_watershed_file(io);
  try {
    // The writer lives inside write_frames, so it is gone before the unit is closed or abandoned
    // here.
    write_frames(run, w, int_slope);
  } catch (...) {
    // a stop at the slope question leaves an earlier file as it was, not a part of it
    io.abandon(kUnit);
    throw;
  }
  io.close(kUnit);
  io.print(kConsole, {"new_shd.r2c written"});
  io.print(kConsole, {});
}

}  // namespace wpp
