/*
 * Reads the contour, channel and reach-number blocks through one table-driven routine, echoes
 * grids on the info file, and runs the wind fetch. The fetch finds its cells in ireach and looks
 * up rank and naa, so the reach block must have been read and the network ranked before it starts.
 */
#include "builder/remaining_blocks.hpp"

#include <algorithm>
#include <cstdint>

#include "builder/map_blocks.hpp"
#include "common/directions.hpp"
#include "common/stop.hpp"
#include "network/fetch_2d.hpp"

namespace wpp {
namespace {

// The member pointer lets one routine fill whichever Grids member a table row names, so another
// integer block needs only another row.
struct IntegerBlock {
  Grid<std::int32_t> Grids::*grid;
  const char* copy;  // the legacy copy template
  const char* message;
  const char* block;
};

void read_integer_block(Run& run, const IntegerBlock& b) {
  Io& io = run.io;
  Store& st = run.st;
  const LegacyRowFormat legacy{format_of("(999I2)"), format_of(b.copy)};
  int status = 0;
  std::string separator;
  // A result of 0 means the whole block was taken; otherwise it is the row that failed, with the
  // read's status beside it.
  const int i = read_map_block(io, st, st.grids.*b.grid, legacy, b.block, status, &separator);
  if (i != 0) {
    io.print(kConsole, {b.message, i});
    stop_on_map_row(io, b.block, i, status, true);
  }
  echo_grid(io, st.geometry, st.grids.*b.grid, {separator}, st.geometry.xcount + 1);
}

}  // namespace

void echo_river_classes(Run& run, std::string_view separator) {
  const Store& st = run.st;
  // With naa = 0 there is no element whose column could be looked up, so the lead falls back to
  // xcount + 1.
  const int lead = st.network.naa < 1 ? st.geometry.xcount + 1 : st.network.col(st.network.naa);
  echo_grid(run.io, st.geometry, st.grids.rivclass, {separator}, lead);
}

void read_channel_blocks(Run& run) {
  static const IntegerBlock blocks[] = {
      {&Grids::contours, "(999(\" \", I2))", " Problems reading the no countours on line", "contour block"},
      {&Grids::channels, "(999I2)", " Problems reading the no channels on line", "channel block"},
      {&Grids::ireach, "(999(\" \", I2))", " Problems reading the reach no on line", "reach number block"},
  };
  for (const IntegerBlock& b : blocks) read_integer_block(run, b);
}

void wind_fetch(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  constexpr const char* kAllocationStop = "**Allocation failed  in fetch_2d @41**";
  io.print(kConsole, {"ntype=", st.classes.ntype});
  io.print(kConsole, {"Gone to fetch"});
  const ReachCells reach = find_reach_cells(st.grids.ireach);
  io.print(kConsole, {"reachcount=", reach.reachcount, " in ftch"});
  // the one work plane of the runs, and the fetch of each reach cell
  const std::int64_t ny = std::max(st.geometry.ycount, 0), nx = std::max(st.geometry.xcount, 0);
  const std::int64_t values = detail::extent_count(ny, nx, 1, 4);
  const std::uint64_t fetch_bytes = reach.cells.size() * (sizeof(Fetch::Directions) + 8);
  // The sign is tested first, since a negative count cast to unsigned would become a huge one. The
  // memory test then precedes fetch_2d, whose own failure ends in the same stop.
  if (values < 0 || !memory_allows(4 * static_cast<std::uint64_t>(values) + fetch_bytes) ||
      !fetch_2d(st.grids.ireach, reach, st.network.rank, st.network.naa, st.grids.ftch))
    stop(kAllocationStop);
  io.print(kConsole, {"Back from fetch"});
  io.print(kConsole, {});
}

}  // namespace wpp
