#pragma once
// Shared pieces of the reader benchmarks: generated grid text and the plain
// std::from_chars loop that a block reader is measured against.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wpp::bench {

// Rows of `cols` reals with two decimals, blank-separated, one row per line (CR LF),
// values drifting like elevations; deterministic for a seed.
inline std::string make_real_rows(int rows, int cols, std::uint32_t seed = 12345) {
  std::string s;
  s.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 9);
  char buf[32];
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      seed = seed * 1664525u + 1013904223u;
      float v = 800.0f + static_cast<float>((i + j) % 400) + static_cast<float>(seed >> 24) * 0.01f;
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
      s.push_back(' ');
      s.append(buf, r.ptr);
    }
    s.append("\r\n");
  }
  return s;
}

// The least a reader of such text must do: find each number and convert it.
inline std::size_t plain_parse(std::string_view text, std::vector<float>& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  std::size_t n = 0;
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
    if (p >= end) break;
    float v;
    auto r = std::from_chars(p, end, v);
    if (n < out.size()) out[n] = v;
    ++n;
    p = r.ptr == p ? p + 1 : r.ptr;
  }
  return n;
}

}  // namespace wpp::bench
