/*
 * Fills rivclass from its map block, lets basin numbers from the response file's tail replace it,
 * and derives iak, the class of each element by rank. The network's row, col, next, na and naa
 * must be set beforehand, because entries and classes are found through them. The separator line
 * travels back to the caller, to be handed to echo_river_classes.
 */
#include "builder/river_classes.hpp"

#include <algorithm>
#include <string>

#include "builder/map_blocks.hpp"
#include "builder/watershed_file.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

// Returns the block's separator line.
std::string read_block(Run& run) {
  static const LegacyRowFormat legacy{format_of("(999I2)"), format_of("(999I2)")};
  static const Format& console_row = format_of("(999I2)");
  Io& io = run.io;
  Store& st = run.st;
  io.print(kConsole, {st.geometry.xcount, st.geometry.ycount});
  MapBlockReader reader(io, st, legacy, "river class block");
  std::string separator = reader.read_separator();
  // basin numbers from the response file take the place of the block's values
  const bool reaches_frame = st.outlets.tailcount < 1;
  // The block's first row goes to the highest row index and its last to row 1, so the loop must
  // run downward to match the reading order.
  for (int i = st.grids.rivclass.rows(); i >= 1; --i) {
    if (int status = reader.read_row(i, st.grids.rivclass.row(i)); status != 0) {
      io.print(kConsole, {" Problems reading the river class on line", i});
      reader.stop_on_row(i, status);
    }
    // The frame check is skipped when tail entries exist, because apply_basin_numbers overwrites
    // these values anyway.
    if (reaches_frame)
      check_frame_values(io, reader, i, st.grids.rivclass.row(i), st.grids.elv.row(i),
                         network_frame_layout(kRiverClassFrame),
                         network_frame_name(kRiverClassFrame), "the river class");
    if (!keyword_layout(st.map))
      io.write(kConsole, console_row, {std::span<const std::int32_t>(st.grids.rivclass.row(i))});
  }
  reader.long_rows_warning();
  return separator;
}

// Starts from the nrvr passed in, so the result never drops below it: with a largest cell of 5, an
// nrvr of 0 gives 5 and an nrvr of 7 stays 7. An empty grid returns it unchanged.
int largest_class(const Store& st, int nrvr) {
  const std::int32_t* v = st.grids.rivclass.data();
  for (std::size_t k = 0, n = st.grids.rivclass.size(); k < n; ++k) nrvr = std::max(nrvr, v[k]);
  return nrvr;
}

// Every entry must name an element: its row and column are looked up.
void check_basin_entries(Io& io, const Store& st) {
  int bad = 0;
  // tailcount is the index of the last entry, not their number: entries start at 2, so three of
  // them occupy 2..4 and tailcount is 4.
  for (int k = 2; k <= st.outlets.tailcount; ++k) {
    const int e = st.outlets.basin_element(k);
    if (e >= 1 && e <= st.network.na) continue;
    if (bad == 0) {
      io.print(kConsole, {"A basin number entry at the end of wpp_responses.txt"});
      io.print(kConsole, {"names a grid that is not a rank of the watershed (1..na):"});
    }
    io.print(kConsole, {"basin no,rank,na", k, e, st.network.na});
    // Keeps the first bad entry for the stop message while the loop goes on to list the others. As
    // entries start at 2, 0 can stand for none found and also triggers the heading just once.
    if (bad == 0) bad = k;
  }
  if (bad == 0) return;
  io.print(kConsole, {});
  stop("Program aborted: basin number " + std::to_string(bad) +
       " of wpp_responses.txt is set at rank " + std::to_string(st.outlets.basin_element(bad)) +
       ", which is not a rank of the watershed (na = " + std::to_string(st.network.na) + ")");
}

