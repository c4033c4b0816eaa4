// The names of the table of outputs (units.hpp).

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

#include "common/units.hpp"

namespace wpp {

namespace {

constexpr std::string_view kNumber = "##";

bool numbered(const FixedOutput& o) { return o.name.find(kNumber) != std::string_view::npos; }

// Fills the "##" of `pattern`, in place, with the two digits of k.
void put_number(std::span<char> name, std::size_t at, int k) {
  name[at] = static_cast<char>('0' + k / 10);
  name[at + 1] = static_cast<char>('0' + k % 10);
}

// The number k (1..10) of `name` as a file of the numbered entry `pattern`, or 0.
int number_in(std::string_view pattern, std::string_view name) {
  const std::size_t at = pattern.find(kNumber);
  if (at == std::string_view::npos || name.size() != pattern.size()) return 0;
  if (name.substr(0, at) != pattern.substr(0, at)) return 0;
  if (name.substr(at + 2) != pattern.substr(at + 2)) return 0;
  const char tens = name[at], ones = name[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  const int k = (tens - '0') * 10 + (ones - '0');
  return k >= 1 && k <= kNumberedOutputs ? k : 0;
}

}  // namespace

int fixed_output_slot(std::string_view name) {
  int slot = 0;
  for (const FixedOutput& o : kFixedOutputs) {
    if (!numbered(o)) {
      if (o.name == name) return slot;
      ++slot;
      continue;
    }
    if (const int k = number_in(o.name, name); k != 0) return slot + k - 1;
    slot += kNumberedOutputs;
  }
  return -1;
}

namespace {

// The entry of a slot and, for a numbered one, the number of its file (0 otherwise).
std::pair<const FixedOutput*, int> entry_of(int slot) {
  assert(slot >= 0 && slot < kFixedOutputSlots);
  for (const FixedOutput& o : kFixedOutputs) {
    const int files = numbered(o) ? kNumberedOutputs : 1;
    if (slot < files) return {&o, numbered(o) ? slot + 1 : 0};
    slot -= files;
  }
  return {&kFixedOutputs[0], 0};
}

}  // namespace

const FixedOutput& fixed_output_of(int slot) { return *entry_of(slot).first; }

std::string_view fixed_output_name(int slot, FixedName& room) {
  const auto [o, k] = entry_of(slot);
  assert(o->name.size() <= room.size());
  const std::size_t n = std::min(o->name.size(), room.size());
  std::copy_n(o->name.begin(), n, room.begin());
  if (k != 0) put_number(room, o->name.find(kNumber), k);
  return {room.data(), n};
}

std::string numbered_name(std::string_view pattern, int k) {
  std::string name(pattern);
  const std::size_t at = name.find(kNumber);
  if (at != std::string::npos) put_number(name, at, k);
  return name;
}

std::vector<std::string> fixed_output_names() {
  std::vector<std::string> names;
  names.reserve(kFixedOutputSlots);
  FixedName room;
  for (int slot = 0; slot < kFixedOutputSlots; ++slot)
    names.emplace_back(fixed_output_name(slot, room));
  return names;
}

Reader reader_of(std::string_view name) {
  const int slot = fixed_output_slot(name);
  return slot < 0 ? Reader::programs : fixed_output_of(slot).reader;
}

}  // namespace wpp
