// The land-cover class blocks of a large map (names, whole-number percentages, their
// conversion into the class planes and their echoes), and the spreading of basin
// numbers over a basin of millions of elements.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "builder/class_blocks.hpp"
#include "builder/map_blocks.hpp"
#include "builder/river_classes.hpp"
#include "builder/run.hpp"

namespace {

constexpr int kSide = 2000;
constexpr int kClasses = 3;

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/wpp-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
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
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

Folder& folder() {
  static Folder f;
  return f;
}

void class_blocks(benchmark::State& state) {
  Folder& f = folder();
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Run run(io);
  run.st.xcount = run.st.ycount = kSide;
  run.st.ntype = kClasses - 1;
  run.st.map_mode = ':';
  create_class_arrays(run);
  io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  const std::string info = (f.dir / "wpp_info.txt").string();
  for (auto _ : state) {
    io.rewind(wpp::kUnitMap);
    io.open(wpp::kUnitInfo, info, wpp::OpenStatus::unknown, nullptr, wpp::kWrapListing);
    read_class_blocks(run);
    io.close(wpp::kUnitInfo);
    benchmark::DoNotOptimize(run.st.classpct.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

// Every cell an element, draining along a serpentine through the whole grid, with a
// basin number every 100 000 elements.
void basin_numbers(benchmark::State& state) {
  constexpr int side = 3000;
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  st.xcount = st.ycount = side;
  create_area17(io, st);
  int n = 0;
  for (int i = 1; i <= side; ++i)
    for (int k = 1; k <= side; ++k) {
      const int j = i % 2 ? k : side + 1 - k;
      ++n;
      st.row(n) = i;
      st.col(n) = j;
    }
  st.na = n;
  st.naa = n - 1;
  for (int e = 1; e <= st.naa; ++e) st.next(st.row(e), st.col(e)) = e + 1;
  st.tailcount = 1;
  for (int e = 100000; e <= st.na && st.tailcount < 100; e += 100000) st.basin_element(++st.tailcount) = e;
  for (auto _ : state) {
    out.str({});
    wpp::apply_basin_numbers(io, st);
    benchmark::DoNotOptimize(st.rivclass.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
}

}  // namespace

BENCHMARK(class_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(basin_numbers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
