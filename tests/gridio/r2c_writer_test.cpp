#include "gridio/r2c_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

constexpr int kUnit = 41;

struct WriterRun {
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
  test::Console con;
  R2cWriter out{con.io, kUnit};
  WriterRun() { con.io.open(kUnit, "grid.r2c", OpenStatus::unknown); }
  std::vector<std::string> records() {
    con.io.close(kUnit);
    return test::read_records(dir / "grid.r2c");
  }
};

// The row layouts against the record layer's own templates: every value the layout
// writes must come out as the template writes it, asterisks and continuation records
// included.
TEST(R2cWriter, RowsMatchTheTemplatesTheyStandFor) {
  struct Case {
    RowLayout layout;
    const char* tmpl;
  };
  const std::vector<Case> cases = {
      {rows::blank_E(12, 7), "(999(\" \", E12.7))"},
      {rows::blank_F(10, 3), "(999(\" \", F10.3))"},
      {rows::blank_F(10, 7), "(999(\" \", F10.7))"},
      {rows::blank_F(8, 1), "(999(\" \", F8.1))"},
      {rows::blank_F(8, 0), "(999(\" \", F8.0))"},
      {rows::F(10, 0), "(999F10.0)"},
      {rows::blank_F(8, 3), "(999(\" \", F8.3))"},
      {rows::x_F(8, 2), "(999(1X, F8.2))"},
      {rows::x_E(12, 6), "(999(1X, E12.6))"},
      {rows::one_record(rows::x_F(5, 0)), "(<n>(1X, F5.0))"},
      {rows::one_record(rows::blank_F(8, 3)), "(<n>(\" \", F8.3))"},
  };
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> mag(-7.0f, 9.0f);
  std::vector<float> v;
  for (int k = 0; k < 2100; ++k) {
    float x = std::pow(10.0f, mag(gen)) * (k % 3 == 0 ? -1.0f : 1.0f);
    v.push_back(x);
  }
  // values that sit on edges: zero, negative zero, rounding ties, specials
  for (float x : {0.0f, -0.0f, 0.5f, 0.0005f, 9.9999999f, 99999.95f, 1.0e10f,
                  std::numeric_limits<float>::infinity(), std::nanf("")})
    v.push_back(x);
  for (const Case& c : cases) {
    WriterRun w;
    const std::span<const float> all(v);
    // whole records, a short last record, a row of exactly one record, an empty row
    const std::vector<std::span<const float>> parts = {all, all.first(999), all.first(0)};
    std::vector<std::string> want;
    for (std::span<const float> p : parts) {
      w.out.row(p, c.layout);
      for (std::string& r : format_records(format_of(c.tmpl), std::vector<Arg>{p},
                                           Counts{static_cast<int>(p.size())}))
        want.push_back(std::move(r));
    }
    const std::vector<std::string> got = w.records();
    ASSERT_EQ(got.size(), want.size()) << c.tmpl;
    for (std::size_t r = 0; r < got.size(); ++r) {
      if (got[r] == want[r]) continue;
      std::size_t k = 0;
      while (k < got[r].size() && k < want[r].size() && got[r][k] == want[r][k]) ++k;
      ADD_FAILURE() << c.tmpl << " record " << r << " column " << k << ": got '"
                    << got[r].substr(k > 20 ? k - 20 : 0, 40) << "' want '"
                    << want[r].substr(k > 20 ? k - 20 : 0, 40) << "'";
      break;
    }
  }
}

TEST(R2cWriter, IntegerRowsAndContinuationRecords) {
  std::vector<std::int32_t> v;
  for (int k = 1; k <= 1500; ++k) v.push_back(k * 97);  // up to six digits
  v.push_back(-1234);
  WriterRun w;
  w.out.row(std::span<const std::int32_t>(v), rows::I(5));
  w.out.row(std::span<const std::int32_t>(v).first(3), rows::one_record(rows::I(4)));
  w.out.row(std::span<const std::int32_t>(), rows::I(5));
  const std::vector<std::string> got = w.records();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].size(), 999u * 5);
  EXPECT_EQ(got[1].size(), 502u * 5);
  EXPECT_EQ(got[0].substr(0, 15), "   97  194  291");
  EXPECT_EQ(got[1].substr(got[1].size() - 10), "*****-1234");  // 145500 does not fit I5
  EXPECT_EQ(got[2], "  97 194 291");
  EXPECT_EQ(got[3], "");  // an empty row is one empty record
}

TEST(R2cWriter, OneRecordLayoutKeepsTheWholeRow) {
  std::vector<float> v(1200, 12.5f);
  WriterRun w;
  w.out.row(std::span<const float>(v), rows::one_record(rows::blank_F(8, 2)));
  const std::vector<std::string> got = w.records();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 1200u * 9);
  EXPECT_EQ(got[0].substr(0, 18), "    12.50    12.50");
}

