// The fixed-format record reader: the input is the console's text, read record after
// record under one of the templates the program reads with; its first byte chooses
// the template, its second how many values a row template takes.

#include <array>

#include "common/format.hpp"
#include "common/units.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  using wpp::Text;
  if (size < 2) return -1;
  const int choice = data[0] % 8;
  const std::size_t n = 1 + data[1] % 64;  // values of a row
  const std::string_view text = as_text(data + 2, size - 2);
  static const wpp::Format* templates[] = {
      &wpp::format_of("(A1, A79)"),  &wpp::format_of("(A80)"),     &wpp::format_of("(999F4.0)"),
      &wpp::format_of("(999I2)"),    &wpp::format_of("(999(I4))"), &wpp::format_of("(I5)"),
      &wpp::format_of("(A30, 4I5)"), &wpp::format_of("(999F5.0)")};
  const wpp::Format& f = *templates[choice];
  Console con{std::string(text)};
  std::array<std::int32_t, 64> ints{};
  std::array<float, 64> reals{};
  Text first(1), rest(40), line(80), label(30);
  outcome(con, [&](wpp::Io& io) {
    const int u = wpp::kConsole;
    // with a status result a failure is the read's result; without one (the last
    // read) it is a diagnostic
    auto read = [&](int* status) {
      switch (choice) {
        case 0:
          io.read_fmt(u, f, {first, rest}, status);
          break;
        case 1:
          io.read_fmt(u, f, {line}, status);
          break;
        case 2:
        case 7:
          io.read_fmt(u, f, {std::span(reals).first(n)}, status);
          break;
        case 3:
        case 4:
          io.read_fmt(u, f, {std::span(ints).first(n)}, status);
          break;
        case 5:
          io.read_fmt(u, f, {ints[0]}, status);
          break;
        default:
          io.read_fmt(u, f, {label, ints[0], ints[1], ints[2], ints[3]}, status);
          break;
      }
    };
    for (int k = 0; k < 64; ++k) {
      int status = 0;
      read(&status);
      if (status != 0) break;
    }
    read(nullptr);
  });
  return 0;
}
