// Reading one map block: the free-form block reader against the least a reader of
// the same text must do (find each number and convert it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/map_blocks.hpp"
#include "parse_baseline.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr int kSide = 4000;

// A 4000 x 4000 elevation block: the rows in memory, and a map file holding the
// block's separator line and the same rows.
struct Block {
  Block() {
    rows = wpp::bench::make_real_rows(kSide, kSide);
    path = (dir / "block.map").string();
    std::ofstream f(path, std::ios::binary);
    f << ":elevations\r\n" << rows;
  }
  wpp::bench::ScratchFolder scratch{"map-block"};
  std::filesystem::path dir = scratch.path();
  std::string rows;
  std::string path;
};

Block& block() {
  static Block b;
  return b;
}

void plain_parse(benchmark::State& state) {
  const Block& b = block();
  std::vector<float> out(static_cast<std::size_t>(kSide) * kSide);
  for (auto _ : state) {
    std::size_t n = wpp::bench::plain_parse(b.rows, out);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(b.rows.size()));
}

void map_block_reader(benchmark::State& state) {
  const Block& b = block();
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  st.geometry.xcount = st.geometry.ycount = kSide;
  st.map.map_mode = wpp::MapLayout::keyword;
  if (!st.grids.elv.create(kSide, kSide)) {
    state.SkipWithError("no memory for the grid");
    return;
  }
  io.open(wpp::kUnitMap, b.path, wpp::OpenStatus::old_file);
  static const wpp::LegacyRowFormat legacy{wpp::format_of("(999F4.0)"),
                                           wpp::format_of("(999(\" \", F5.0))")};
  for (auto _ : state) {
    io.rewind(wpp::kUnitMap);
    int status = 0;
    if (wpp::read_map_block(io, st, st.grids.elv, legacy, "benchmark block", status) != 0) {
      state.SkipWithError("a row could not be read");
      return;
    }
    benchmark::DoNotOptimize(st.grids.elv.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(b.rows.size()));
}

// The records of the same file taken one by one through the record layer (which
// reads the file in chunks rather than through a mapping), against the same records
// found in memory: the cost of getting the file's bytes.
void records_in_memory(benchmark::State& state) {
  const Block& b = block();
  for (auto _ : state) {
    std::size_t pos = 0, total = 0;
    while (pos < b.rows.size()) {
      const void* nl = std::memchr(b.rows.data() + pos, '\n', b.rows.size() - pos);
      const std::size_t len =
          nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - (b.rows.data() + pos))
             : b.rows.size() - pos;
      total += len;
      pos += len + 1;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(b.rows.size()));
}

void records_through_the_record_layer(benchmark::State& state) {
  const Block& b = block();
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  io.open(wpp::kUnitMap, b.path, wpp::OpenStatus::old_file);
  std::string line;
  for (auto _ : state) {
    io.rewind(wpp::kUnitMap);
    std::size_t total = 0;
    int ios = 0;
    while (io.read_record(wpp::kUnitMap, line, &ios) == 0) total += line.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(b.rows.size()));
}

// The grid echo of the same block on the info file, for comparison: every map block
// is echoed once it is read.
void grid_echo(benchmark::State& state) {
  const Block& b = block();
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io(in, out, err);
  wpp::Store st;
  st.geometry.xcount = st.geometry.ycount = kSide;
  st.map.map_mode = wpp::MapLayout::keyword;
  st.geometry.echo_step = 1;
  if (!st.grids.elv.create(kSide, kSide)) {
    state.SkipWithError("no memory for the grid");
    return;
  }
  std::vector<float> values(static_cast<std::size_t>(kSide) * kSide);
  wpp::bench::plain_parse(b.rows, values);
  std::copy(values.begin(), values.end(), st.grids.elv.data());
  const std::string info = (b.dir / "wpp_info.txt").string();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    io.open(wpp::kUnitInfo, info, wpp::OpenStatus::unknown, nullptr, wpp::kWrapListing);
    wpp::echo_grid(io, st.geometry, st.grids.elv, {"", " title"}, kSide + 1);
    io.close(wpp::kUnitInfo);
    bytes += static_cast<std::int64_t>(std::filesystem::file_size(info));
  }
  state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(plain_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(map_block_reader)->Unit(benchmark::kMillisecond);
BENCHMARK(records_in_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(records_through_the_record_layer)->Unit(benchmark::kMillisecond);
BENCHMARK(grid_echo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
