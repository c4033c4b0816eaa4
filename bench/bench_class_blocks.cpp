// The land-cover class blocks of a large map (names, whole-number percentages, their
// conversion into the class planes and their echoes), against the plain parse loop
// over the same text; and the spreading of basin numbers over a basin of millions of
// elements, against one plain pass that writes a number into every element's cell.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/class_blocks.hpp"
#include "builder/map_blocks.hpp"
#include "builder/river_classes.hpp"
#include "builder/run.hpp"
#include "parse_baseline.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr int kSide = 2000;
constexpr int kClasses = 3;

struct Folder {
  Folder() {
    std::ofstream f(dir / "classes.map", std::ios::binary);
    std::string row;
    for (int c = 1; c <= kClasses; ++c) {
      f << "class" << c << "\r\n";
      for (int i = 0; i < kSide; ++i) {
        row.clear();
        for (int j = 0; j < kSide; ++j) row += std::to_string((i * 7 + j * 3 + c) % 101) + ' ';
        f << row << "\r\n";
      }
    }
  }
  wpp::bench::ScratchFolder scratch{"class-blocks"};
  std::filesystem::path dir = scratch.path();
};

Folder& folder() {
  static Folder f;
  return f;
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void plain_parse(benchmark::State& state) {
  const std::string text = read_text(folder().dir / "classes.map");
  std::vector<float> out(static_cast<std::size_t>(kSide) * kSide * kClasses + kClasses);
  for (auto _ : state) {
    std::size_t n = wpp::bench::plain_parse(text, out);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

void class_blocks(benchmark::State& state) {
  Folder& f = folder();
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Run run(io);
  run.st.geometry.xcount = run.st.geometry.ycount = kSide;
  run.st.classes.ntype = kClasses - 1;
  run.st.map.map_mode = wpp::MapLayout::keyword;
  create_class_arrays(run);
  io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  const std::string info = (f.dir / "wpp_info.txt").string();
  for (auto _ : state) {
    io.rewind(wpp::kUnitMap);
    io.open(wpp::kUnitInfo, info, wpp::OpenStatus::unknown, nullptr, wpp::kWrapListing);
    read_class_blocks(run);
    io.close(wpp::kUnitInfo);
    benchmark::DoNotOptimize(run.st.classes.classpct.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

// The serpentine basin of basin_numbers below: every cell an element.
void serpentine(wpp::Io& io, wpp::Store& st, int side) {
  st.geometry.xcount = st.geometry.ycount = side;
  create_basin_grids(io, st);
  int n = 0;
  for (int i = 1; i <= side; ++i)
    for (int k = 1; k <= side; ++k) {
      const int j = i % 2 ? k : side + 1 - k;
      ++n;
      st.network.row(n) = i;
      st.network.col(n) = j;
    }
  st.network.na = n;
}

constexpr int kSerpentineSide = 3000;

// The least a spreading does: one pass over the elements that writes a number into
// each one's cell.
void plain_basin_pass(benchmark::State& state) {
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  serpentine(io, st, kSerpentineSide);
  for (auto _ : state) {
    for (int e = 1; e <= st.network.na; ++e)
      st.grids.rivclass(st.network.row(e), st.network.col(e)) = 1 + e / 100000;
    benchmark::DoNotOptimize(st.grids.rivclass.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSerpentineSide *
                          kSerpentineSide);
}

// Every cell an element, draining along a serpentine through the whole grid, with a
// basin number every 100 000 elements.
void basin_numbers(benchmark::State& state) {
  constexpr int side = kSerpentineSide;
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  serpentine(io, st, side);
  const int n = st.network.na;
  st.network.naa = n - 1;
  for (int e = 1; e <= st.network.naa; ++e)
    st.network.next(st.network.row(e), st.network.col(e)) = e + 1;
  st.outlets.tailcount = 1;
  for (int e = 100000; e <= st.network.na && st.outlets.tailcount < 100; e += 100000)
    st.outlets.basin_element(++st.outlets.tailcount) = e;
  for (auto _ : state) {
    out.str({});
    wpp::apply_basin_numbers(io, st);
    benchmark::DoNotOptimize(st.grids.rivclass.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
}

}  // namespace

BENCHMARK(plain_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(class_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_basin_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(basin_numbers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
