#pragma once
// One-character answers to questions on the console (y/n and the like).

#include <string_view>

#include "common/io.hpp"
#include "common/text.hpp"

namespace wpp {

// Reads an answer: the first character of a free-form text value. An empty value (a
// lone comma or a slash) keeps `current`.
inline char read_char_answer(Io& io, char current, std::string_view what) {
  Text value(1, std::string_view(&current, 1));
  io.read(kConsole, {value}, nullptr, what);
  return value[0];
}

// What the answer to a y/n question says. Only 'y' is yes and only 'n' is no; each
// question decides where any other answer, an empty one too, takes the run.
enum class Reply { yes, no, other };

inline Reply read_reply(Io& io, std::string_view what) {
  const char c = read_char_answer(io, ' ', what);
  return c == 'y' ? Reply::yes : c == 'n' ? Reply::no : Reply::other;
}

}  // namespace wpp
