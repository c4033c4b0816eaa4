/*
 * Checks free-form output and input in memory, without units or files. The writer hands each
 * finished record to a callback, and the reader pulls records from a source callback until its
 * variables are filled, a slash ends the statement, an error stops it or the source runs dry.
 * Variables hold marker values before a read, so the tests can tell a value that was stored from
 * one left alone. Real output is also compared with a second, slower conversion over many
 * generated values.
 */
#include "common/list_io.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/edit.hpp"

namespace wpp {
namespace {

using Records = std::vector<std::string>;

// Runs the writer and keeps its records. Each one is copied into a string, so nothing depends on
// how long the writer's view stays valid.
Records list(Args args, int wrap = kWrapConsole) {
  Records out;
  write_list(std::span<const Arg>(args.begin(), args.size()), wrap,
             [&](std::string_view r) { out.emplace_back(r); });
  return out;
}

TEST(FreeFormWriter, FieldsOfEachType) {
  struct Case {
    const char* name;
    Records got;
    Records want;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Every record begins with one blank, and the fields follow: 15 columns for a real, 12 for a
  // 4-byte integer, 7 for a 2-byte integer, 2 for a logical. Reals from 0.1 up to below 10 000 000
  // are fixed with four blanks behind them; others, zero included, take the exponent form. 0.01
  // shows as 9.9999998E-03 because the nearest float lies just below it and eight digits are
  // written.
  Case cases[] = {
      {"real one", list({1.0f}), {"    1.000000    "}},
      {"zero in exponent form", list({0.0f}), {"   0.0000000E+00"}},
      {"negative", list({-1.5f}), {"   -1.500000    "}},
      {"one tenth is fixed", list({0.1f}), {"   0.1000000    "}},
      {"below one tenth", list({0.01f}), {"   9.9999998E-03"}},
      {"just below 10 000 000", list({9999999.0f}), {"    9999999.    "}},
      {"10 000 000", list({1.0e7f}), {"   1.0000000E+07"}},
      {"large", list({123456789.0f}), {"   1.2345679E+08"}},
      {"not a number", list({std::nanf("")}), {"             NaN"}},
      {"infinity", list({-inf}), {"       -Infinity"}},
      {"4-byte integer", list({123}), {"          123"}},
      {"2-byte integer", list({std::int16_t{-45}}), {"     -45"}},
      {"logical", list({true}), {"  T"}},
      {"text after a number gets a blank",
       list({"na,naa,lastgrid", 5, 4, "outlets"}),
       {" na,naa,lastgrid           5           4 outlets"}},
      {"texts join without a blank",
       list({"Please enter the rank of", 2, " outlet(s):"}),
       {" Please enter the rank of           2  outlet(s):"}},
      {"text then real", list({"xorigin=", 659486.0f}), {" xorigin=   659486.0    "}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(FreeFormWriter, WrapsBeforeAnItemThatWouldPassTheWidth) {
  // 1 + 5 x 15 = 76 columns; the sixth real would reach 91
  Records r = list({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].size(), 76u);
  EXPECT_EQ(r[1], "    6.000000    ");
  // units opened with a record length of 2048 keep it on one record
  EXPECT_EQ(list({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}, kWrapListing).size(), 1u);
  // exactly 80 columns still fits
  Records exact = list({std::string(79, 'x')});
  // The leading blank counts towards the width: 1 + 79 = 80.
  EXPECT_EQ(exact, (Records{" " + std::string(79, 'x')}));
  // a text longer than a record stays whole on a record of its own
  Records longtext = list({1, std::string(100, 'y')});
  // The first record holds the integer alone. The text starts the second with its own leading
  // blank and is not cut, although it passes the width.
  ASSERT_EQ(longtext.size(), 2u);
  EXPECT_EQ(longtext[1], " " + std::string(100, 'y'));
}

TEST(FreeFormWriter, ArraysAreWrittenValueByValue) {
  std::vector<float> v = {0.5f, 0.25f};
  // Each array element gets the full 15-column field of a single real, so the gap between the two
  // values is four trailing blanks of the first and two leading blanks of the second.
  EXPECT_EQ(list({"k", std::span<const float>(v)}), (Records{" k  0.5000000      0.2500000    "}));
}

// --- reader

int read(const std::string& text, Targets vars) { return read_list_text(text, vars); }

TEST(FreeFormReader, SeparatorsEmptyValuesAndSlash) {
  // The starting values are what an empty value must leave in place: in "3, ,7" nothing stands
  // between the commas, so b keeps its 2.
  std::int32_t a = 1, b = 2, c = 4;
  EXPECT_EQ(read("3, ,7", {a, b, c}), 0);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({3, 2, 7}));

  a = 1, b = 2, c = 4;
  EXPECT_EQ(read(",5", {a, b}), 0);  // a leading comma is an empty first value
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(read("5", {a, b}), kEndOfFile);  // running out of records

  a = 1, b = 2, c = 4;
  EXPECT_EQ(read("3,,7", {a, b, c}), 0);
  EXPECT_EQ(b, 2);

  Text w1(10), w2(10, "keep");
  EXPECT_EQ(read("alpha beta", {w1, w2}), 0);
  EXPECT_EQ(w1, "alpha");
  EXPECT_EQ(w2, "beta");
  // Reset, because the read above stored "beta" and the slash cases need to show that the second
  // text is left alone.
  w2 = "keep";
  EXPECT_EQ(read("alpha /", {w1, w2}), 0);
  EXPECT_EQ(w2, "keep");
  // The slash needs no blank before it: it ends the unquoted text and the whole read, so def never
  // reaches w2.
  EXPECT_EQ(read("abc/def", {w1, w2}), 0);
  EXPECT_EQ(w1, "abc");
  EXPECT_EQ(w2, "keep");
}

TEST(FreeFormReader, RepeatCounts) {
  // The last element starts at 9 to show that the value after the repeat is stored: 3*5 fills
  // three places and 6 the fourth.
  std::int32_t v[4] = {0, 0, 0, 9};
  EXPECT_EQ(read("3*5 6", {std::span<std::int32_t>(v)}), 0);
  EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>({5, 5, 5, 6}));
  std::int32_t w[3] = {1, 2, 3};
  // A count with nothing after the star stands for that many empty values, so the first two keep 1
  // and 2 and the 8 goes to the third.
  EXPECT_EQ(read("2* 8", {std::span<std::int32_t>(w)}), 0);
  EXPECT_EQ(std::vector<int>(w, w + 3), std::vector<int>({1, 2, 8}));
  float r[2] = {0, 0};
  EXPECT_EQ(read("2*4.5", {std::span<float>(r)}), 0);
  EXPECT_EQ(r[1], 4.5f);
}

TEST(FreeFormReader, QuotedTexts) {
  Text t(20), u(20);
  // Quotes allow a blank inside a text, and a doubled quote within them stands for one quote
  // character.
  EXPECT_EQ(read("'two words', \"it\"\"s\"", {t, u}), 0);
  EXPECT_EQ(t, "two words");
  EXPECT_EQ(u, "it\"s");
  // A text longer than its variable is cut to the variable's length without an error.
  Text shortt(3);
  EXPECT_EQ(read("abcdef", {shortt}), 0);
  EXPECT_EQ(shortt, "abc");
}

TEST(FreeFormReader, NumberSpellings) {
  struct Case {
    const char* text;
    float want;
  };
  // The exponent letter may be left out when a sign is there: 1.5+3 is 1500. A value too small for
  // a float becomes 0 and counts as a good read, whereas 1e39 below, too large for a float, is an
  // error.
  for (Case c : {Case{"1.5e3", 1500.0f}, Case{"1.5E+3", 1500.0f}, Case{"1d3", 1000.0f},
                 Case{"+5", 5.0f}, Case{"1.5+3", 1500.0f}, Case{"-.5", -0.5f}, Case{".5", 0.5f},
                 Case{"7", 7.0f}, Case{"5.", 5.0f}, Case{"1e-50", 0.0f}, Case{"0.1", 0.1f}}) {
    float v = -1;
    EXPECT_EQ(read(c.text, {v}), 0) << c.text;
    EXPECT_EQ(v, c.want) << c.text;
  }
  float v = 0;
  EXPECT_EQ(read("nan", {v}), 0);
  EXPECT_TRUE(std::isnan(v));
  for (const char* bad : {"abc", "1.2.3", "1e", "--1", "1e39"}) EXPECT_GT(read(bad, {v}), 0) << bad;
}

TEST(FreeFormReader, IntegersTakeOnlyWholeNumbers) {
  std::int32_t i = 0;
  EXPECT_EQ(read("-42", {i}), 0);
  EXPECT_EQ(i, -42);
  // Two kinds of failure are kept apart. Text that does not spell an integer, even 12.0, is a
  // syntax error; a well-formed integer too big for its variable is a conversion error, as 40000
  // is for 16 bits, whose largest value is 32767.
  EXPECT_EQ(read("12.0", {i}), kErrorSyntax);
  EXPECT_EQ(read("12.5", {i}), kErrorSyntax);
  EXPECT_EQ(read("x", {i}), kErrorSyntax);
  EXPECT_EQ(read("99999999999", {i}), kErrorConversion);
  std::int16_t h = 0;
  EXPECT_EQ(read("40000", {h}), kErrorConversion);
  bool l = false;
  EXPECT_EQ(read(".TRUE.", {l}), 0);
  EXPECT_TRUE(l);
}

TEST(FreeFormReader, AReadTakesAsManyRecordsAsItNeedsAndDropsTheRestOfTheLast) {
  Records lines = {"  1 2", "", "3, 4 5 6", "7"};
  std::size_t k = 0;
  // Returning false tells the reader that the records have run out. As k lives outside the lambda,
  // successive reads go on through the same lines.
  auto source = [&](std::string_view& r) {
    if (k >= lines.size()) return false;
    r = lines[k++];
    return true;
  };
  std::int32_t v[4] = {};
  // Takes 1 and 2, passes over the empty line, then takes 3 and 4 from the third. The 5 and 6 go
  // with that record, so the next read starts at "7".
  EXPECT_EQ(read_list(std::vector<Target>{Target(std::span<std::int32_t>(v))}, source), 0);
  EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>({1, 2, 3, 4}));
  std::int32_t n = 0;
  EXPECT_EQ(read_list(std::vector<Target>{Target(n)}, source), 0);  // 5 and 6 were discarded
  EXPECT_EQ(n, 7);
  EXPECT_EQ(read_list(std::vector<Target>{Target(n)}, source), kEndOfFile);
  // a read of no variables still takes one record
  k = 0;
  EXPECT_EQ(read_list(std::vector<Target>{}, source), 0);
  EXPECT_EQ(k, 1u);
}

// The question concerns the last record the read took, after the row is full. In "2*1 2*3" the
// three variables get 1, 1 and 3, which leaves one copy of 3 unused.
TEST(FreeFormReader, ValuesLeftAfterARowAreThoseTheStatementDiscards) {
  struct Case {
    Records lines;
    bool left;
  };
  for (const Case& c : {
           Case{{"1 2 3"}, false}, Case{{"1 2 3 ,  "}, false},  // a separator is no value
           Case{{"1 2 3 / 4 5"}, false},                        // nor what follows a slash
           Case{{"1 2", "3"}, false},                           // the row ends with its last record
           Case{{"1 2", "3 4"}, true},
           Case{{"1.5 2 3 x"}, true},  // a text counts: it would have been read
           Case{{"2*1 2*3"}, true},    // one copy of 3 left over
           Case{{"1 2 3*3"}, true}, Case{{"1 2 /"}, false},  // the slash ended the statement early
       }) {
    SCOPED_TRACE(c.lines[0]);
    std::size_t k = 0;
    auto source = [&](std::string_view& r) {
      if (k >= c.lines.size()) return false;
      r = c.lines[k++];
      return true;
    };
    ListReader reader(source);  // holds a reference to the source
    float v[3] = {};
    EXPECT_EQ(reader.read({std::span<float>(v)}), 0);
    // Asked after the read, since the answer depends on where that read stopped.
    EXPECT_EQ(reader.values_left(), c.left);
  }
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// The free-form real field decides between its two forms on the value rounded to
// seven significant digits; a reference built on the general conversion must agree.
std::string reference_list_real(float v) {
  char buf[64];
  float a = std::fabs(v);
  std::string body;
  int e = 0;
  if (a != 0.0f) {
    // Six decimals in scientific form are seven significant digits, and the exponent is taken
    // after that rounding. Zero skips this step and goes to the exponent form below.
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 6);
    std::string s(buf, r.ptr);
    e = std::stoi(s.substr(s.find('e') + 1));
  }
  if (a != 0.0f && e >= -1 && e <= 6) {
    // 6 - e decimals keep seven digits in total: 0.1 has e = -1 and gets seven decimals,
    // 0.1000000, while 659486 has e = 5 and gets one.
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 6 - e);
    body.assign(buf, r.ptr);
    // With e = 6 no decimals are asked for, and the conversion then writes no point, so it is
    // added here to give 9999999.
    if (e == 6) body += '.';
    if (std::signbit(v)) body = "-" + body;
    // The number ends in column 11 and four blanks fill the field to 15. The longest body, such as
    // -0.1000000, has 10 characters, so the count of blanks cannot go below zero.
    return std::string(11 - body.size(), ' ') + body + "    ";
  }
  // The exponent form shows seven decimals, one digit more than the rounding that chose the form.
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 7);
  std::string s(buf, r.ptr);
  int ex = std::stoi(s.substr(s.find('e') + 1));
  body = s.substr(0, s.find('e'));
  char eb[24];
  std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
  body += eb;
  // The sign bit is tested rather than v < 0, so that negative zero keeps its minus.
  if (std::signbit(v)) body = "-" + body;
  return std::string(15 - body.size(), ' ') + body;
}

TEST(FreeFormWriter, RealFieldAgreesWithTheGeneralConversion) {
  // A fixed start makes every run test the same values, so a mismatch can be repeated. The
  // unsigned arithmetic wraps by definition.
  std::uint32_t seed = 77;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  // Values at and beside the two switching points, 0.1 and 10 000 000, where a slip in rounding
  // would pick the wrong form, together with both zeros.
  std::vector<float> values = {0.1f,       0.099999994f, 0.09999999f,   9999999.0f,
                               9999999.5f, 1.0e7f,       0.0999999985f, 99999.995f,
                               0.0f,       -0.0f,        1.0f,          0.01f};
  for (int k = 0; k < 200000; ++k) {
    std::uint32_t bits = next();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // Raw bit patterns spread over the whole exponent range and seldom fall where the fixed form
    // applies. Every third value is therefore built from an integer below 2^24 and a power of two
    // from -40 to 19, which lands there far more often.
    if (k % 3 == 0)
      v = std::ldexp(static_cast<float>(next() % 16777216), static_cast<int>(next() % 60) - 40);
    if (std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL) values.push_back(v);
  }
  for (float v : values) {
    // The field is filled with # first, so a column the conversion failed to write would show up
    // in the comparison.
    std::string got(edit::kListRealWidth, '#');
    edit::list_real_into(got.data(), v);
    ASSERT_EQ(got, reference_list_real(v)) << "value " << v;
  }
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// Grid rows are read in runs of plain numbers; every other form inside a row must
// still mean what it means for single variables.
TEST(FreeFormReader, ArraysMixPlainNumbersWithEveryOtherForm) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<float> want;
    int status;
  };
  // The -1 entries mark elements the read must not touch. A slash ends the row without taking the
  // second record, and a bad value or the end of the records leaves the elements before it stored.
  // Tabs and a carriage return separate values as blanks do.
  const std::vector<Case> cases = {
      {{"1 2 3 4 5 6"}, {1, 2, 3, 4, 5, 6}, 0},
      {{"1 2,,4 5 6"}, {1, 2, -1, 4, 5, 6}, 0},
      {{"1 2*7 4 5 6"}, {1, 7, 7, 4, 5, 6}, 0},
      {{"1 2 /", "9 9 9"}, {1, 2, -1, -1, -1, -1}, 0},
      {{"1 2", "3", "", "4 5 6 99"}, {1, 2, 3, 4, 5, 6}, 0},
      {{"1 +2 1d1 .5 -0 1e-50"}, {1, 2, 10, 0.5f, -0.0f, 0}, 0},
      {{"1 2 x 4 5 6"}, {1, 2, -1, -1, -1, -1}, kErrorSyntax},
      {{"1 2 3"}, {1, 2, 3, -1, -1, -1}, kEndOfFile},
      {{"1\t2\r", "3,4,5,6"}, {1, 2, 3, 4, 5, 6}, 0},
  };
  for (const Case& c : cases) {
    std::size_t k = 0;
    auto source = [&](std::string_view& r) {
      if (k >= c.lines.size()) return false;
      r = c.lines[k++];
      return true;
    };
    std::vector<float> row(6, -1.0f);
    EXPECT_EQ(read_list(std::vector<Target>{Target(std::span<float>(row))}, source), c.status)
        << c.lines[0];
    EXPECT_EQ(row, c.want) << c.lines[0];
  }
  // integer rows: a decimal value is not an integer
  std::vector<std::int32_t> ints(4, -1);
  EXPECT_EQ(read_list_text("1 2 12.0 4", {std::span<std::int32_t>(ints)}), kErrorSyntax);
  // The values ahead of the refused 12.0 stay stored, and the 4 after it is never reached.
  EXPECT_EQ(ints, (std::vector<std::int32_t>{1, 2, -1, -1}));
  EXPECT_EQ(read_list_text("7 2*3 -4", {std::span<std::int32_t>(ints)}), 0);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{7, 3, 3, -4}));
}

}  // namespace
}  // namespace wpp
