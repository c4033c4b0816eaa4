#pragma once
// Fixed-length, blank-padded texts: the program's names, keys and labels all have a
// declared length, are padded with blanks on assignment and cut when too long, and
// compare equal when they differ only in trailing blanks.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace wpp {

// The text without its trailing blanks.
inline std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Comparison as the program's texts compare: the shorter one padded with blanks.
inline bool same_text(std::string_view a, std::string_view b) {
  return trim_right(a) == trim_right(b);
}

// The first n characters of s, padded with blanks when s is shorter.
inline std::string padded(std::string_view s, std::size_t n) {
  std::string r(n, ' ');
  std::copy_n(s.begin(), std::min(n, s.size()), r.begin());
  return r;
}

class Text {
 public:
  explicit Text(std::size_t length = 0) : s_(length, ' ') {}
  Text(std::size_t length, std::string_view value) : s_(length, ' ') { assign(value); }

  Text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  void assign(std::string_view value) {
    std::size_t n = std::min(value.size(), s_.size());
    std::copy_n(value.begin(), n, s_.begin());
    std::fill(s_.begin() + static_cast<std::ptrdiff_t>(n), s_.end(), ' ');
  }

  std::size_t size() const { return s_.size(); }
  std::string_view view() const { return s_; }
  operator std::string_view() const { return s_; }
  std::string_view trimmed() const { return trim_right(s_); }
  // Characters 1..n, blank-padded when n passes the declared length.
  std::string first(std::size_t n) const { return padded(s_, n); }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  char& operator[](std::size_t i) { return s_[i]; }
  char operator[](std::size_t i) const { return s_[i]; }
  char* data() { return s_.data(); }

  friend bool operator==(const Text& a, std::string_view b) { return same_text(a.s_, b); }
  friend bool operator==(const Text& a, const Text& b) { return same_text(a.s_, b.s_); }

 private:
  std::string s_;
};

}  // namespace wpp
