/*
 * Finds the reach cells, checks that the memory for their fetch can be had, lets fetch_2d fill
 * ftch and reports progress on the console.
 */
#include "builder/wind_fetch.hpp"

#include <algorithm>
#include <cstdint>

#include "common/directions.hpp"
#include "common/stop.hpp"
#include "network/fetch_2d.hpp"

namespace wpp {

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
  // The sign test must come first: a count of -1, cast to unsigned and multiplied by 4, would
  // wrap, and adding fetch_bytes could then give a small sum.
  if (values < 0 || !memory_allows(4 * static_cast<std::uint64_t>(values) + fetch_bytes) ||
      !fetch_2d(st.grids.ireach, reach, st.network.rank, st.network.naa, st.grids.ftch))
    stop(kAllocationStop);
  io.print(kConsole, {"Back from fetch"});
  io.print(kConsole, {});
}

}  // namespace wpp
