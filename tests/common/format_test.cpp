/*
 * Tests the writing and reading of records under Fortran-style templates. On the writing side,
 * format_of parses a template and format_records or format_text pairs its edits with the items;
 * the results are compared with literal records and with a table from a Fortran runtime. On the
 * reading side, text or a source of records is taken apart by the same kind of template into
 * targets, and both the returned status and the stored values are checked. A last test compares
 * the fixed-point edit with std::to_chars over pseudo-random values.
 */
#include "common/format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/edit.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// The span points into the caller's braced list, which lives until the end of the calling
// expression; the returned strings own their text and may be kept longer.
std::vector<std::string> records(std::string_view tmpl, Args args, const Counts& counts = {}) {
  return format_records(format_of(tmpl), std::span<const Arg>(args.begin(), args.size()), counts);
}

using Records = std::vector<std::string>;

// Every edit of a single value against a table written by a Fortran runtime.
TEST(FixedEdits, SingleValuesMatchTheTable) {
  std::ifstream f(test::source_dir() / "tests/common/data/fixed_edits.tsv");
  ASSERT_TRUE(f) << "fixture missing";
  int checked = 0;
  for (std::string line; std::getline(f, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> col;
    std::stringstream s(line);
    // Columns are the template, the kind of value, the value and the expected field. Splitting
    // with getline yields no column after a final tab, so a row with an empty expected field would
    // fail the count below.
    for (std::string c; std::getline(s, c, '\t');) col.push_back(c);
    ASSERT_GE(col.size(), 4u) << line;
    std::string out;
    if (col[1] == "r") {
      float v = 0;
      ASSERT_TRUE(edit::parse_real(col[2], v)) << line;
      out = format_text(col[0], {v});
    } else {
      std::int32_t v = std::stoi(col[2]);
      out = format_text(col[0], {v});
    }
    EXPECT_EQ(out, col[3]) << col[0] << " of " << col[2];
    ++checked;
  }
  // Guards against a truncated table, which would otherwise pass with few or no rows compared.
  EXPECT_GT(checked, 1000);
}

TEST(Templates, AsterisksForNumbersTooWide) {
  EXPECT_EQ(format_text("(I5)", {123456}), "*****");
  EXPECT_EQ(format_text("(I3)", {-100}), "***");
  EXPECT_EQ(format_text("(F4.1)", {123.0f}), "****");
  // The full form 0.100E+01 takes 9 columns. With 8 the zero before the point is dropped; with 7
  // nothing more can go and the field is starred.
  EXPECT_EQ(format_text("(E8.3)", {1.0f}), ".100E+01");
  EXPECT_EQ(format_text("(E7.3)", {1.0f}), "*******");
  // texts are cut, never starred
  EXPECT_EQ(format_text("(A3)", {"abcdef"}), "abc");
}

TEST(Templates, HalvesAndTheOptionalZero) {
  EXPECT_EQ(format_text("(F5.3)", {0.5f}), "0.500");
  EXPECT_EQ(format_text("(F4.3)", {0.5f}), ".500");
  // With its sign, -0.500 needs 6 columns, so in 5 the optional zero gives way and the sign stays.
  EXPECT_EQ(format_text("(F5.3)", {-0.5f}), "-.500");
  // exact ties round to even
  EXPECT_EQ(format_text("(F5.0)", {12.5f}), "  12.");
  // 0.125 is exact in binary, so two decimals make a true tie between 0.12 and 0.13, and the even
  // digit wins.
  EXPECT_EQ(format_text("(F5.2)", {0.125f}), " 0.12");
  EXPECT_EQ(format_text("(F5.0)", {13.5f}), "  14.");
}

TEST(Templates, ItemsAndLiteralsInOrder) {
  EXPECT_EQ(records("(A14, I3, 1X, F8.3)", {":AttributeName", 21, 2.5f}),
            (Records{":AttributeName 21    2.500"}));
  // The text has 29 characters in a field of 30, so it is right-aligned behind one blank.
  EXPECT_EQ(records("(A30, 4I5)", {"outlet grid rank,row,col,frac", 7, 2, 3, 0}),
            (Records{" outlet grid rank,row,col,frac    7    2    3    0"}));
  EXPECT_EQ(records("(A20, I5, 5X, A40)", {":AttributeName      ", 1, "masl"}),
            (Records{":AttributeName          1     " + std::string(36, ' ') + "masl"}));
  EXPECT_EQ(
      records("(A4, \"-\", A2, \"-\", A2, 2X, A2, \":\", A2)", {"2026", "12", "17", "19", "49"}),
      (Records{"2026-12-17  19:49"}));
  EXPECT_EQ(records("(I4, \"/\", I2.2, \"/\", I2.2)", {2026, 1, 7}), (Records{"2026/01/07"}));
  EXPECT_EQ(records("(L3, A)", {true, "x"}), (Records{"  Tx"}));
}

TEST(Templates, WhenItemsRunOutOutputGoesOnThroughLiteralsOnly) {
  // The literal needs no item and is written; output stops at A80, the first edit that does.
  EXPECT_EQ(records("(\"#\", A80)", {}), (Records{"#"}));
  EXPECT_EQ(records("(/, \" drainage directions\")", {}), (Records{"", " drainage directions"}));
  // the label alone: the record ends at the next field that needs an item
  EXPECT_EQ(records("(A20, A10, 2X, A10)", {":SampleTime         "}),
            (Records{":SampleTime         "}));
  EXPECT_EQ(records("(A20)", {}), (Records{""}));
  // The blanks of 3X do appear here, because a literal follows them before I4 finds no item.
  EXPECT_EQ(records("(\":Frame\", 2I10, 3X, '\"', I4, \"/\", I2.2)", {1, 1}),
            (Records{":Frame         1         1   \""}));
  // blanks at the end of a record are not written
  EXPECT_EQ(records("(2X, I2, 3X)", {5}), (Records{"   5"}));
}

TEST(Templates, SlashesEndRecords) {
  // The slash inside the last quoted text is an ordinary character; the two outside the quotes end
  // records.
  EXPECT_EQ(records("(\" ERROR: grid does not drain to lower grid\", /, "
                    "\" next(i,j) set to n+1 <<<<<<FIX FIX FIX\", /, "
                    "\" please fix - location n,row,col,next(i,j)/\", 4I5)",
                    {5, 2, 3, 0}),
            (Records{" ERROR: grid does not drain to lower grid",
                     " next(i,j) set to n+1 <<<<<<FIX FIX FIX",
                     " please fix - location n,row,col,next(i,j)/    5    2    3    0"}));
  EXPECT_EQ(records("(\" Warning: Error opening or reading fln:\", A30, /, "
                    "\" Probable cause: missing basin/wshd.par input file\")",
                    {Text(256, "x.par")}),
            (Records{" Warning: Error opening or reading fln:x.par" + std::string(25, ' '),
                     " Probable cause: missing basin/wshd.par input file"}));
  EXPECT_EQ(records("(A, /)", {"a"}), (Records{"a", ""}));
}

TEST(Templates, ReversionRestartsAtTheLastTopLevelGroupWithItsCount) {
  // The seventh item opens a third record, and the literal x after it is still written before I2
  // finds no item.
  EXPECT_EQ(records("(3(\"x\", I2))", {1, 2, 3, 4, 5, 6, 7}),
            (Records{"x 1x 2x 3", "x 4x 5x 6", "x 7x"}));
  // The first record takes 1 + 2 * 2 = 5 items. Later records restart at the group, not at I2, and
  // take 4 each.
  EXPECT_EQ(records("(I2, 2(I3, I4))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
            (Records{" 1  2   3  4   5", "  6   7  8   9", " 10  11"}));
  // no group: the template starts again from its beginning
  EXPECT_EQ(records("(I2, I3)", {1, 2, 3}), (Records{" 1  2", " 3"}));
  // a row longer than the repeat count continues on further records
  std::vector<float> row(1001, 1.5f);
  Records r =
      format_records(format_of("(999(1X, F10.3))"), std::vector<Arg>{std::span<const float>(row)});
  ASSERT_EQ(r.size(), 2u);
  // Each of the 999 repeats writes 1 blank and 10 columns; the remaining 2 of the 1001 values go
  // to the second record.
  EXPECT_EQ(r[0].size(), 999u * 11);
  EXPECT_EQ(r[1], "      1.500      1.500");
  std::vector<std::int32_t> ints(1000, 3);
  r = format_records(format_of("(999I2)"), std::vector<Arg>{std::span<const std::int32_t>(ints)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1], " 3");
}

TEST(Templates, RepeatCountsFromAVariable) {
  std::vector<std::int32_t> outlets = {2, 1482, 1043};
  // A23 keeps the leftmost 23 of the label's 30 characters, and the count 3 stands in for m.
  EXPECT_EQ(records("(A23, <m>I8)",
                    {"no_outlets_&_locations        ", std::span<const std::int32_t>(outlets)},
                    Counts{3}),
            (Records{"no_outlets_&_locations        2    1482    1043"}));
  EXPECT_EQ(records("(A23, <m>I8)", {"no_outlets_&_locations        ", 0}, Counts{1}),
            (Records{"no_outlets_&_locations        0"}));
  // a count of zero skips the group; the same parsed template serves every count
  EXPECT_EQ(records("(A3, <n>(1X, I1), A2)", {"abc", "de"}, Counts{0}), (Records{"abcde"}));
  std::vector<float> row = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(records("(<n>(1X, F4.1))", {std::span<const float>(row)}, Counts{3}),
            (Records{"  1.0  2.0  3.0"}));
}

TEST(Templates, ATemplateIsParsedOnce) {
  // Equal addresses show that the second call returned the Format already made for the same text.
  const Format& a = format_of("(2I4, 999F5.0)");
  const Format& b = format_of("(2I4, 999F5.0)");
  EXPECT_EQ(&a, &b);
}

TEST(Templates, ProgrammingErrorsAreReported) {
  EXPECT_THROW(format_of("A5"), FormatError);
  EXPECT_THROW(format_of("(I5"), FormatError);
  EXPECT_THROW(format_of("(Q5)"), FormatError);
  EXPECT_THROW(format_of("(F5)"), FormatError);
  // These templates parse; the error arises when an item meets an edit of another type, or when no
  // edit could ever take the item, where reversion would go on without end.
  EXPECT_THROW(format_text("(I5)", {"text"}), FormatError);
  EXPECT_THROW(format_text("(F5.1)", {5}), FormatError);
  EXPECT_THROW(format_text("(\"only text\")", {1}), FormatError);
}

// --- fixed-format reads

TEST(FixedReads, IntegerFields) {
  struct Case {
    const char* text;
    const char* tmpl;
    std::int32_t want;
    int status;
  };
  // A field past the end of the record reads as blank, which gives 0, and blanks between digits
  // are skipped, so "1 2" is 12.
  for (Case c :
       {Case{"123456", "(I5)", 12345, 0}, Case{"", "(I5)", 0, 0}, Case{"   42", "(I5)", 42, 0},
        Case{"1 2", "(I3)", 12, 0}, Case{" -7", "(I3)", -7, 0},
        Case{"12a45", "(I5)", 0, kErrorSyntax}, Case{"1.5", "(I3)", 0, kErrorSyntax}}) {
    std::int32_t v = 0;
    int st = read_formatted_text(c.text, format_of(c.tmpl), std::vector<Target>{Target(v)});
    EXPECT_EQ(st, c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(v, c.want) << c.text;
    }
  }
}

TEST(FixedReads, RealFields) {
  struct Case {
    const char* text;
    const char* tmpl;
    float want;
  };
  // Without a point the last d digits are decimals: 125 under F5.2 is 1.25, and 15E1 under F5.1 is
  // 1.5E1 = 15. A written point overrides d, and a signed exponent needs no letter: 1.5+2 is 150.
  for (Case c : {Case{"  12", "(F4.0)", 12.0f}, Case{" 3.5", "(F4.0)", 3.5f},
                 Case{"  -1", "(F4.0)", -1.0f}, Case{"  125", "(F5.2)", 1.25f},
                 Case{"1.5E2", "(F5.0)", 150.0f}, Case{"   ", "(F3.0)", 0.0f},
                 Case{" 15E1", "(F5.1)", 15.0f}, Case{"1.5+2", "(F5.0)", 150.0f}}) {
    // Starts at -9 so that the blank field passes just when a 0 is really stored.
    float v = -9;
    EXPECT_EQ(read_formatted_text(c.text, format_of(c.tmpl), std::vector<Target>{Target(v)}), 0)
        << c.text;
    EXPECT_EQ(v, c.want) << c.text;
  }
}

TEST(FixedReads, RowsTextsAndShortRecords) {
  std::vector<float> row(4, -1.0f);
  EXPECT_EQ(read_formatted_text(" 100 200  30", format_of("(999F4.0)"),
                                std::vector<Target>{Target(std::span<float>(row))}),
            0);
  EXPECT_EQ(row, (std::vector<float>{100, 200, 30, 0}));  // padded with blanks: 0

  std::vector<std::int32_t> dirs(3, -1);
  EXPECT_EQ(read_formatted_text(" 1 8 5", format_of("(999I2)"),
                                std::vector<Target>{Target(std::span<std::int32_t>(dirs))}),
            0);
  EXPECT_EQ(dirs, (std::vector<std::int32_t>{1, 8, 5}));

  Text mode(1), rest(40);
  // A79 covers 79 characters but the target holds 40, so the first 39 are skipped: all but one of
  // the a's.
  EXPECT_EQ(
      read_formatted_text("#" + std::string(40, 'a') + std::string(39, 'b'), format_of("(A1, A79)"),
                          std::vector<Target>{Target(mode), Target(rest)}),
      0);
  EXPECT_EQ(mode, "#");
  EXPECT_EQ(rest.view(), std::string(1, 'a') + std::string(39, 'b'));  // the rightmost 40

  Text wide(4);
  // A field narrower than its target is stored at the left and filled with blanks.
  EXPECT_EQ(read_formatted_text("ab", format_of("(A2)"), std::vector<Target>{Target(wide)}), 0);
  EXPECT_EQ(wide.view(), "ab  ");
}

TEST(FixedReads, SlashAndReversionTakeFurtherRecordsAndTheEndOfFileIsReported) {
  std::vector<std::string> lines = {" 1 2", " 3 4", "end"};
  std::size_t k = 0;
  // Hands out views into lines, which must therefore outlive the reads. The position k is shared,
  // so the second read starts at the third line.
  auto source = [&](std::string_view& r) {
    if (k >= lines.size()) return false;
    r = lines[k++];
    return true;
  };
  std::vector<std::int32_t> v(4, 0);
  EXPECT_EQ(read_formatted(format_of("(2I2)"),
                           std::vector<Target>{Target(std::span<std::int32_t>(v))}, source),
            0);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 3, 4}));
  Text t(3);
  std::int32_t n = 0;
  // A3 takes the last line and the slash then asks for another, which the source refuses; the text
  // already stored stays.
  EXPECT_EQ(
      read_formatted(format_of("(A3, /, I2)"), std::vector<Target>{Target(t), Target(n)}, source),
      kEndOfFile);
  EXPECT_EQ(t, "end");
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// The fixed-point field has a fast path for short decimals; it must round exactly as
// the general conversion does, ties to even on the exact binary value.
TEST(FixedEdits, FastPathAgreesWithTheGeneralConversion) {
  // The fixed seed makes a failure repeatable; the unsigned arithmetic wraps modulo 2**32.
  std::uint32_t seed = 2024;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (int k = 0; k < 200000; ++k) {
    std::uint32_t bits = next();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || std::fabs(v) > 1e12f) continue;
    // Eighths from -125000 to 124999.875, each exact in a float. An odd number of eighths is a tie
    // at two decimals, as 0.125 is.
    if (k % 2) v = static_cast<float>(next() % 2000000) / 8.0f - 125000.0f;  // many exact ties
    int d = static_cast<int>(next() % 9);
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
    std::string want(buf, r.ptr);
    // std::to_chars writes no point at precision 0, while the field has one. The sign is taken
    // from signbit so that a negative zero keeps its minus.
    if (d == 0) want += '.';
    if (std::signbit(v)) want = "-" + want;
    std::string got;
    // Width 0 asks for the shortest full field, so neither padding nor a dropped zero disturbs the
    // comparison.
    edit::fixed(got, v, 0, d);
    ASSERT_EQ(got, want) << "value " << v << " decimals " << d;
  }
}

}  // namespace
}  // namespace wpp
