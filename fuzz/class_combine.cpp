// The class-combine table, read by the combining step on a small basin of six
// land-cover classes. The first byte chooses the file: even for class_combine.csv,
// odd for the older class_combine.txt; the rest is its content.

#include "builder/class_combine.hpp"

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  if (size == 0) return -1;
  clear_work_dir();
  put_file((data[0] & 1) ? "class_combine.txt" : "class_combine.csv", as_text(data + 1, size - 1));
  Console con;
  wpp::Run run(con.io);
  outcome(con, [&](wpp::Io&) {
    small_class_basin(run);
    wpp::combine_classes(run);
  });
  return 0;
}
