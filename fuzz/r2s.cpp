// The r2s grid reader on one file (nca.r2s or dem.r2s), as the run reads them, and a
// second file after it, which the reader takes into the same grid.

#include "common/units.hpp"
#include "fuzz_support.hpp"
#include "gridio/read_r2s.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  static const std::string nca = slurp(example_dir("snake_river") / "nca.r2s");
  clear_work_dir();
  put_file("dem.r2s", as_text(data, size));
  put_file("nca.r2s", nca);
  Console con;
  wpp::Grid<float> inarray;
  wpp::GridHeader hdr;
  outcome(con, [&](wpp::Io& io) {
    wpp::read_r2s(io, inarray, hdr, wpp::kUnitDem, "dem.r2s");
    io.close(wpp::kUnitDem);
    wpp::read_r2s(io, inarray, hdr, wpp::kUnitNca, "nca.r2s");
  });
  return 0;
}