// Elements are numbered from upstream to downstream, so visiting them downward from
// naa gives every element its receiver's final number before its own is decided.
void spread_upstream(Store& st) {
  for (int n = st.network.naa; n >= 1; --n) {
    const int r = st.network.row(n), c = st.network.col(n);
    const int d = st.network.next(r, c);
    // a receiver beyond na (the last element repaired to drain into na + 1 when the
    // map has no outlet cell) has no cell to take a number from
    if (d < 1 || d > st.network.na) continue;
    const std::int32_t v = st.grids.rivclass(st.network.row(d), st.network.col(d));
    // A receiver still at 1 carries no basin number, so the element keeps its own. Any other
    // number replaces what the element held, even one set by an entry. If 3 drains to 5 and 5 to
    // 8, with naa at least 5 and a 2 at element 8, then 5 takes 2 first and 3 takes it from 5.
    if (v != 1) st.grids.rivclass(r, c) = v;
  }
}

}  // namespace

void apply_basin_numbers(Io& io, Store& st) {
  // Checked before the grid is wiped, and before any entry is used as an index into row and col.
  check_basin_entries(io, st);
  io.print(kConsole, {"WARNING:  !!!"});
  io.print(kConsole, {"Found entries to set the basin numbers"});
  io.print(kConsole, {"at the end of the wpp_responses.txt file"});
  io.print(kConsole, {"ALL BASIN NO`S WILL BE SET TO 1 !!!"});
  io.print(kConsole, {"and then replaced by the entries in the "});
  io.print(kConsole, {"wpp_responses.txt file"});
  io.print(kConsole, {"Save your old file if needed again"});
  io.pause("Hit enter if ok   @ 1456");
  // 1 is the background that spread_upstream treats as unnumbered; entries cannot collide with it
  // because their numbers begin at 2.
  st.grids.rivclass.fill(1);
  for (int k = 2; k <= st.outlets.tailcount; ++k) {
    const int e = st.outlets.basin_element(k);
    const int r = st.network.row(e), c = st.network.col(e);
    io.print(kConsole, {k, e});
    io.print(kConsole, {k, r, c});
    // The number written is the entry's index k, not the element number. When two entries name the
    // same element, the later one wins.
    st.grids.rivclass(r, c) = k;
    io.print(kConsole, {k, r, c, st.grids.rivclass(r, c)});
  }
  spread_upstream(st);
  st.channel.nrvr = st.outlets.tailcount + 1;
}

void set_iak(Io& io, Store& st) {
  for (int n = 1; n <= st.network.naa; ++n) {
    const std::int32_t v = st.grids.rivclass(st.network.row(n), st.network.col(n));
    st.channel.iak(n) = v;
    // A value outside 1..na is reported and the run pauses, but it has already been stored in iak
    // and the loop continues.
    if (v < 1 || v > st.network.na) {
      io.print(kConsole, {"iak value not defined rank=", n, v});
      io.print(kConsole, {"please correct the map file"});
      io.pause();
    }
  }
  // Elements past naa get 0, so that iak is defined for every rank up to na.
  for (int n = st.network.naa + 1; n <= st.network.na; ++n) st.channel.iak(n) = 0;
}

std::string read_river_classes(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  std::string separator = read_block(run);
  st.channel.nrvr = largest_class(st, st.channel.nrvr);
  // Must come before set_iak, which copies the classes out of rivclass and would otherwise keep
  // the map's values.
  if (st.outlets.tailcount >= 1) apply_basin_numbers(io, st);
  io.print(kConsole, {"No of river classes found in the map file =", st.channel.nrvr});
  io.print(kConsole, {"This should match the number specified in the par file"});
  io.print(kConsole, {});
  io.pause("Hit enter if ok");
  set_iak(io, st);
  if (st.switches.iopt > 0) io.print(kConsole, {"nrvr=", st.channel.nrvr});
  return separator;
}

void echo_river_classes(Run& run, std::string_view separator) {
  const Store& st = run.st;
  const int lead = st.network.naa < 1 ? st.geometry.xcount + 1 : st.network.col(st.network.naa);
  echo_grid(run.io, st.geometry, st.grids.rivclass, {separator}, lead);
}

}  // namespace wpp
