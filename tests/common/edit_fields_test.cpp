// The numeric edits write their fields in place with their own digit arithmetic; they
// must give exactly the characters of the string-building emitters they replaced
// (edit_reference.cpp), which took every digit from std::to_chars. Thousands of
// values of every kind (random bit patterns, exact binary fractions with their ties,
// the values on either side of each rounding edge, huge ones) go through every width
// and digit count that matters, with a table of hand-checked fields besides.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/edit.hpp"
#include "common/list_io.hpp"
#include "edit_reference.hpp"

namespace wpp {
namespace {

namespace old = test::string_edits;

constexpr float kInf = std::numeric_limits<float>::infinity();

template <class Into>
std::string field_of(int w, Into into) {
  std::string f(static_cast<std::size_t>(w) + 2, '#');  // a guard character either side
  into(f.data() + 1, w);
  EXPECT_EQ(f.front(), '#') << "wrote before its field";
  EXPECT_EQ(f.back(), '#') << "wrote after its field";
  return f.substr(1, static_cast<std::size_t>(w));
}

// Finite reals that are not subnormal, of every kind the rounding cares about.
std::vector<float> real_values(std::uint32_t seed, int n) {
  std::mt19937 rng(seed);
  std::vector<float> v = {
      0.0f,     -0.0f,   0.5f,          -0.5f,          0.05f,        0.25f,       2.5f,
      12.5f,    13.5f,   0.125f,        9.995f,         99999.99f,    999.9999f,   0.0999999f,
      0.1f,     1.0f,    9.9999995f,    1.0e7f,         9999999.0f,   16777216.0f, 1.0e15f,
      1.0e-37f, 1.0e38f, 3.4028235e38f, 1.1754944e-38f, 0.099999994f, 0.95f};
  // the values on either side of the edges where rounding to s digits carries into a
  // further digit, (10**s - 1/2) * 10**k, and of the powers of ten
  for (int k = -38; k <= 38; ++k)
    for (int s = 0; s <= 9; ++s) {
      const double edge = (std::pow(10.0, s) - (s > 0 ? 0.5 : 0.0)) * std::pow(10.0, k - s);
      const float f = static_cast<float>(edge);
      for (float x : {std::nextafter(f, 0.0f), f, std::nextafter(f, kInf)})
        if (std::fpclassify(x) == FP_NORMAL) v.push_back(x);
    }
  while (static_cast<int>(v.size()) < n) {
    float x;
    switch (rng() % 4) {
      case 0: {  // any bit pattern
        const auto bits = static_cast<std::uint32_t>(rng());
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      case 1:  // exact binary fractions: many exact ties at every digit count
        x = std::ldexp(static_cast<float>(rng() % 16777216), static_cast<int>(rng() % 70) - 50);
        break;
      case 2:  // short decimals, as data holds them
        x = static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000) /
            static_cast<float>(1u << (rng() % 12));
        break;
      default:  // whole numbers of every size, halves among them
        x = std::ldexp(static_cast<float>(rng() % 16777216), static_cast<int>(rng() % 20) - 1);
        break;
    }
    if (rng() % 2) x = -x;
    if (std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL) v.push_back(x);
  }
  return v;
}

// "" when an edit appended to a text and (w >= 1) written in place both give the field
// of the emitter it replaced, else what they gave.
template <class T>
std::string mismatch(void (*before)(std::string&, T, int, int),
                     void (*appended)(std::string&, T, int, int),
                     void (*in_place)(char*, T, int, int), T v, int w, int d) {
  std::string want;
  before(want, v, w, d);
  std::string got;
  appended(got, v, w, d);
  if (got != want) return "appended [" + got + "], before [" + want + "]";
  if (w == 0) return "";
  got = field_of(w, [&](char* f, int fw) { in_place(f, v, fw, d); });
  return got == want ? "" : "in place [" + got + "], before [" + want + "]";
}

TEST(IntegerFields, InPlaceMatchesTheStringEmitter) {
  std::mt19937_64 rng(3);
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      9,
                                      10,
                                      99,
                                      100,
                                      -100,
                                      999999,
                                      1000000,
                                      2147483647,
                                      -2147483648LL,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min() + 1};
  for (int k = 0; k < 20000; ++k) {
    const int digits = static_cast<int>(rng() % 19);
    std::int64_t v =
        static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(std::pow(10.0, digits) + 1));
    values.push_back(rng() % 3 == 0 ? -v : v);
  }
  for (std::int64_t v : values)
    for (int w = 0; w <= 22; ++w)
      for (int m : {-1, 0, 1, 2, 3, 5, 8, 12, 21})
        ASSERT_EQ(mismatch<std::int64_t>(old::integer, edit::integer, edit::integer_into, v, w, m),
                  "")
            << v << " I" << w << "." << m;
}

