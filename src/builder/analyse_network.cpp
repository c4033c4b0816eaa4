#include "builder/analyse_network.hpp"

#include <algorithm>
#include <string>

#include "builder/network_reports.hpp"
#include "common/stop.hpp"

namespace wpp {

void analyse_network(Run& run) {
  rank_and_report(run.io, run.st);
  link_and_write(run.io, run.st, run.ans.min_allowed_slope, run.st.network.nerr);
  revise_outlets(run.io, run.st);
}

void revise_outlets(Io& io, Store& st) {
  if (st.outlets.lastgrid(1) == 0) {
    st.outlets.lastgrid(1) = st.network.na;
    st.outlets.no_outlets = 1;
    return;
  }
  const int outlets =
      std::min(st.outlets.no_outlets, st.outlets.lastgrid.size());  // the table holds 100

  // An outlet number that names no element has no cell to look up.
  for (int k = 1; k <= outlets; ++k) {
    const int e = st.outlets.lastgrid(k);
    if (e < 1 || e > st.network.na) {
      io.print(kConsole, {"The outlet grid rank is not a rank of the watershed (1..na):"});
      io.print(kConsole, {"outlet #,rank,na", k, e, st.network.na});
      stop("Program aborted: outlet grid #" + std::to_string(k) + " = " + std::to_string(e) +
           " is not a rank of the watershed (na = " + std::to_string(st.network.na) + ")");
    }
  }

  io.print(kUnitInfo, {"revised outlet grids to receiving grids:"});
  bool failed = false;
  for (int k = 1; k <= outlets; ++k) {
    const int e = st.outlets.lastgrid(k);
    const int receiver = st.network.next(st.network.row(e), st.network.col(e));
    io.print(kUnitInfo, {k, e, " > ", receiver});
    st.outlets.lastgrid(k) = receiver;
    // Above na: the outlet drains out of the ranked cells. Below 1: the outlet is
    // itself a receiving grid (next 0), which the extraction cannot start from.
    if (receiver > st.network.na || receiver < 1) {
      io.print(kConsole, {"It looks like you have picked a lastgrid outside"});
      io.print(kConsole, {"the original modelled watershed - in one of the "});
      io.print(kConsole, {"receiving grids. Please reselect more upstream"});
      io.print(kConsole, {"na,naa,lastgrid", st.network.na, st.network.naa, receiver});
      io.print(kConsole, {});
      failed = true;
    }
  }
  io.print(kUnitInfo, {});
  if (failed) stop("Program aborted");
}

}  // namespace wpp
