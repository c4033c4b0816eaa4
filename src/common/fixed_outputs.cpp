// The names of the table of outputs (units.hpp).

#include "common/units.hpp"

namespace wpp {

namespace {

constexpr std::string_view kNumber = "##";

// Whether `name` is file k of the numbered entry `pattern` for some k in 1..10.
bool matches_numbered(std::string_view pattern, std::string_view name) {
  const std::size_t at = pattern.find(kNumber);
  if (at == std::string_view::npos || name.size() != pattern.size()) return false;
  if (name.substr(0, at) != pattern.substr(0, at)) return false;
  if (name.substr(at + 2) != pattern.substr(at + 2)) return false;
  const char tens = name[at], ones = name[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
  const int k = (tens - '0') * 10 + (ones - '0');
  return k >= 1 && k <= kNumberedOutputs;
}

}  // namespace

const FixedOutput* fixed_output(std::string_view name) {
  for (const FixedOutput& o : kFixedOutputs)
    if (o.name == name || matches_numbered(o.name, name)) return &o;
  return nullptr;
}

std::string numbered_name(std::string_view pattern, int k) {
  std::string name(pattern);
  const std::size_t at = name.find(kNumber);
  if (at == std::string::npos) return name;
  name[at] = static_cast<char>('0' + k / 10);
  name[at + 1] = static_cast<char>('0' + k % 10);
  return name;
}

std::vector<std::string> fixed_output_names() {
  std::vector<std::string> names;
  for (const FixedOutput& o : kFixedOutputs) {
    if (o.name.find(kNumber) == std::string_view::npos) {
      names.emplace_back(o.name);
      continue;
    }
    for (int k = 1; k <= kNumberedOutputs; ++k) names.push_back(numbered_name(o.name, k));
  }
  return names;
}

Reader reader_of(std::string_view name) {
  const FixedOutput* o = fixed_output(name);
  return o ? o->reader : Reader::programs;
}

}  // namespace wpp