// A window that reaches the last column of a grid with a spare column (the rank grid)
// writes the window's columns only.
TEST(R2cWriter, WindowRowsTakeTheWindowsColumnsSouthFirst) {
  Grid<std::int32_t> rank;
  ASSERT_TRUE(rank.create(4, 5));  // 3 rows and 4 columns, and a spare row and column
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 5; ++j) rank(i, j) = (i <= 3 && j <= 4) ? 10 * i + j : 99999;
  Grid3<float> planes;
  ASSERT_TRUE(planes.create(3, 4, 2));
  planes.fill(0.0f);
  planes(2, 4, 2) = 1.25f;
  WriterRun w;
  const Window win{2, 3, 2, 4};
  w.out.rows(win, rows::I(5), rank);
  w.out.rows(win, rows::blank_F(8, 3), planes, 2);
  w.out.computed_rows(win, rows::F(6, 1), [](int i, std::span<float> v) {
    for (std::size_t k = 0; k < v.size(); ++k)
      v[k] = static_cast<float>(i) + 0.1f * static_cast<float>(k);
  });
  EXPECT_EQ(w.records(), (std::vector<std::string>{
                             "   22   23   24",
                             "   32   33   34",
                             // the group's " " before the field that finds no value
                             "    0.000    0.000    1.250 ",
                             "    0.000    0.000    0.000 ",
                             "   2.0   2.1   2.2",
                             "   3.0   3.1   3.2",
                         }));
}

TEST(R2cWriter, HeaderRecords) {
  WriterRun w;
  w.out.line(":FileType r2c  ASCII  EnSim 1.0");
  w.out.blank_comment();
  w.out.text(":WrittenBy", padded("example", 40), 40);
  w.out.text(":SourceFile", padded("dem.r2s", 30), 40, 10);
  w.out.text(":Projection", "UTM       ", 10);
  w.out.integer(":xCount", 34, 12);
  w.out.real(":xOrigin", 500045.0f, 15, 5);
  w.out.real(":NominalGridSize_AL", 90.0f, 12, 3);
  w.out.creation_date(":CreationDate", DateTime{"20261217", "194916.123"});
  EXPECT_EQ(w.records(), (std::vector<std::string>{
                             ":FileType r2c  ASCII  EnSim 1.0         ",
                             "#                                       ",
                             padded(":WrittenBy", 20) + padded("example", 40),
                             padded(":SourceFile", 40) + padded("dem.r2s", 30),
                             ":Projection         UTM       ",
                             ":xCount                       34",
                             ":xOrigin               500045.00000",
                             ":NominalGridSize_AL       90.000",
                             ":CreationDate       2026-12-17  19:49",
                         }));
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// What a reader that splits a row at blanks can take from a layout, derived from the
// layout alone: the whole field behind a lead, one column less without one. The edges
// are checked against the record layer's own edit of the same field.
TEST(R2cWriter, TheReadableValuesOfALayoutComeFromItsFields) {
  struct Case {
    RowLayout layout;
    const char* range;
    std::vector<std::int64_t> in, out;  // integers at the edges
  };
  const Case cases[] = {
      {rows::I(5), "I5: -999 to 9999", {-999, 0, 9999}, {-1000, 10000, 65535}},
      {rows::I(4), "I4: -99 to 999", {-99, 999}, {-100, 1000}},
      {rows::I(2), "I2: 0 to 9", {0, 9}, {-1, 10}},
      {rows::blank_F(8, 1), "F8.1: -99999.9 to 999999.9", {}, {}},
      {rows::x_F(8, 2), "F8.2: -9999.99 to 99999.99", {}, {}},
      {rows::F(10, 0), "F10.0: -9999999 to 99999999", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    EXPECT_EQ(readable_range(c.layout), c.range);
    for (std::int64_t v : c.in) EXPECT_TRUE(readable(c.layout, v)) << v;
    for (std::int64_t v : c.out) EXPECT_FALSE(readable(c.layout, v)) << v;
  }
  // reals: readable exactly when the field written without its lead keeps a blank
  for (const RowLayout& f : {rows::blank_F(8, 1), rows::x_F(8, 2), rows::F(10, 0)}) {
    const std::string tmpl = "(F" + std::to_string(f.w) + "." + std::to_string(f.d) + ")";
    for (float v : {0.0f, -99999.9f, -99999.96f, 999999.9f, 999999.96f, -9999.99f, 99999.99f,
                    99999.996f, 99999999.0f, 99999999.6f, -9999999.0f, -9999999.6f, 3.4e38f}) {
      const std::string field = format_text(tmpl, {v});
      const bool apart = field.front() == ' ' || f.lead != RowLayout::Lead::none;
      EXPECT_EQ(readable(f, v), apart && field.find('*') == std::string::npos)
          << tmpl << " " << v << " '" << field << "'";
      if (std::fabs(v) < surely_readable(f)) {
        EXPECT_TRUE(readable(f, v)) << tmpl << " " << v;
      }
    }
  }
  EXPECT_EQ(surely_readable(rows::blank_F(8, 1)), 99999.0f);
  EXPECT_EQ(surely_readable(rows::I(5)), 999.0f);
  EXPECT_EQ(surely_readable(rows::blank_E(12, 7)), 0.0f);
}

}  // namespace
}  // namespace wpp
