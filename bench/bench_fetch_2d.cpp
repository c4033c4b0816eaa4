// Wind fetch over one square lake that fills the middle of the grid, every cell an
// element: the cost should follow the grid's cell count, not the lake's width times
// its area. The yardstick: eight plain sweeps over the grid, each writing a running
// length of lake into a plane of its own (the eight fetch planes the step fills).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "common/io.hpp"
#include "common/store.hpp"
#include "network/fetch_2d.hpp"

namespace {

bool in_lake(int side, int i, int j) {
  return i > side / 4 && i <= 3 * side / 4 && j > side / 4 && j <= 3 * side / 4;
}

void BM_plain_eight_sweeps(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::size_t cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  std::vector<std::uint8_t> lake(cells);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      lake[static_cast<std::size_t>(i) * static_cast<std::size_t>(side) + static_cast<std::size_t>(j)] =
          in_lake(side, i + 1, j + 1);
  std::vector<float> planes(8 * cells);
  for (auto _ : state) {
    for (std::size_t d = 0; d < 8; ++d) {
      float* plane = planes.data() + d * cells;
      for (std::size_t row = 0; row < static_cast<std::size_t>(side); ++row) {
        float run = 0.0f;
        for (std::size_t j = 0; j < static_cast<std::size_t>(side); ++j) {
          const std::size_t c = row * static_cast<std::size_t>(side) + j;
          run = lake[c] ? run + 1000.0f : 0.0f;
          plane[c] = run;
        }
      }
    }
    benchmark::DoNotOptimize(planes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
}
BENCHMARK(BM_plain_eight_sweeps)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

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
      const bool lake = in_lake(side, i, j);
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
