// A whole run on a generated basin (basin_map.hpp) against the plain parse of its map
// file once (read the file, find each number, convert it) plus a plain copy of the
// bytes the run writes (its output files concatenated into one new file), in the same
// process: counter "ratio" is the run's time over the parse's and the copy's. The run
// answers "n" to every question and pause of its console input; its files go to a
// folder of its own. It forms its outputs on one thread per core.
//
// Basins of 1000, 2000 and 4000 cells a side; the largest writes about 15 GB and needs
// about 3 GB of memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "basin_map.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/blocks.hpp"
#include "common/stop.hpp"
#include "parse_baseline.hpp"
#include "scratch_folder.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double plain_parse_of_file(const char* name, std::vector<float>& out) {
  const auto t0 = Clock::now();
  std::ifstream f(name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(f), {}};
  benchmark::DoNotOptimize(wpp::bench::plain_parse(text, out));
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The files a run wrote in the current folder (all but its inputs), read and written
// again one after the other into one new file.
double plain_copy_of_outputs(std::uint64_t& bytes) {
  namespace fs = std::filesystem;
  std::vector<fs::path> outputs;
  for (const auto& e : fs::directory_iterator(fs::current_path())) {
    const std::string name = e.path().filename().string();
    if (name != "basin.map" && name != "wpp_responses.txt" && name != "class_combine.csv")
      outputs.push_back(e.path());
  }
  std::vector<char> buf(std::size_t{1} << 20);
  bytes = 0;
  const auto t0 = Clock::now();
  {
    std::FILE* to = std::fopen("../copy_of_outputs", "wb");
    for (const fs::path& p : outputs) {
      std::FILE* from = std::fopen(p.c_str(), "rb");
      for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), from)) > 0;) {
        std::fwrite(buf.data(), 1, n, to);
        bytes += n;
      }
      std::fclose(from);
    }
    std::fclose(to);
  }
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  fs::remove("../copy_of_outputs");
  return t;
}

double one_run() {
  // "n" to every question asked on the console (the cropping questions), and to pauses
  std::string answers;
  for (int k = 0; k < 10000; ++k) answers += "n\n";
  std::istringstream in(answers);
  std::ostringstream out, err;
  const auto t0 = Clock::now();
  {
    wpp::Io io(in, out, err);
    io.set_threads(wpp::default_thread_count());
    try {
      wpp::wpp(io);
    } catch (const wpp::Stop& s) {
      // the end of a complete run is a stop of its own
      if (!std::string_view(s.what()).starts_with("Program ended"))
        throw std::runtime_error(std::string("the run stopped: ") + s.what());
    }
    io.close_all();
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_run_against_parse_and_copy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::current_path() / ("basin" + std::to_string(n));
  if (!wpp::bench::write_basin(n, dir)) {
    state.SkipWithError("cannot write the basin");
    return;
  }
  std::filesystem::current_path(dir);
  std::vector<float> values(static_cast<std::size_t>(n) * n * 16);
  double run = 0, parse = 0, copy = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    parse += plain_parse_of_file("basin.map", values);
    const double r = one_run();
    run += r;
    state.SetIterationTime(r);
    copy += plain_copy_of_outputs(bytes);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["parse_s"] = parse / runs;
  state.counters["copy_s"] = copy / runs;
  state.counters["written_GB"] = static_cast<double>(bytes) * 1e-9;
  state.counters["threads"] = wpp::default_thread_count();
  state.counters["ratio"] = run / (parse + copy);
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_run_against_parse_and_copy)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_run_against_parse_and_copy)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  wpp::set_floating_point_mode();
  return wpp::bench::run_in_scratch_folder(argc, argv, "run");
}
