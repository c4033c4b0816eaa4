// wpp_responses.txt, replayed by a whole run on the example basin.
//
// The answers name the files the run reads; an input naming a path outside the
// working folder (a slash or a backslash anywhere) is not run, so that the harness
// never reads or writes beyond its folder.

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  static const Files basin = example_files("snake_river");
  const std::string_view text = as_text(data, size);
  if (text.find_first_of("/\\") != std::string_view::npos) return -1;
  Files files = basin;
  set_file(files, "wpp_responses.txt", std::string(text));
  run_whole(files);
  return 0;
}
