#include "builder/nca_areas.hpp"

#include "network/non_da.hpp"

namespace wpp {

void compute_ncaarea(Store& st) {
  for (int i = 1; i <= st.ncaarea.rows(); ++i) {
    auto area = st.ncaarea.row(i);
    auto nca = st.nca.row(i);
    auto frac = st.frac_2d.row(i);
    for (std::size_t k = 0; k < area.size(); ++k) {
      const float a = (1.0f - st.nca_fraction * nca[k]) * frac[k];
      area[k] = a > 1.0f ? a : 1.0f;  // not-a-number fails the test
    }
  }
}

void prepare_nca_areas(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  if (run.ans.adjust_frac != 'y') {
    io.print(kConsole, {});
    io.print(kConsole, {"frac will NOT be adjusted for nca"});
    io.print(kConsole, {"but the class areas may be depending on your answer"});
    io.print(kConsole, {});
    st.nca_subtract = false;
    return;
  }
  non_da(io, st);
  if (!st.nca.exists()) {
    // nca.r2s is missing: say so where the run is reviewed, also when the answers came
    // from wpp_responses.txt without a dialogue
    for (int unit : {kConsole, kUnitInfo}) {
      io.print(unit, {"WARNING: non-contributing areas were asked for (adjust_frac = y)"});
      io.print(unit, {"but there is no nca.r2s file in the working directory:"});
      io.print(unit, {"nothing is subtracted from the cell areas for nca"});
      io.print(unit, {});
    }
    st.nca_subtract = false;
    return;
  }
  if (!st.nca_subtract) return;
  // Without the grid of shares nothing can be taken off: as without nca.r2s.
  if (!st.nca.exists() || st.nca.rows() != st.frac_2d.rows() || st.nca.cols() != st.frac_2d.cols()) {
    st.nca_subtract = false;
    return;
  }
  // Also at 0 %: the network and the watershed file read ncaarea whenever
  // nca_subtract is set, and with nothing taken off it is the basin area itself.
  compute_ncaarea(st);
}

}  // namespace wpp
