// The class-combine table, read by a whole run on the example basin. The first byte
// chooses the file: even for class_combine.csv, odd for the older class_combine.txt;
// the rest is its content.

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  static const Files basin = example_files("snake_river");
  if (size == 0) return -1;
  Files files = basin;
  drop_file(files, "class_combine.csv");
  const char* name = (data[0] & 1) ? "class_combine.txt" : "class_combine.csv";
  set_file(files, name, std::string(as_text(data + 1, size - 1)));
  run_whole(files);
  return 0;
}
