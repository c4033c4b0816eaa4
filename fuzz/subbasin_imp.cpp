// SubBasinImpPc.txt, the impervious share by sub-basin, read by a whole run on the
// example basin.

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  static const Files basin = example_files("snake_river");
  Files files = basin;
  set_file(files, "SubBasinImpPc.txt", std::string(as_text(data, size)));
  run_whole(files);
  return 0;
}
