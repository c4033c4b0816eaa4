#pragma once
// A console for benchmarks: it answers every pause and drops whatever is written, so
// that the console costs next to nothing in the times measured.

#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "common/io.hpp"

namespace wpp::bench {

// A stream buffer that drops everything written to it.
class NullBuf : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct QuietConsole {
  NullBuf null;
  std::ostream out{&null}, err{&null};
  std::istringstream in{std::string(100000, '\n')};
  Io io{in, out, err};
};

}  // namespace wpp::bench
