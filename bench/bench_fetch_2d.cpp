// Wind fetch over one square lake that fills the middle of the grid, every cell an
// element: the cost should follow the grid's cell count, not the lake's width times
// its area.

#include <benchmark/benchmark.h>

#include <sstream>

#include "common/io.hpp"
#include "common/store.hpp"
#include "network/fetch_2d.hpp"

namespace {

void BM_fetch_2d_square_lake(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  st.xcount = st.ycount = side;
  wpp::create_area17(io, st);
  int n = 0;
  for (int i = 1; i <= side; ++i)
    for (int j = 1; j <= side; ++j) {
      const bool lake = i > side / 4 && i <= 3 * side / 4 && j > side / 4 && j <= 3 * side / 4;
      st.ireach(i, j) = lake ? 1 : 0;
      ++n;
      st.row(n) = i;
      st.col(n) = j;
    }
  st.naa = n;
  for (auto _ : state) {
    wpp::fetch_2d(io, st);
    benchmark::DoNotOptimize(st.ftch.data());
    out.str({});
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
}
BENCHMARK(BM_fetch_2d_square_lake)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