TEST(FixedFields, InPlaceMatchesTheStringEmitter) {
  std::mt19937 rng(17);
  for (float v : real_values(101, 60000))
    for (int k = 0; k < 12; ++k) {
      const int d = static_cast<int>(rng() % 21);  // the library's path beyond 8 decimals
      const int w = k == 0 ? 0 : static_cast<int>(rng() % 48) + 1;
      ASSERT_EQ(mismatch(old::fixed, edit::fixed, edit::fixed_into, v, w, d), "")
          << v << " F" << w << "." << d;
    }
}

TEST(ExponentFields, InPlaceMatchesTheStringEmitter) {
  std::mt19937 rng(29);
  for (float v : real_values(202, 60000))
    for (int k = 0; k < 12; ++k) {
      // up to 9 significant digits most often, the library's path for more
      const int d = k < 10 ? static_cast<int>(rng() % 10) : static_cast<int>(rng() % 40);
      const int w = k == 0 ? 0 : static_cast<int>(rng() % (d + 10)) + 1;
      ASSERT_EQ(mismatch(old::exponent, edit::exponent, edit::exponent_into, v, w, d), "")
          << v << " E" << w << "." << d;
    }
}

// Widths from 5 up (the fixed form has at least one column); four columns are the
// blanks alone, see GeneralFieldsOfFourColumnsAreAsterisks.
TEST(GeneralFields, InPlaceMatchesTheStringEmitter) {
  std::mt19937 rng(31);
  for (float v : real_values(303, 60000))
    for (int k = 0; k < 12; ++k) {
      const int d = k < 10 ? static_cast<int>(rng() % 10) : static_cast<int>(rng() % 30);
      const int w = static_cast<int>(rng() % (d + 12)) + 1;
      if (w == 4) continue;
      ASSERT_EQ(mismatch(old::general, edit::general, edit::general_into, v, w, d), "")
          << v << " G" << w << "." << d;
    }
}

TEST(ListRealFields, InPlaceMatchesTheStringEmitter) {
  for (float v : real_values(404, 300000)) {
    std::string want;
    old::list_real(want, v);
    ASSERT_EQ(field_of(edit::kListRealWidth, [&](char* f, int) { edit::list_real_into(f, v); }),
              want)
        << v;
  }
}

// Infinity and not-a-number take the longest spelling that fits, or asterisks.
TEST(RealFields, InfinityAndNotANumber) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  for (float v : {kInf, -kInf, nan, -nan})
    for (int w = 1; w <= 12; ++w)
      for (int d : {0, 1, 3, 7}) {
        EXPECT_EQ(mismatch(old::fixed, edit::fixed, edit::fixed_into, v, w, d), "")
            << v << " F" << w;
        EXPECT_EQ(mismatch(old::exponent, edit::exponent, edit::exponent_into, v, w, d), "")
            << v << " E" << w;
        if (w != 4) {
          EXPECT_EQ(mismatch(old::general, edit::general, edit::general_into, v, w, d), "")
              << v << " G" << w;
        }
      }
  EXPECT_EQ(field_of(9, [](char* f, int w) { edit::exponent_into(f, -kInf, w, 3); }), "-Infinity");
  EXPECT_EQ(field_of(8, [](char* f, int w) { edit::exponent_into(f, -kInf, w, 3); }), "    -Inf");
  EXPECT_EQ(field_of(3, [](char* f, int w) { edit::fixed_into(f, -kInf, w, 3); }), "***");
  EXPECT_EQ(field_of(3, [](char* f, int w) { edit::fixed_into(f, nan, w, 1); }), "NaN");
  for (float v : {kInf, -kInf, nan}) {
    std::string want;
    old::list_real(want, v);
    EXPECT_EQ(field_of(edit::kListRealWidth, [&](char* f, int) { edit::list_real_into(f, v); }),
              want);
  }
}

