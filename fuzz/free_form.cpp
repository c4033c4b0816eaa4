// The free-form (list-directed) record reader: the input is the console's text, read
// statement after statement into the kinds of variables the program reads; its first
// byte chooses the variables. Each record is also read as a text value.

#include <array>

#include "common/list_io.hpp"
#include "common/units.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  using wpp::Target;
  using wpp::Text;
  if (size == 0) return -1;
  const int choice = data[0] % 6;
  const std::string_view text = as_text(data + 1, size - 1);
  Console con{std::string(text)};
  std::array<std::int32_t, 8> ints{};
  std::array<float, 64> reals{};
  std::int16_t short_int = 0;
  bool flag = false;
  Text name(30), label(10);
  outcome(con, [&](wpp::Io& io) {
    const int u = wpp::kConsole;
    for (int n = 0; n < 64; ++n) {
      int status = 0;
      switch (choice) {
        case 0:
          io.read(u, {std::span(ints)}, &status);
          break;
        case 1:
          io.read(u, {std::span(reals).first(8)}, &status);
          break;
        case 2:
          io.read(u, {name, ints[0], reals[0]}, &status);
          break;
        case 3:
          io.read(u, {label, short_int, flag, reals[1]}, &status);
          break;
        case 4: {
          // a count, then that many values: the count is checked before it sizes the read
          wpp::Io::Statement s(io, u, &status, "a counted record");
          std::int32_t count = 0;
          if (s.read({count}) != 0) break;
          if (count < 0 || count > static_cast<std::int32_t>(reals.size())) break;
          s.read({std::span(reals).first(static_cast<std::size_t>(count))});
          break;
        }
        default: {
          std::string line;
          io.read_record(u, line, &status);
          if (status == 0) wpp::read_list_text(line, {name, ints[1], reals[2], flag});
          break;
        }
      }
      if (status != 0) break;
    }
    // without a status result the end of the file is a diagnostic
    io.read(u, {ints[2]}, nullptr, "the record after the last");
  });
  return 0;
}
