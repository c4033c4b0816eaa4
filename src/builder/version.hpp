#pragma once
// The program's version and the date of the revisions it includes, as its banners show
// them. Both keep their lengths, so that the banners' boxes stay closed.

#include <string>
#include <string_view>

#include "common/io.hpp"

namespace wpp {

inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kVersionDate = "2026-12-17";
static_assert(kVersion.size() == 3 && kVersionDate.size() == 10,
              "the banners are laid out for these lengths");

// A banner line: `before`, the version or its date, then `after`.
inline std::string banner_line(std::string_view before, std::string_view value,
                               std::string_view after) {
  std::string line(before);
  line += value;
  line += after;
  return line;
}

// Writes the head of the banner that opens a run and of the one that closes it: the
// suite, the program and its version in a box of 56 columns; the caller closes it.
inline void write_banner_head(Io& io) {
  io.say(kConsole, {"********************************************************",
                    "*                                                      *",
                    "*           RILLMARK hydrological model suite          *",
                    "*                                                      *",
                    "*       WPP - watershed basin preprocessor (C++)       *",
                    "*                                                      *"});
  io.print(kConsole,
           {banner_line("*                     Version ", kVersion, "                      *")});
}

}  // namespace wpp
