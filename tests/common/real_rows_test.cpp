// Rows of reals under templates such as (999F5.0): the writer takes them in one run,
// and its F fields are formed without building a text first. Both are checked
// against independent forms of the same rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/edit.hpp"
#include "common/format.hpp"

namespace wpp {
namespace {

// Fw.d of a value of at least +0 by the C library's exact decimal conversion (the
// exact binary value rounded to nearest, ties to even).
std::string reference_fixed(float v, int w, int d) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(v));
  std::string s = buf;
  if (d == 0) s += ".";
  // the zero before the point may go when the field is short, unless it is the only digit
  if (static_cast<int>(s.size()) > w && s.size() > 2 && s.starts_with("0.") && static_cast<int>(s.size()) - 1 <= w)
    s.erase(0, 1);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

TEST(RealRows, FixedFieldsOfPlainValuesMatchTheExactConversion) {
  std::mt19937 rng(11);
  std::vector<float> values = {0.0f, 0.5f, 1.5f, 2.5f, 0.05f, 0.0005f, 0.25f, 99.5f, 999.5f, 1e-7f, 1e6f, 3e9f, 1e15f,
                               16777216.0f, 0.125f, 0.375f, 12.345f, 100.0f};
  std::uniform_real_distribution<float> small(0.0f, 1.0f), mid(0.0f, 1000.0f);
  for (int k = 0; k < 1500; ++k) {
    values.push_back(small(rng));
    values.push_back(mid(rng));
    values.push_back(std::ldexp(static_cast<float>(rng() % 4096), -static_cast<int>(rng() % 14)));  // exact ties
    values.push_back(static_cast<float>(rng() % 200000) / 1000.0f);
  }
  for (float v : values)
    for (int d = 0; d <= 8; ++d)
      for (int w : {1, 2, 3, 4, 5, 6, 8, 10, 12, 20}) {
        std::string out = "x";
        edit::fixed(out, v, w, d);
        ASSERT_EQ(out, "x" + reference_fixed(v, w, d)) << v << " F" << w << "." << d;
        std::string field(static_cast<std::size_t>(w), '#');
        edit::fixed_into(field.data(), v, w, d);
        ASSERT_EQ(field, out.substr(1)) << v << " F" << w << "." << d;
      }
}

TEST(RealRows, RowsInOneRunMatchTheTemplateWalk) {
  const float inf = std::numeric_limits<float>::infinity();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pct(-5.0f, 150.0f);
  std::vector<float> pool = {0.0f, -0.0f, -0.5f, 1e9f, -1e9f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                             0.0004f, 99999.0f};
  for (int k = 0; k < 2500; ++k) pool.push_back(pct(rng));
  for (const char* tmpl : {"(999F5.0)", "(999(\" \", F8.3))", "(3F4.1)", "(2(' x', F6.2))", "(5F4.3)", "(2(1X, F5.1))"}) {
    const Format& f = format_of(tmpl);
    for (std::size_t n : {1u, 2u, 3u, 5u, 6u, 998u, 999u, 1000u, 1998u, 2500u}) {
      SCOPED_TRACE(testing::Message() << tmpl << " with " << n << " values");
      std::vector<float> v(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(n));
      const std::vector<std::string> fast = format_records(f, std::vector<Arg>{std::span<const float>(v)});
      std::vector<Arg> one_by_one(v.begin(), v.end());  // scalars: the template is walked value by value
      EXPECT_EQ(fast, format_records(f, one_by_one));
    }
  }
  EXPECT_NE(format_of("(999F5.0)").real_row(), nullptr);
  EXPECT_NE(format_of("(999(\" \", F8.3))").real_row(), nullptr);
  EXPECT_EQ(format_of("(2(1X, F5.1))").real_row(), nullptr);  // blanks are not a text
  EXPECT_EQ(format_of("(\" \", 999F5.0)").real_row(), nullptr);
  EXPECT_EQ(format_of("(<n>F5.0)").real_row(), nullptr);
}

}  // namespace
}  // namespace wpp
