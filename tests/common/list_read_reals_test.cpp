// Free-form reads of reals: the plain numbers of a grid row and every other spelling
// the reader takes must give the same values however the reader gets to them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/list_io.hpp"

namespace wpp {
namespace {

constexpr float kKept = -77.0f;  // what a variable held before the read

struct Case {
  const char* text;
  int status;
  std::vector<float> values;  // the three variables after the read
};

TEST(ListReadReals, PlainAndFortranSpellingsAndSeparators) {
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"1.5 -2 300", 0, {1.5f, -2.0f, 300.0f}},
      {"  812.34\t0.25\r", kEndOfFile, {812.34f, 0.25f, kKept}},
      {"1.5,2.5,3.5", 0, {1.5f, 2.5f, 3.5f}},
      {"1.5 , 2.5 ,3.5", 0, {1.5f, 2.5f, 3.5f}},
      {"1.5,,3.5", 0, {1.5f, kKept, 3.5f}},       // two commas: unchanged
      {"1.5/ 2.5 3.5", 0, {1.5f, kKept, kKept}},  // a slash right after a number ends the read
      {"1.5 2.5/", 0, {1.5f, 2.5f, kKept}},
      {".5 5. -.5", 0, {0.5f, 5.0f, -0.5f}},
      {"1e3 1.5E-2 -2e+1", 0, {1000.0f, 0.015f, -20.0f}},
      {"+7 +1.5 +0", 0, {7.0f, 1.5f, 0.0f}},        // a leading plus
      {"1.5d2 2D-1 3q0", 0, {150.0f, 0.2f, 3.0f}},  // D and Q exponents
      {"1.5-3 2+2 1", 0, {0.0015f, 200.0f, 1.0f}},  // an exponent that is only a sign
      {"3*2.5", 0, {2.5f, 2.5f, 2.5f}},             // repeat counts
      {"2*4 9", 0, {4.0f, 4.0f, 9.0f}},
      {"2* 9", 0, {kKept, kKept, 9.0f}},
      {"1e-40 -1e-40 1e-50", 0, {0.0f, -0.0f, 0.0f}},  // too small to be normal: zero
      {"inf -inf 1", 0, {inf, -inf, 1.0f}},
      {"1 2 3 4 5", 0, {1.0f, 2.0f, 3.0f}},  // the rest of the record is dropped
      {"'1.5' 2 3", kErrorSyntax, {kKept, kKept, kKept}},
      {"1.5x 2 3", kErrorSyntax, {kKept, kKept, kKept}},
      {"1.5*2 2 3", kErrorSyntax, {kKept, kKept, kKept}},
      {"1 2 1e50", kErrorConversion, {1.0f, 2.0f, kKept}},  // beyond the largest real
      {"-3.5e38 2 3", kErrorConversion, {kKept, kKept, kKept}},
      {"1 1d400 3", kErrorConversion, {1.0f, kKept, kKept}},  // beyond any double too
      {"1 2 1e50x", kErrorSyntax, {1.0f, 2.0f, kKept}},       // no number at all
      {"1 two 3", kErrorSyntax, {1.0f, kKept, kKept}},
  };
  for (const Case& c : cases) {
    std::vector<float> v(3, kKept);
    int status = read_list_text(c.text, {std::span<float>(v)});
    EXPECT_EQ(status, c.status) << c.text;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(v[k], c.values[k]) << c.text << " value " << k;
      EXPECT_EQ(std::signbit(v[k]), std::signbit(c.values[k])) << c.text << " value " << k;
    }
  }
}

TEST(ListReadReals, NotANumberIsRead) {
  float v = kKept;
  EXPECT_EQ(read_list_text("nan", {v}), 0);
  EXPECT_TRUE(std::isnan(v));
}

// Grids and tables whose values go on into the outputs take finite numbers only; the
// refusal stops the read at that value, whether the reader meets it in a run of plain
// numbers, after a repeat count or in a field of a template, and stores nothing of it.
TEST(ListReadReals, AFiniteOnlyVariableRefusesInfinityAndNotANumberAndKeepsItsValue) {
  const Case cases[] = {
      {"1 inf 3", kErrorNotFinite, {1.0f, kKept, kKept}},
      {"1,2,NaN", kErrorNotFinite, {1.0f, 2.0f, kKept}},
      {"-Infinity 2 3", kErrorNotFinite, {kKept, kKept, kKept}},
      {"1 2*nan", kErrorNotFinite, {1.0f, kKept, kKept}},
      {"1 2 nan(7)", kErrorNotFinite, {1.0f, 2.0f, kKept}},
      {"1 2 3 inf", 0, {1.0f, 2.0f, 3.0f}},  // beyond the last variable: never read
  };
  for (const Case& c : cases) {
    std::vector<float> v(3, kKept);
    EXPECT_EQ(read_list_text(c.text, {Target(std::span<float>(v)).finite_only()}), c.status)
        << c.text;
    EXPECT_EQ(v, c.values) << c.text;
  }
  float one = kKept;
  EXPECT_EQ(read_list_text("inf", {Target(one).finite_only()}), kErrorNotFinite);
  EXPECT_EQ(one, kKept);

  for (const char* field : {" INF", "-inf", " NaN"}) {
    float f = kKept;
    EXPECT_EQ(read_formatted_text(field, format_of("(F4.0)"),
                                  std::vector<Target>{Target(f).finite_only()}),
              kErrorNotFinite)
        << field;
    EXPECT_EQ(f, kKept);
    // any other real still reads them
    EXPECT_EQ(read_formatted_text(field, format_of("(F4.0)"), std::vector<Target>{Target(f)}), 0)
        << field;
    EXPECT_FALSE(std::isfinite(f)) << field;
  }
}

TEST(ListReadReals, ARowGoesOnOverRecordsAndMixesWithOtherTypes) {
  const std::vector<std::string> records = {"1.25 2.5", "", "  3.75,", "4 abc 9 rest"};
  std::size_t next = 0;
  std::vector<float> row(4, kKept);
  Text name(5);
  std::int32_t n = 0;
  std::vector<Target> vars = {std::span<float>(row), name, n};
  int status = read_list(vars, [&](std::string_view& rec) {
    if (next >= records.size()) return false;
    rec = records[next++];
    return true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(row, (std::vector<float>{1.25f, 2.5f, 3.75f, 4.0f}));
  EXPECT_EQ(name, "abc");
  EXPECT_EQ(n, 9);
  EXPECT_EQ(next, records.size());
}

}  // namespace
}  // namespace wpp
