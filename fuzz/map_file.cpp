// The map file, header and blocks, read by a whole run on the example basin: the
// input replaces the basin's map file, everything else stays as the example has it.
// Built twice, once on the keyword-layout basin and once on the legacy-layout one.

#include "fuzz_support.hpp"

#ifndef WPP_FUZZ_BASIN
#error "WPP_FUZZ_BASIN names the example basin"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  static const Files basin = example_files(WPP_FUZZ_BASIN);
  Files files = basin;
  set_file(files, std::string(WPP_FUZZ_BASIN) + ".map", std::string(as_text(data, size)));
  run_whole(files);
  return 0;
}
