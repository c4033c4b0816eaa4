/*
 * Measures the empty border around the kept cells, settles with the user how much of it to cut,
 * and later zeroes what lies inside the remaining window but outside the basin. ask_cropping turns
 * the rank grid into margins, the margins into proposed counts, and stores these in the geometry;
 * a user who declines them types each count, checked against the measured margin. xcount and
 * ycount are never reduced, so the grids keep their full indexing. clear_window derives its window
 * from the stored counts, so the counts must be settled before it runs.
 */
#include "builder/crop.hpp"

#include <algorithm>
#include <limits>

#include "builder/console_answer.hpp"
#include "builder/output_window.hpp"
#include "common/stop.hpp"

namespace wpp {

Margins blank_margins(const Grid<std::int32_t>& rank, int xcount, int ycount) {
  int first_row = 0, last_row = 0;
  // first_col starts at the largest int so that the first row with a kept cell always lowers it;
  // first_row 0 means no such row has been seen yet.
  int first_col = std::numeric_limits<int>::max(), last_col = 0;
  for (int i = 1; i <= ycount; ++i) {
    std::span<const std::int32_t> cells = rank.row(i, xcount);
    auto west = std::find_if(cells.begin(), cells.end(), [](std::int32_t r) { return r > 0; });
    if (west == cells.end()) continue;
    auto east = std::find_if(cells.rbegin(), cells.rend(), [](std::int32_t r) { return r > 0; });
    if (first_row == 0) first_row = i;
    last_row = i;
    first_col = std::min(first_col, static_cast<int>(west - cells.begin()) + 1);
    // rend() - east is already the 1-based column of the last kept cell: with 10 columns and that
    // cell in column 7, east is 3 steps from rbegin, which gives 7.
    last_col = std::max(last_col, static_cast<int>(cells.rend() - east));
  }
  if (first_row == 0) return {};
  // Row 1 is the southern row, so the rows before first_row are the south margin. With 20 rows and
  // kept cells in rows 4 to 15, south is 3 and north is 5.
  return {first_row - 1, ycount - last_row, first_col - 1, xcount - last_col};
}

Margins keep_margin(const Margins& blank) {
  // A margin of 5 gives a count of 3, leaving two blank rows; margins of 0 to 2 give 0, since
  // subtracting 2 would remove nothing or go negative.
  auto keep = [](std::int32_t c) { return c >= 3 ? c - 2 : 0; };
  return {keep(blank.south), keep(blank.north), keep(blank.west), keep(blank.east)};
}

std::int16_t as_crop_count(std::int32_t margin) {
  // The clamp has to come before the cast: 40000 becomes 32767, where a bare cast would wrap it to
  // a negative count.
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(margin, 0, INT16_MAX));
}

std::string crop_count_refusal(std::string_view what, std::int32_t count, std::int32_t blank,
                               std::int32_t opposite, std::int32_t extent) {
  const std::string named =
      "The number of " + std::string(what) + " (" + std::to_string(count) + ")";
  if (count < 0) return named + " can not be negative";
  if (count > blank)
    return named + " is larger than the " + std::to_string(blank) +
           " blank ones on that side: it would cut elements of the watershed";
  // At least one row or column must remain: with an extent of 10 and 4 removed opposite, 5 passes
  // and 6 is refused. The sum is formed in 64 bits so that it cannot overflow.
  if (static_cast<std::int64_t>(count) + opposite >= extent)
    return named + " leaves none of the " + std::to_string(extent) + " with the " +
           std::to_string(opposite) + " removed on the other side";
  return {};
}

namespace {

// Asks for one crop count until the answer is accepted. At the end of console input
// after a refused answer the run stops with the refusal.
std::int32_t ask_count(Io& io, std::string_view question, std::string_view what, std::int32_t blank,
                       std::int32_t opposite, std::int32_t extent) {
  const std::string reading = "the number of " + std::string(what);
  // Kept across the passes of the loop, so that input ending after a refused answer stops with the
  // reason for the refusal rather than a plain read failure.
  std::string refusal;
  for (;;) {
    io.say(kConsole, {question});
    // Declared inside the loop so that a refused number is not carried into the next read.
    std::int32_t count = 0;
    int status = 0;
    io.read(kConsole, {count}, &status, reading);
    if (status == kEndOfFile && !refusal.empty()) stop(refusal);
    if (status != 0) io.fail(kConsole, status, reading);
    refusal = crop_count_refusal(what, count, blank, opposite, extent);
    if (refusal.empty()) return count;
    io.say(kConsole, {refusal});
  }
}

}  // namespace

void report_crop_counts(Io& io, const Geometry& g) {
  io.print(kConsole, {"No. of rows removed north side = ", g.crop_north});
  io.print(kConsole, {"No. of rows removed south side = ", g.crop_south});
  io.print(kConsole, {"No. of columns removed west side = ", g.crop_west});
  io.print(kConsole, {"No. of columns removed east side = ", g.crop_east});
}

