// Wind fetch on grids where every cell is an element. The cost should follow the
// lake cells, beyond the one look at every cell that finds them: on a 4000 x 4000
// grid with 36 lake cells it is set against a plain scan of the reach grid for its
// largest value (counter "ratio_to_scan"), and one square lake filling the middle
// quarter of the grid gives the cost per lake cell, set against eight plain sweeps
// over the same grid that each write a running length of lake into a plane of its
// own (the eight fetch planes the step fills).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "common/io.hpp"
#include "common/store.hpp"
#include "network/fetch_2d.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Basin {
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io{in, out, err};
  wpp::Store st;
  int lake_cells = 0;
};

// Every cell an element, numbered in storage order as the ranking would leave them.
std::unique_ptr<Basin> make_basin(int side, bool big_lake) {
  auto b = std::make_unique<Basin>();
  wpp::Store& st = b->st;
  st.geometry.xcount = st.geometry.ycount = side;
  wpp::create_basin_grids(b->io, st);
  int n = 0;
  for (int i = 1; i <= side; ++i)
    for (int j = 1; j <= side; ++j) {
      const bool lake =
          big_lake ? i > side / 4 && i <= 3 * side / 4 && j > side / 4 && j <= 3 * side / 4
                   : i > side / 2 && i <= side / 2 + 6 && j > side / 3 && j <= side / 3 + 6;
      st.grids.ireach(i, j) = lake ? 1 : 0;
      b->lake_cells += lake ? 1 : 0;
      ++n;
      st.network.row(n) = i;
      st.network.col(n) = j;
      st.network.rank(i, j) = n;
    }
  st.network.naa = n;
  return b;
}

// The fetch as the step computes it: the reach cells, then the fetch of each.
void fetch(Basin& b) {
  const wpp::ReachCells reach = wpp::find_reach_cells(b.st.grids.ireach);
  if (!wpp::fetch_2d(b.st.grids.ireach, reach, b.st.network.rank, b.st.network.naa,
                     b.st.grids.ftch))
    std::abort();
}

Basin& basin(int side, bool big_lake) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Basin>> made;
  auto& b = made[{side, big_lake}];
  if (!b) b = make_basin(side, big_lake);
  return *b;
}

// The least any fetch must do: look at every reach number once.
int plain_scan(const wpp::Grid<std::int32_t>& g) {
  const std::int32_t* v = g.data();
  int m = 0;
  for (std::size_t k = 0, n = g.size(); k < n; ++k) m = std::max(m, v[k]);
  return m;
}

void BM_fetch_2d_small_lake(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)), false);
  double fetch_s = 0, scan_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(plain_scan(b.st.grids.ireach));
    auto t1 = Clock::now();
    fetch(b);
    benchmark::DoNotOptimize(b.st.grids.ftch.values.data());
    auto t2 = Clock::now();
    scan_s += std::chrono::duration<double>(t1 - t0).count();
    fetch_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["lake_cells"] = b.lake_cells;
  state.counters["ratio_to_scan"] = fetch_s / scan_s;
}
BENCHMARK(BM_fetch_2d_small_lake)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_fetch_2d_square_lake(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)), true);
  double fetch_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    fetch(b);
    benchmark::DoNotOptimize(b.st.grids.ftch.values.data());
    fetch_s += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["lake_cells"] = b.lake_cells;
  state.counters["ns_per_lake_cell"] =
      fetch_s * 1e9 / static_cast<double>(state.iterations()) / b.lake_cells;
}
BENCHMARK(BM_fetch_2d_square_lake)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_plain_eight_sweeps(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::size_t n = static_cast<std::size_t>(side);
  std::vector<std::uint8_t> lake(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      lake[i * n + j] = i >= n / 4 && i < 3 * n / 4 && j >= n / 4 && j < 3 * n / 4;
  std::vector<float> planes(8 * n * n);
  for (auto _ : state) {
    for (std::size_t d = 0; d < 8; ++d) {
      float* plane = planes.data() + d * n * n;
      for (std::size_t i = 0; i < n; ++i) {
        float run = 0.0f;
        for (std::size_t j = 0; j < n; ++j) {
          run = lake[i * n + j] ? run + 1000.0f : 0.0f;
          plane[i * n + j] = run;
        }
      }
    }
    benchmark::DoNotOptimize(planes.data());
  }
}
BENCHMARK(BM_plain_eight_sweeps)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