// Values too small to be normal count as zero, keeping their sign, in every edit.
TEST(RealFields, SubnormalsAreWrittenAsZero) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float largest = std::nextafter(std::numeric_limits<float>::min(), 0.0f);
  for (float s : {tiny, largest, -tiny, -largest}) {
    const float zero = std::copysign(0.0f, s);
    for (int w : {1, 3, 6, 10, 16})
      for (int d : {0, 2, 7}) {
        auto same = [&](auto into) {
          EXPECT_EQ(field_of(w, [&](char* f, int fw) { into(f, s, fw, d); }),
                    field_of(w, [&](char* f, int fw) { into(f, zero, fw, d); }))
              << s << " w " << w << " d " << d;
        };
        same(edit::fixed_into);
        same(edit::exponent_into);
        same(edit::general_into);
      }
    EXPECT_EQ(field_of(edit::kListRealWidth, [&](char* f, int) { edit::list_real_into(f, s); }),
              s > 0 ? "  0.0000000E+00" : " -0.0000000E+00");
  }
  EXPECT_EQ(field_of(10, [&](char* f, int w) { edit::exponent_into(f, -tiny, w, 3); }),
            "-0.000E+00");
}

// The fields that the rules call out, checked by hand.
TEST(NumericFields, HandCheckedFields) {
  struct Case {
    char edit;
    float v;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      // the zero before the point goes only when the field is short; a lone zero stays
      {'F', 0.5f, 5, 3, "0.500"},
      {'F', 0.5f, 4, 3, ".500"},
      {'F', -0.5f, 5, 3, "-.500"},
      {'F', -0.5f, 6, 3, "-0.500"},
      {'F', 0.0f, 2, 0, "0."},
      {'F', -0.0f, 3, 0, "-0."},
      {'F', -0.0f, 2, 0, "**"},
      {'F', -0.4f, 3, 0, "-0."},
      // ties to even on the exact binary value; 0.35 lies below its tie, 0.15 above
      {'F', 12.5f, 5, 0, "  12."},
      {'F', 13.5f, 5, 0, "  14."},
      {'F', 0.125f, 5, 2, " 0.12"},
      {'F', 0.35f, 4, 1, " 0.3"},
      {'F', 0.15f, 4, 1, " 0.2"},
      {'F', 999.9999f, 5, 0, "1000."},
      {'F', 99999.99f, 5, 0, "*****"},
      {'F', 1.0e10f, 14, 2, "10000000000.00"},
      {'F', 3.4028235e38f, 41, 0, " 340282346638528859811704183484516925440."},
      {'F', 0.1f, 24, 20, "  0.10000000149011611938"},
      // Ew.d: 0.ddd, the exponent of the rounded value
      {'E', 0.0f, 9, 3, "0.000E+00"},
      {'E', -0.0f, 10, 3, "-0.000E+00"},
      {'E', 1.0f, 8, 3, ".100E+01"},
      {'E', 1.0f, 7, 3, "*******"},
      {'E', -1.0f, 9, 3, "-.100E+01"},
      {'E', 9.9995f, 10, 3, " 0.100E+02"},
      {'E', 9.9949f, 10, 3, " 0.999E+01"},
      {'E', 0.125f, 9, 2, " 0.12E+00"},
      {'E', 0.375f, 9, 2, " 0.38E+00"},
      {'E', 123456789.0f, 15, 7, "  0.1234568E+09"},
      {'E', 3.4028235e38f, 12, 6, "0.340282E+39"},
      {'E', 1.1754944e-38f, 12, 6, "0.117549E-37"},
      {'E', 5.0f, 7, 0, " 0.E+01"},
      {'E', 0.1f, 26, 20, "0.10000000149011611938E+00"},
      // Gw.d: fixed point with d significant digits and four blanks from 0.1 up to
      // below 10**d, decided on the value rounded to d digits
      {'G', 0.1f, 10, 3, " 0.100    "},
      {'G', 999.4f, 10, 3, "  999.    "},
      {'G', 999.5f, 10, 3, " 0.100E+04"},
      {'G', 0.099949f, 10, 3, " 0.999E-01"},
      {'G', 0.09996f, 10, 3, " 0.100    "},
      {'G', 0.0f, 10, 3, "  0.00    "},
      {'G', -0.0f, 8, 3, "-.00    "},
      {'G', 123.0f, 7, 3, "*******"},
      {'G', 123.0f, 6, 3, "******"},
      {'G', 1.0e10f, 12, 3, "   0.100E+11"},
      {'G', 1.0e10f, 8, 3, ".100E+11"},
      {'G', 1.0e10f, 7, 3, "*******"},
      {'G', 1.0f, 3, 1, "***"},
  };
  for (const Case& c : cases) {
    const std::string got = field_of(c.w, [&](char* f, int w) {
      if (c.edit == 'F') edit::fixed_into(f, c.v, w, c.d);
      if (c.edit == 'E') edit::exponent_into(f, c.v, w, c.d);
      if (c.edit == 'G') edit::general_into(f, c.v, w, c.d);
    });
    EXPECT_EQ(got, c.want) << c.edit << c.w << "." << c.d << " of " << c.v;
  }
  EXPECT_EQ(field_of(5, [](char* f, int w) { edit::integer_into(f, 123456, w); }), "*****");
  EXPECT_EQ(field_of(3, [](char* f, int w) { edit::integer_into(f, -100, w); }), "***");
  EXPECT_EQ(field_of(5, [](char* f, int w) { edit::integer_into(f, -7, w, 3); }), " -007");
  EXPECT_EQ(field_of(4, [](char* f, int w) { edit::integer_into(f, 0, w, 0); }), "    ");
  EXPECT_EQ(field_of(1, [](char* f, int w) { edit::integer_into(f, 0, w); }), "0");
  EXPECT_EQ(field_of(3, [](char* f, int w) { edit::logical_into(f, true, w); }), "  T");
}

