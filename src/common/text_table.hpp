#pragma once
// A table of fixed-length texts that may be far longer than the part of it that is
// ever written (the river-class names get one entry per element, of which only the
// first few are names). Every entry reads as blanks until it is written; an entry
// takes memory only from its first access for writing.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

#include "common/text.hpp"

namespace wpp {

class TextTable {
 public:
  TextTable() = default;
  TextTable(TextTable&&) = default;
  TextTable& operator=(TextTable&&) = default;

  // n entries (indexes 0..n-1) of `length` characters, all blank; false when the
  // memory cannot be had. Entries already written keep their text when n grows.
  bool create(std::size_t n, std::size_t length) {
    if (length != length_) {
      slots_.reset();
      texts_.clear();
      n_ = 0;
      length_ = length;
      blank_ = Text(length);
    }
    if (n <= n_) {
      n_ = n;  // entries beyond n are never reached again
      return true;
    }
    if (!slots_) {
      // zeroed pages from the system: null pointers that cost nothing until written
      // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
      Text** p = static_cast<Text**>(std::calloc(n, sizeof(Text*)));
      if (p == nullptr) return false;
      slots_.reset(p);
    } else {
      // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers
      void* p = std::realloc(slots_.get(), n * sizeof(Text*));
      if (p == nullptr) return false;
      (void)slots_.release();
      slots_.reset(static_cast<Text**>(p));
      std::fill(slots_.get() + n_, slots_.get() + n, nullptr);
    }
    n_ = n;
    return true;
  }
  std::size_t size() const { return n_; }

  Text& operator[](std::size_t k) {
    assert(k < n_);
    Text*& slot = slots_.get()[k];
    if (slot == nullptr) slot = &texts_.emplace_back(length_);
    return *slot;
  }
  const Text& operator[](std::size_t k) const {
    assert(k < n_);
    const Text* slot = slots_.get()[k];
    return slot ? *slot : blank_;
  }

 private:
  struct Free {
    void operator()(Text** p) const { std::free(p); }
  };
  std::unique_ptr<Text*[], Free> slots_;
  std::deque<Text> texts_;
  std::size_t n_ = 0;
  std::size_t length_ = 0;
  Text blank_;
};

}  // namespace wpp