void ask_cropping(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  io.say(kConsole,
         {"Would you like to remove blank rows & columns  y/n?",
          "Answer `n` if you want to use precit & tgd domain set up",
          "for the whole map file domain", "Answer `y` if you have created or will set up the ",
          "the precip & tgd files to match the sub-basin domain", ""});
  const Reply remove = read_reply(io, "the answer on removing blank rows and columns");
  // Cleared before the answer is examined, so that any reply other than y leaves the whole grid as
  // the window.
  st.geometry.crop_north = st.geometry.crop_south = st.geometry.crop_west = st.geometry.crop_east =
      0;
  if (remove != Reply::yes) return;

  const Margins blank = blank_margins(st.network.rank, st.geometry.xcount, st.geometry.ycount);
  if (st.switches.iopt == 1)
    for (const char* code : {"7", "8", "9", "10"}) io.pause(code);
  const Margins crop = keep_margin(blank);
  st.geometry.crop_south = as_crop_count(crop.south);
  st.geometry.crop_north = as_crop_count(crop.north);
  st.geometry.crop_west = as_crop_count(crop.west);
  st.geometry.crop_east = as_crop_count(crop.east);
  // With no margin above 2 on any side there is nothing to propose, so the run goes on without the
  // second question or the chance to type counts.
  if (crop == Margins{}) return;

  io.say(kConsole, {"", "", "Grid size for the .shd file has been reduced by", ""});
  report_crop_counts(io, st.geometry);
  io.say(kConsole,
         {"", "Do you wish to proceed with these numbers? y/n",
          "Use  n  if setting up a sub-basin and wish to use",
          "the same domain as the whole shd file and use the", "same precip & temperature files "});
  // Any reply but n, an empty one included, accepts the proposed counts already stored.
  if (read_reply(io, "the answer on the numbers of rows and columns removed") == Reply::no) {
    io.say(kConsole, {"Use same numbers as for the whole domain", ""});
    // no typed count may pass the blank margin on its side, nor the range of a count
    const Margins limit{as_crop_count(blank.south), as_crop_count(blank.north),
                        as_crop_count(blank.west), as_crop_count(blank.east)};
    // North is checked against 0 instead of the stored south count, which is still the proposal
    // about to be replaced. South is then checked against the north count just accepted, so this
    // order matters; west and east follow the same pattern. The limits are the full blank margins,
    // so a typed count may also remove the two rows or columns that the proposal keeps.
    st.geometry.crop_north =
        as_crop_count(ask_count(io, "How many rows to remove in the north?",
                                "rows to remove in the north", limit.north, 0, st.geometry.ycount));
    st.geometry.crop_south = as_crop_count(ask_count(io, "How many rows to remove in the south?",
                                                     "rows to remove in the south", limit.south,
                                                     st.geometry.crop_north, st.geometry.ycount));
    st.geometry.crop_west = as_crop_count(ask_count(io, "How many columns to remove in the west?",
                                                    "columns to remove in the west", limit.west, 0,
                                                    st.geometry.xcount));
    st.geometry.crop_east = as_crop_count(ask_count(io, "How many colums to remove in the east?",
                                                    "columns to remove in the east", limit.east,
                                                    st.geometry.crop_west, st.geometry.xcount));
  }
  io.print(kConsole, {"xcount=", st.geometry.xcount});
  io.print(kConsole, {"ycount=", st.geometry.ycount});
  io.print(kConsole, {});
  // The size comes from the full extent less both counts: 50 columns with 3 removed in the west
  // and 4 in the east leave 43.
  io.print(kConsole,
           {"There will now be ",
            st.geometry.xcount - st.geometry.crop_east - st.geometry.crop_west, " columns"});
  io.print(kConsole,
           {std::string(18, ' '),
            st.geometry.ycount - st.geometry.crop_north - st.geometry.crop_south, " rows and"});
  io.say(kConsole, {"This is done to reduce the size of the output files", ""});
}

void clear_window(Store& st) {
  const Window w = output_window(st.geometry);
  if (w.rows() == 0 || w.cols() == 0) return;
  // Window columns are 1-based while the row spans are indexed from 0, hence the shift by one.
  const auto from = static_cast<std::size_t>(w.first_col - 1);
  const auto width = static_cast<std::size_t>(w.cols());

  // Clears the window cells of one grid row where the rank row holds 0.
  auto clear = [&](std::span<const std::int32_t> rank, auto row) {
    // The rank row serves as the mask and is not itself among the cleared grids, so every grid of
    // the row is tested against the same unchanged values.
    for (std::size_t k = from; k < from + width; ++k)
      if (rank[k] == 0) row[k] = 0;
  };
  // Capped at the planes the stack really has, and 0 when it was never created, so the loop below
  // cannot ask for a plane that is not there.
  const int planes = st.classes.classfrac.exists()
                         ? std::min(st.classes.ntype + 1, st.classes.classfrac.planes())
                         : 0;
  for (int i = w.first_row; i <= w.last_row; ++i) {
    std::span<const std::int32_t> rank = st.network.rank.row(i, st.geometry.xcount);
    for (Grid<float>* g : {&st.network.da, &st.grids.bankfull, &st.network.ChnlSlope, &st.grids.elv,
                           &st.network.ChnlLength, &st.grids.frac_2d})
      clear(rank, g->row(i));
    for (Grid<std::int32_t>* g :
         {&st.network.next, &st.grids.rivclass, &st.grids.channels, &st.grids.ireach})
      clear(rank, g->row(i));
    for (int k = 1; k <= planes; ++k) clear(rank, st.classes.classfrac.row(i, k));
  }
}

void clear_output_window(Run& run) {
  clear_window(run.st);
  run.io.print(kConsole, {"ireach_2d_max=", 0});
}

}  // namespace wpp
