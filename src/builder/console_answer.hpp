#pragma once
// A one-character answer to a question on the console (y/n and the like).

#include <string_view>

#include "common/io.hpp"
#include "common/text.hpp"

namespace wpp {

// Reads the answer into `c`: the first character of a free-form text value. An empty
// value (a lone comma or a slash) keeps the answer as it was.
inline void read_char_answer(Io& io, char& c, std::string_view what) {
  Text value(1, std::string_view(&c, 1));
  io.read(kConsole, {value}, nullptr, what);
  c = value[0];
}

}  // namespace wpp
