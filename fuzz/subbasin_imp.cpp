// SubBasinImpPc.txt, the impervious share by sub-basin, read by the impervious step
// on a small basin of six land-cover classes and sub-basins 0..3.

#include "builder/impervious.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  clear_work_dir();
  put_file("SubBasinImpPc.txt", as_text(data, size));
  Console con;
  wpp::Run run(con.io);
  outcome(con, [&](wpp::Io&) {
    small_class_basin(run);
    wpp::impervious_share(run);
  });
  return 0;
}