// Gw.d in four columns leaves none for the number before its four blanks.
TEST(GeneralFields, GeneralFieldsOfFourColumnsAreAsterisks) {
  for (float v : {0.0f, 1.0f, -2.5f, 1.0e10f, 0.001f})
    EXPECT_EQ(field_of(4, [&](char* f, int w) { edit::general_into(f, v, w, 1); }), "****") << v;
}

// --- the free-form writer

using Records = std::vector<std::string>;

Records written(std::span<const Arg> items, int wrap) {
  Records out;
  write_list(items, wrap, [&](std::string_view r) { out.emplace_back(r); });
  return out;
}

Records written_before(std::span<const Arg> items, int wrap) {
  Records out;
  old::write_list(items, wrap, [&](std::string_view r) { out.emplace_back(r); });
  return out;
}

// An output that gives exactly the room asked for, each record in a buffer of its own.
class ExactRoom final : public RecordRoom {
 public:
  char* room(std::size_t n) override {
    buf_.assign(n + 2, '#');
    return buf_.data() + 1;
  }
  void end(char* p) override {
    EXPECT_EQ(buf_.front(), '#');
    EXPECT_EQ(buf_.back(), '#') << "a record passed the room it asked for";
    EXPECT_LE(p, buf_.data() + buf_.size() - 1);
    records.emplace_back(buf_.data() + 1, p);
  }
  Records records;

 private:
  std::vector<char> buf_;
};

