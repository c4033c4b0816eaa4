// Non-contributing areas from a fine nca.r2s: ten pixels per basin cell side, so
// the pixel rows (reading and counting) dominate. The yardstick: the plain parse loop
// over the same file's text.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/nca_areas.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "parse_baseline.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each "\r\n" as the two bytes given. A pixel is 0 where i and j agree modulo 5
// and 1 elsewhere, so row 0 has zeros at columns 0, 5, 10 and so on, one pixel in five.
void write_nca_file(const fs::path& p, int pixels) {
  std::ofstream f(p, std::ios::binary);
  for (int k = 0; k < 12; ++k) f << "#\r\n";
  f << ":Projection  UTM\r\n:Ellipsoid  WGS84\r\n:Zone  17\r\n#\r\n";
  f << ":xOrigin  0.0\r\n:yOrigin  0.0\r\n#\r\n";
  f << ":xCount  " << pixels << "\r\n:yCount  " << pixels << "\r\n";
  f << ":xDelta  10.0\r\n:yDelta  10.0\r\n#\r\n:EndHeader\r\n";
  std::string row;
  for (int i = 0; i < pixels; ++i) {
    row.clear();
    for (int j = 0; j < pixels; ++j) row += ((i * 7 + j * 3) % 5 == 0) ? " 0" : " 1";
    f << row << "\r\n";
  }
}

void BM_plain_parse_pixels(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const fs::path dir =
      fs::temp_directory_path() / ("wpp-bench-non-da-plain-" + std::to_string(cells));
  fs::create_directories(dir);
  write_nca_file(dir / "nca.r2s", 10 * cells);
  std::string text;
  {
    std::ifstream f(dir / "nca.r2s", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
  }
  // The text is in memory and the stream is closed by now, so the folder can go before timing
  // starts and the loop touches no disk.
  fs::remove_all(dir);
  std::vector<float> out(100 * static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells) +
                         64);
  for (auto _ : state) {
    std::size_t n = wpp::bench::plain_parse(text, out);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  // An item is a pixel: 400 cells a side make 4000 x 4000 pixels, 16 million per pass.
  state.SetItemsProcessed(state.iterations() * 100 * static_cast<int64_t>(cells) * cells);
}
BENCHMARK(BM_plain_parse_pixels)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_non_da_ten_pixels_per_cell(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("wpp-bench-non-da-" + std::to_string(cells));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  // read_nca_grid is handed no path, so the process has to stand in the folder that holds nca.r2s.
  fs::current_path(dir);
  write_nca_file(dir / "nca.r2s", 10 * cells);
  std::istringstream in;
  std::ostringstream out, err;
  for (auto _ : state) {
    wpp::Io io(in, out, err);
    wpp::Store st;
    wpp::create_fln(st);
    // Cells of 100 over pixels of 10 give ten pixels per cell side, matching the 10 * cells pixels
    // written above.
    st.geometry.xcount = st.geometry.ycount = cells;
    st.geometry.xdelta = st.geometry.ydelta = 100.0f;
    wpp::read_nca_grid(io, st);
    benchmark::DoNotOptimize(st.grids.nca.data());
    // Drops the captured console text so that it does not pile up over the passes.
    out.str({});
  }
  state.SetItemsProcessed(state.iterations() * 100 * static_cast<int64_t>(cells) * cells);
  // Step out of the folder before it is deleted.
  fs::current_path(old);
  fs::remove_all(dir);
}
BENCHMARK(BM_non_da_ten_pixels_per_cell)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
