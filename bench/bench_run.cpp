// A whole run on a generated basin (basin_map.hpp) against the plain parse of its map
// file once (read the file, find each number, convert it), in the same process:
// counter "ratio" is the run's time over the parse's. The run answers "n" to every
// question and pause of its console input; its files go to a folder of its own.

#include <benchmark/benchmark.h>

#include <chrono>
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

double one_run() {
  // "n" to every question asked on the console (the cropping questions), and to pauses
  std::string answers;
  for (int k = 0; k < 10000; ++k) answers += "n\n";
  std::istringstream in(answers);
  std::ostringstream out, err;
  const auto t0 = Clock::now();
  {
    wpp::Io io(in, out, err);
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

void BM_run_against_map_parse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::current_path() / ("basin" + std::to_string(n));
  if (!wpp::bench::write_basin(n, dir)) {
    state.SkipWithError("cannot write the basin");
    return;
  }
  std::filesystem::current_path(dir);
  std::vector<float> values(static_cast<std::size_t>(n) * n * 16);
  double run = 0, parse = 0;
  for (auto _ : state) {
    parse += plain_parse_of_file("basin.map", values);
    const double r = one_run();
    run += r;
    state.SetIterationTime(r);
  }
  state.counters["parse_s"] = parse / static_cast<double>(state.iterations());
  state.counters["ratio"] = run / parse;
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_run_against_map_parse)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  wpp::set_floating_point_mode();
  return wpp::bench::run_in_scratch_folder(argc, argv, "run");
}
