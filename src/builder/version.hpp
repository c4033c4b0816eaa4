#pragma once
// The program's version and the date of the revisions it includes, as its banners show
// them. Both keep their lengths, so that the banners' boxes stay closed.

#include <string>
#include <string_view>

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

}  // namespace wpp
