// The network analysis on generated basins of 1000 x 1000 to 4000 x 4000 cells:
// the ranking with drainage areas, the linking of receiving cells with its three
// output files, each also without its console records or files, and, as the
// yardstick for the ranking, a plain std::sort of as many floats as the basin has
// cells.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "builder/network_reports.hpp"
#include "common/directions.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "network/link_next.hpp"
#include "network/rank_grids.hpp"
#include "quiet_console.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace wpp;

using bench::QuietConsole;

struct Basin {
  Store st;
  std::vector<float> heights;  // the elevations in storage order, for the sort yardstick
};

// Rolling terrain with valleys, a general slope, elevations to the centimetre (so
// many distinct values and some ties), a few flat lakes and a blank margin. Every
// cell drains to its steepest lower neighbour; pits and flats point east.
std::unique_ptr<Basin> make_basin(int n) {
  auto b = std::make_unique<Basin>();
  Store& st = b->st;
  st.geometry.xcount = st.geometry.ycount = n;
  QuietConsole con;
  create_basin_grids(con.io, st);
  st.geometry.al = st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
  st.geometry.xorigin = 300000.0f;
  st.geometry.yorigin = 5000000.0f;
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> noise(0.0, 1.5);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      if (i == 1 || j == 1 || i == n || j == n) {
        st.grids.elv(i, j) = 0.0f;
        continue;
      }
      double h = 150.0 + 0.04 * i + 0.03 * j + 60.0 * std::sin(i / 97.0) * std::cos(j / 131.0) +
                 25.0 * std::sin((i + 2.0 * j) / 41.0) + noise(gen);
      if (std::sin(i / 57.0) * std::sin(j / 63.0) > 0.93) h = std::floor(h / 5.0) * 5.0;  // lakes
      st.grids.elv(i, j) = static_cast<float>(std::round(h * 100.0) / 100.0);
    }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      st.grids.frac_2d(i, j) = 1.0e6f;
      int best = 0;
      float drop = 0.0f;
      if (st.grids.elv(i, j) > 0.0f) {
        for (int d = 1; d <= kDirections; ++d) {
          const int r = i + kRowStep[static_cast<std::size_t>(d)];
          const int c = j + kColStep[static_cast<std::size_t>(d)];
          if (r < 1 || r > n || c < 1 || c > n || st.grids.elv(r, c) <= 0.0f) continue;
          float g = st.grids.elv(i, j) - st.grids.elv(r, c);
          if (kDiagonal[static_cast<std::size_t>(d)]) g /= 1.4142f;
          if (g > drop) {
            drop = g;
            best = d;
          }
        }
      }
      st.grids.ddir(i, j) = best == 0 ? 2 : best;
    }
  b->heights.assign(st.grids.elv.data(), st.grids.elv.data() + st.grids.elv.size());
  const Ranking ranking = rank_grids(st.grids.elv, st.grids.frac_2d, st.network.rank,
                                     st.network.row.all(), st.network.col.all());
  if (ranking.out_of_memory) std::abort();
  st.network.na = ranking.na;
  st.network.naa = ranking.naa;
  return b;
}

Basin& basin(int n) {
  static std::map<int, std::unique_ptr<Basin>> made;
  auto& b = made[n];
  if (!b) b = make_basin(n);
  return *b;
}

void BM_SortFloats(benchmark::State& state) {
  const Basin& b = basin(static_cast<int>(state.range(0)));
  std::vector<float> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = b.heights;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), std::greater<float>());
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["cells"] = static_cast<double>(v.size());
}

void BM_RankGrids(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)));
  QuietConsole con;
  for (auto _ : state) {
    state.PauseTiming();
    b.st.network.da.fill(0.0f);  // as the main routine leaves it
    state.ResumeTiming();
    rank_and_report(con.io, b.st);
  }
  state.counters["na"] = b.st.network.na;
}

// The ranking and the drainage areas alone, as the step calls them, without its
// console records.
void BM_RankAndAreas(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)));
  Store& st = b.st;
  Ranking ranking;
  for (auto _ : state) {
    ranking = rank_grids(st.grids.elv, st.grids.frac_2d, st.network.rank, st.network.row.all(),
                         st.network.col.all());
    const DrainageAreas areas = drainage_areas(st.grids.ddir, st.network.rank, ranking.naa,
                                               st.grids.frac_2d, st.network.da);
    benchmark::DoNotOptimize(areas.edge_elements);
  }
  state.counters["na"] = ranking.na;
}

// The linking alone, without its three output files.
void BM_LinkCells(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)));
  Store& st = b.st;
  std::size_t errors = 0;
  for (auto _ : state) {
    errors = link_next(st.network.rank, st.network.row.all(), st.network.col.all(), st.network.naa,
                       st.grids.ddir, st.grids.elv, st.geometry.al, 1.0e-4f, st.network.next,
                       st.network.ChnlLength, st.network.ChnlSlope)
                 .size();
    benchmark::DoNotOptimize(st.network.next.data());
  }
  state.counters["nerr"] = static_cast<double>(errors);
}

void BM_LinkNext(benchmark::State& state) {
  Basin& b = basin(static_cast<int>(state.range(0)));
  QuietConsole con;
  int nerr = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.st.network.ChnlSlope.fill(0.0f);
    nerr = 0;
    state.ResumeTiming();
    float min_slope = 1.0e-4f;
    link_and_write(con.io, b.st, min_slope, nerr);
    // the two streams are written to their end in every run
    con.io.close(kUnitElementPairs);
    con.io.close(kUnitDrainErrors);
  }
  state.counters["naa"] = b.st.network.naa;
  state.counters["nerr"] = nerr;
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SortFloats)->Apply(sizes);
BENCHMARK(BM_RankGrids)->Apply(sizes);
BENCHMARK(BM_RankAndAreas)->Apply(sizes);
BENCHMARK(BM_LinkNext)->Apply(sizes);
BENCHMARK(BM_LinkCells)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  // the output files of link_next go to a folder of their own
  return wpp::bench::run_in_scratch_folder(argc, argv, "network");
}
