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
  if (static_cast<int>(s.size()) > w && s.size() > 2 && s.starts_with("0.") &&
      static_cast<int>(s.size()) - 1 <= w)
    s.erase(0, 1);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// The records of a write under a row template such as (999F5.0), walked value by
// value: the same template with its repeat count given at the write, which no writer
// takes as a row.
std::vector<std::string> walked(std::string_view tmpl, const std::vector<Arg>& args) {
  std::size_t k = 1;
  while (k < tmpl.size() && tmpl[k] >= '0' && tmpl[k] <= '9') ++k;
  const int count = std::stoi(std::string(tmpl.substr(1, k - 1)));
  const Format& f = format_of("(<n>" + std::string(tmpl.substr(k)));
  EXPECT_EQ(f.row(), nullptr);
  return format_records(f, args, Counts{count});
}

TEST(RealRows, FixedFieldsOfPlainValuesMatchTheExactConversion) {
  std::mt19937 rng(11);
  std::vector<float> values = {0.0f,  0.5f,        1.5f,   2.5f,   0.05f,   0.0005f,
                               0.25f, 99.5f,       999.5f, 1e-7f,  1e6f,    3e9f,
                               1e15f, 16777216.0f, 0.125f, 0.375f, 12.345f, 100.0f};
  std::uniform_real_distribution<float> small(0.0f, 1.0f), mid(0.0f, 1000.0f);
  for (int k = 0; k < 1500; ++k) {
    values.push_back(small(rng));
    values.push_back(mid(rng));
    values.push_back(
        std::ldexp(static_cast<float>(rng() % 4096), -static_cast<int>(rng() % 14)));  // exact ties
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
  // values whose rounding carries into the next whole part, or out of the table
  std::vector<float> pool = {0.0f,    -0.0f,    -0.5f,    1e9f,
                             -1e9f,   inf,      -inf,     std::numeric_limits<float>::quiet_NaN(),
                             0.0004f, 99999.0f, 0.99995f, 9999.9995f,
                             9999.5f, 10000.0f, 9.9996f,  0.00005f,
                             0.5f,    1e-30f,   999.9999f};
  std::uniform_real_distribution<float> wide(0.0f, 20000.0f);
  for (int k = 0; k < 2500; ++k) pool.push_back(k % 5 == 4 ? wide(rng) : pct(rng));
  for (const char* tmpl :
       {"(999F5.0)", "(999(\" \", F8.3))", "(3F4.1)", "(2(' x', F6.2))", "(5F4.3)", "(2(1X, F5.1))",
        "(4(' ab', F12.4))", "(3F3.2)", "(7F9.5)", "(6F2.0)", "(999(\" \", F17.3))"}) {
    const Format& f = format_of(tmpl);
    for (std::size_t n : {1u, 2u, 3u, 5u, 6u, 998u, 999u, 1000u, 1998u, 2500u}) {
      SCOPED_TRACE(testing::Message() << tmpl << " with " << n << " values");
      std::vector<float> v(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(n));
      const std::vector<std::string> fast =
          format_records(f, std::vector<Arg>{std::span<const float>(v)});
      EXPECT_EQ(fast, walked(tmpl, std::vector<Arg>(v.begin(), v.end())));
    }
  }
  // every field of the tables: the whole parts 0 to 10001 and every remainder of 4 decimals
  std::vector<float> dense;
  for (int y = 0; y <= 10001; ++y) dense.push_back(static_cast<float>(y));
  for (int y = 0; y <= 20000; ++y) dense.push_back(static_cast<float>(y) / 10000.0f);
  for (int y = 0; y <= 10000; ++y) dense.push_back(5000.0f + static_cast<float>(y) / 1000.0f);
  for (const char* tmpl :
       {"(999F5.0)", "(999(\" \", F8.3))", "(4(' ab', F12.4))", "(9F7.2)", "(3F3.1)"}) {
    SCOPED_TRACE(tmpl);
    const Format& f = format_of(tmpl);
    EXPECT_EQ(format_records(f, std::vector<Arg>{std::span<const float>(dense)}),
              walked(tmpl, std::vector<Arg>{std::span<const float>(dense)}));
  }
  EXPECT_NE(format_of("(999F5.0)").real_row(), nullptr);
  EXPECT_NE(format_of("(999(\" \", F8.3))").real_row(), nullptr);
  EXPECT_EQ(format_of("(2(1X, F5.1))").real_row(), nullptr);  // blanks are not a text
  EXPECT_EQ(format_of("(\" \", 999F5.0)").real_row(), nullptr);
  EXPECT_EQ(format_of("(<n>F5.0)").real_row(), nullptr);
}

TEST(IntegerRows, RowsInOneRunMatchTheTemplateWalk) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(),
                         hi = std::numeric_limits<std::int32_t>::max();
  std::mt19937 rng(17);
  std::uniform_int_distribution<std::int32_t> wide(-200000, 200000), small(0, 120), any(lo, hi);
  // zero, negatives, values too wide for their field (asterisks), the ends of the table
  std::vector<std::int32_t> pool = {0,     -1,     1,    -9,   9,      99,    100,
                                    -99,   999,    1000, 9999, 10000,  -9999, -10000,
                                    99999, 100000, lo,   hi,   -32768, 32767};
  for (int k = 0; k < 2500; ++k)
    pool.push_back(k % 3 == 0 ? wide(rng) : k % 3 == 1 ? small(rng) : any(rng) / (1 << (k % 31)));
  std::vector<std::int32_t> dense(10010);  // every field of the tables
  for (std::size_t k = 0; k < dense.size(); ++k) dense[k] = static_cast<std::int32_t>(k) - 5;
  for (const char* tmpl :
       {"(999I5)", "(999I4)", "(9995I5)", "(999(\" \", I2))", "(999I2)", "(999(I4))", "(3I1)",
        "(5I3.2)", "(2(' x', I6.4))", "(4I0.0)", "(4(' abcdefgh', I9))", "(2I12)"}) {
    const Format& f = format_of(tmpl);
    for (std::size_t n : {1u, 2u, 3u, 5u, 6u, 998u, 999u, 1000u, 1998u, 2500u}) {
      SCOPED_TRACE(testing::Message() << tmpl << " with " << n << " values");
      std::vector<std::int32_t> v(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(n));
      const std::vector<std::string> expected =
          walked(tmpl, std::vector<Arg>{std::span<const std::int32_t>(v)});
      EXPECT_EQ(format_records(f, std::vector<Arg>{std::span<const std::int32_t>(v)}), expected);
      EXPECT_EQ(format_records(f, std::vector<Arg>(v.begin(), v.end())), expected);
      // two leading numbers and a row, as the grid echoes write them
      if (n > 2) {
        EXPECT_EQ(format_records(
                      f, std::vector<Arg>{v[0], v[1], std::span<const std::int32_t>(v).subspan(2)}),
                  expected);
      }
      // 2-byte integers
      std::vector<std::int16_t> s(v.size());
      for (std::size_t k = 0; k < v.size(); ++k) s[k] = static_cast<std::int16_t>(v[k] % 32768);
      EXPECT_EQ(format_records(f, std::vector<Arg>{std::span<const std::int16_t>(s)}),
                walked(tmpl, std::vector<Arg>{std::span<const std::int16_t>(s)}));
    }
  }
  for (const char* tmpl : {"(999I5)", "(999(\" \", I2))", "(5I3.2)", "(4(' abcdefgh', I9))"}) {
    SCOPED_TRACE(tmpl);
    const Format& f = format_of(tmpl);
    EXPECT_EQ(format_records(f, std::vector<Arg>{std::span<const std::int32_t>(dense)}),
              walked(tmpl, std::vector<Arg>{std::span<const std::int32_t>(dense)}));
  }
  EXPECT_NE(format_of("(999I5)").int_row(), nullptr);
  EXPECT_NE(format_of("(999(\" \", I2))").int_row(), nullptr);
  EXPECT_EQ(format_of("(999I5)").real_row(), nullptr);
  EXPECT_EQ(format_of("(2I4, 999I5)").int_row(), nullptr);
  EXPECT_EQ(format_of("(<n>I5)").int_row(), nullptr);
  EXPECT_EQ(format_of("(999I0)").int_row(), nullptr);  // minimal width: no fixed field
}

TEST(IntegerRows, ARealAmongIntegersIsRefusedAsByTheTemplateWalk) {
  const std::vector<std::int32_t> v = {1, 2, 3};
  EXPECT_THROW(format_records(format_of("(999I5)"),
                              std::vector<Arg>{std::span<const std::int32_t>(v), 1.5f}),
               FormatError);
  EXPECT_THROW(format_records(format_of("(999F5.0)"),
                              std::vector<Arg>{1.5f, std::span<const std::int32_t>(v)}),
               FormatError);
}

}  // namespace
}  // namespace wpp