// Random writes of every kind of item, scalars and arrays, against the writer as it
// was, under the console's and the listings' wrap widths and narrower ones.
TEST(FreeFormRecords, SameRecordsAsTheWriterBefore) {
  std::mt19937 rng(8);
  const std::vector<float> reals = real_values(505, 4000);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::int32_t> ints(rng() % 40);
    for (auto& x : ints) x = static_cast<std::int32_t>(rng());
    std::vector<float> row(rng() % 40);
    for (auto& x : row) x = reals[rng() % reals.size()];
    std::vector<std::int16_t> shorts(rng() % 12);
    for (auto& x : shorts) x = static_cast<std::int16_t>(rng());
    std::vector<std::string> words;
    for (int k = 0; k < 8; ++k)
      words.push_back(
          std::string(rng() % 3 == 0 ? rng() % 120 : rng() % 12, static_cast<char>('a' + k)));
    std::vector<Text> texts;
    for (int k = 0; k < 3; ++k) texts.emplace_back(rng() % 30, words[rng() % words.size()]);

    std::vector<Arg> items;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      switch (rng() % 9) {
        case 0:
          items.emplace_back(static_cast<std::int32_t>(rng()));
          break;
        case 1:
          items.emplace_back(static_cast<std::int16_t>(rng()));
          break;
        case 2:
          items.emplace_back(reals[rng() % reals.size()]);
          break;
        case 3:
          items.emplace_back(rng() % 2 == 0);
          break;
        case 4:
          items.emplace_back(std::string_view(words[rng() % words.size()]));
          break;
        case 5:
          items.emplace_back(std::span<const std::int32_t>(ints));
          break;
        case 6:
          items.emplace_back(std::span<const float>(row));
          break;
        case 7:
          items.emplace_back(std::span<const std::int16_t>(shorts));
          break;
        default:
          items.emplace_back(std::span<const Text>(texts));
          break;
      }
    }
    for (int wrap : {kWrapConsole, kWrapListing, static_cast<int>(rng() % 40), -1}) {
      const Records want = written_before(items, wrap);
      ASSERT_EQ(written(items, wrap), want) << "round " << round << " wrap " << wrap;
      ExactRoom room;
      print_into(room, items, wrap);
      ASSERT_EQ(room.records, items.empty() ? Records{""} : want)
          << "round " << round << " wrap " << wrap;
    }
  }
}

// A text longer than the records the writer keeps room for on its own.
TEST(FreeFormRecords, ATextLongerThanAListingRecordStaysWhole) {
  const std::string big(5000, 'z');
  const std::vector<Arg> items = {1, std::string_view(big), 2.0f};
  const Records want = {"            1", " " + big, "    2.000000    "};
  EXPECT_EQ(written(items, kWrapListing), want);
  ExactRoom room;
  print_into(room, items, kWrapListing);
  EXPECT_EQ(room.records, want);
}

// Each record formed straight into a buffer of the caller's, as many at once as the
// caller likes: the forming keeps no state of its own.
TEST(FreeFormRecords, RecordsFormedIntoTheCallersBuffer) {
  const std::vector<float> row = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  const std::vector<Arg> a = {"row", std::span<const float>(row)};
  const std::vector<Arg> b = {7, true, "end"};
  ListRecords ra(a, kWrapConsole), rb(b, kWrapConsole);
  std::vector<char> ba(ra.room()), bb(rb.room());
  Records got;
  while (!ra.done() || !rb.done()) {  // interleaved
    if (!ra.done()) got.emplace_back(ba.data(), ra.form(ba.data()));
    if (!rb.done()) got.emplace_back(bb.data(), rb.form(bb.data()));
  }
  EXPECT_EQ(
      got,
      (Records{" row   1.000000       2.000000       3.000000       4.000000       5.000000    ",
               "            7 T end", "    6.000000    "}));
  ListRecords none({}, kWrapConsole);
  ASSERT_FALSE(none.done());
  char one[2];
  EXPECT_EQ(std::string(one, none.form(one)), " ");
  EXPECT_TRUE(none.done());
}

}  // namespace
}  // namespace wpp
