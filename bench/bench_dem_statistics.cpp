// The DEM statistics on a generated 4000 x 4000 dem.r2s binned onto a 400 x 400
// basin, beside the plain parse loop over the same data text: the step should cost
// little more than finding and converting the numbers.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "builder/dem_statistics.hpp"
#include "gridio/read_r2s.hpp"
#include "parse_baseline.hpp"
#include "quiet_console.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kDemCount = 4000;
constexpr int kBasinCount = 400;
constexpr float kDemDelta = 10.0f;
constexpr float kBasinDelta = 100.0f;

// Console output that goes nowhere.
using wpp::bench::NullBuf;

// The data text and dem.r2s in a scratch folder that is the working directory of the
// whole benchmark run.
struct DemData {
  DemData() {
    fs::current_path(dir);
    rows = wpp::bench::make_real_rows(kDemCount, kDemCount);
    std::ofstream f("dem.r2s", std::ios::binary);
    f << ":FileType r2s  ASCII  EnSim 1.0\r\n"
      << ":Projection         UTM\r\n:Ellipsoid          GRS80\r\n:Zone 11\r\n"
      << ":xOrigin 0\r\n:yOrigin 0\r\n"
      << ":xCount " << kDemCount << "\r\n:yCount " << kDemCount << "\r\n"
      << ":xDelta " << kDemDelta << "\r\n:yDelta " << kDemDelta << "\r\n"
      << ":endHeader\r\n"
      << rows;
    f.close();
    file_bytes = static_cast<std::int64_t>(fs::file_size("dem.r2s"));
  }
  ~DemData() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
  }
  wpp::bench::ScratchFolder scratch{"dem"};
  fs::path dir = scratch.path();
  std::string rows;
  std::int64_t file_bytes = 0;
};

DemData& data() {
  static DemData d;
  return d;
}

// A run whose basin geometry is set as the cell geometry leaves it.
struct BenchRun {
  BenchRun() : io(in, out, out), run(io) {
    data();  // dem.r2s in the working directory
    wpp::create_fln(run.st);
    run.st.geometry.xcount = run.st.geometry.ycount = kBasinCount;
    run.st.geometry.xdelta = run.st.geometry.ydelta = kBasinDelta;
    run.ans.answer_dem = wpp::YesNoAnswer('y');
  }
  NullBuf sink;
  std::istringstream in;
  std::ostream out{&sink};
  wpp::Io io;
  wpp::Run run;
};

void plain_parse(benchmark::State& state) {
  const std::string& text = data().rows;
  std::vector<float> values(static_cast<std::size_t>(kDemCount) * kDemCount);
  for (auto _ : state) {
    std::size_t n = wpp::bench::plain_parse(text, values);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void read_r2s_only(benchmark::State& state) {
  BenchRun b;
  wpp::Grid<float> inarray;
  for (auto _ : state) {
    wpp::read_r2s(b.io, inarray, b.run.hdr, 99, "dem.r2s");
    benchmark::DoNotOptimize(inarray.data());
  }
  state.SetBytesProcessed(state.iterations() * data().file_bytes);
}

void dem_statistics(benchmark::State& state) {
  BenchRun b;
  for (auto _ : state) {
    wpp::dem_statistics(b.run);
    benchmark::DoNotOptimize(b.run.st.grids.elv_mean.data());
  }
  // the step keeps no counts: bin the DEM once more to see that the geometry fits
  wpp::Grid<float> dem, elv_max;
  wpp::read_r2s(b.io, dem, b.run.hdr, 99, "dem.r2s");
  wpp::DemSums sums;
  if (!sums.elv_sum.create(kBasinCount, kBasinCount) ||
      !sums.elv_npts.create(kBasinCount, kBasinCount) || !elv_max.create(kBasinCount, kBasinCount))
    throw std::bad_alloc();
  wpp::bin_dem_points(b.io, b.run.st.geometry, b.run.hdr, dem, sums, elv_max);
  if (sums.elv_npts(1, 1) != 100) state.SkipWithError("the DEM did not bin 100 points per cell");
  state.SetBytesProcessed(state.iterations() * data().file_bytes);
}

}  // namespace

BENCHMARK(plain_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(read_r2s_only)->Unit(benchmark::kMillisecond);
BENCHMARK(dem_statistics)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
