// Fields that no reader can take as a number (a field of asterisks, an infinity or
// not-a-number spelled out): every edit that forms one counts it on its thread, the
// record layer finds the line of the first in each file that programs read, however
// the records were formed and on however many threads, and a run that would end well
// ends with status 1 naming the file, the line and the field.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/edit.hpp"
#include "common/exit_status.hpp"
#include "common/format.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "gridio/r2c_writer.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

TEST(UnusableFields, EachEditCountsTheFieldsThatHoldNoNumber) {
  struct Case {
    const char* what;
    std::function<void(char*)> form;  // into a field of 16 characters at most
    std::uint64_t counted;
  };
  const Case cases[] = {
      {"a number that fits F8.1", [](char* f) { edit::fixed_into(f, 999999.9f, 8, 1); }, 0},
      {"one too wide for F8.1", [](char* f) { edit::fixed_into(f, 1.0e6f, 8, 1); }, 1},
      {"the no-data value under F8.1", [](char* f) { edit::fixed_into(f, 3.4e38f, 8, 1); }, 1},
      {"an infinity spelled out", [](char* f) { edit::fixed_into(f, kInf, 10, 3); }, 1},
      {"an infinity that does not fit either", [](char* f) { edit::fixed_into(f, -kInf, 3, 0); },
       1},
      {"a not-a-number under E", [](char* f) { edit::exponent_into(f, kNaN, 12, 7); }, 1},
      {"a large value under E", [](char* f) { edit::exponent_into(f, 3.4e38f, 12, 7); }, 0},
      {"a value too wide for G", [](char* f) { edit::general_into(f, 1.0e30f, 5, 2); }, 1},
      {"an integer too wide for I4", [](char* f) { edit::integer_into(f, 10000, 4); }, 1},
      {"an integer that fits I4", [](char* f) { edit::integer_into(f, -999, 4); }, 0},
      {"a free-form real", [](char* f) { edit::list_real_into(f, 3.4e38f); }, 0},
      {"a free-form not-a-number", [](char* f) { edit::list_real_into(f, kNaN); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char field[16];
    const std::uint64_t before = edit::unusable_fields();
    c.form(field);
    EXPECT_EQ(edit::unusable_fields() - before, c.counted);
  }
}

// A number that fills its field right after another number's field runs into it: a
// reader that splits the record at blanks takes the two as one. A blank, a text or a
// field of asterisks (counted as such) between them, or a record's first field, does not.
TEST(UnusableFields, ATemplateCountsTheNumbersThatRunIntoTheOneBeforeThem) {
  struct Case {
    const char* tmpl;
    std::vector<Arg> items;
    std::uint64_t counted;
  };
  static const std::int32_t row[] = {0, -999, 1000, 1};
  const Case cases[] = {
      {"(2F10.0)", {-12799750.0f, 4999950.0f}, 0},
      {"(2F10.0)", {-12799750.0f, -12799750.0f}, 1},
      {"(I3, I3)", {1, 100}, 1},
      {"(I3, I3)", {100, 1}, 0},
      {"(I3, 1X, I3)", {1, 100}, 0},
      {"(I3, \"/\", I3)", {1, 100}, 0},
      {"(A3, I3)", {"abc", 100}, 0},
      {"(I3, I3)", {1, 1000}, 1},    // asterisks, once
      {"(I3, I3)", {1000, 100}, 1},  // a field of asterisks takes no more
      {"(999I4)", {std::span<const std::int32_t>(row)}, 2},
      {"(I3, /, I3)", {100, 100}, 0},  // each begins a record
      {"(I3, I3.3)", {1, 7}, 1},
      {"(I3, I3.0)", {100, 0}, 0},  // zero under Iw.0 is blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    const std::uint64_t before = edit::unusable_fields();
    // as for an output that programs read
    write_formatted(
        format_of(c.tmpl), c.items, [](std::string_view) {}, {}, /*check_fields=*/true);
    EXPECT_EQ(edit::unusable_fields() - before, c.counted);
  }
}

TEST(UnusableFields, AFieldFitsWhenItsEditWritesNoAsterisks) {
  struct Case {
    float v;
    int w, d;
    bool fits;
  };
  // the values are exact in single precision: 999999.9375 rounds to 999999.9, and
  // -99999.9609375 to -100000.0
  for (const Case& c :
       {Case{999999.9375f, 8, 1, true}, Case{1.0e6f, 8, 1, false}, Case{-99999.9f, 8, 1, true},
        Case{-99999.9609375f, 8, 1, false}, Case{12345678.0f, 12, 3, true},
        Case{-1.0e7f, 12, 3, false}, Case{0.0f, 2, 0, true}, Case{0.0f, 1, 0, false},
        Case{kInf, 12, 3, false}, Case{kNaN, 12, 3, false}}) {
    EXPECT_EQ(edit::fits_fixed(c.v, c.w, c.d), c.fits) << c.v << " F" << c.w << "." << c.d;
  }
}

TEST(UnusableFields, TheFieldIsFoundInItsLine) {
  EXPECT_EQ(unusable_field("   12.5 ******** 3.0"), "********");
  EXPECT_EQ(unusable_field("  1.0 -Infinity ***"), "-Infinity");
  EXPECT_EQ(unusable_field(":Application Infiltration 2.0"), "");
  EXPECT_EQ(unusable_field("       NaN"), "NaN");
}

// One record written to a unit through one entry of the record layer, holding a field
// that no number fits when `bad`.
struct Writes {
  const char* what;
  std::function<void(Io&, int unit, bool bad)> write;
};

const Writes kWrites[] = {
    {"a row template through its tables",
     [](Io& io, int u, bool bad) {
       const std::int32_t v[] = {1, bad ? 1000 : 2, 3};
       io.write(u, format_of("(999I3)"), {std::span<const std::int32_t>(v)});
     }},
    {"a row template of reals",
     [](Io& io, int u, bool bad) {
       const float v[] = {1.0f, bad ? 1000.0f : 2.0f};
       io.write(u, format_of("(999F6.2)"), {std::span<const float>(v)});
     }},
    {"a template of several edits",
     [](Io& io, int u, bool bad) {
       io.write(u, format_of("(A8, F12.3)"), {":xOrigin", bad ? 3.4e38f : 10.0f});
     }},
    {"a write with a status result",
     [](Io& io, int u, bool bad) {
       int ios = 0;
       io.write(u, format_of("(F8.1)"), {bad ? kInf : 1.0f}, {}, &ios);
       EXPECT_EQ(ios, 0);
     }},
    {"a free-form write",
     [](Io& io, int u, bool bad) {
       io.print(u, {1.5f, bad ? kNaN : 2.5f});
     }},
    {"an r2c header record",
     [](Io& io, int u, bool bad) {
       R2cWriter out(io, u);
       out.real(":ContourInterval", bad ? 3.4e38f : 10.0f, 12, 3);
     }},
    {"an r2c row",
     [](Io& io, int u, bool bad) {
       R2cWriter out(io, u);
       const std::vector<float> row = {1.0f, bad ? 1.0e9f : 2.0f};
       out.row(row, rows::blank_F(8, 1));
     }},
    {"records formed on several threads",
     [](Io& io, int u, bool bad) {
       io.set_threads(4);
       io.write_items(u, 1, 1, 1, [&](int, RecordRoom& out) {
         const float v[] = {bad ? -kInf : 1.0f};
         write_into(out, format_of("(999F6.2)"), {std::span<const float>(v)});
       });
     }},
};

TEST(UnusableFields, EveryWriteIntoAFileThatProgramsReadFindsTheLine) {
  for (const Writes& w : kWrites) {
    SCOPED_TRACE(w.what);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    con.io.open(36, "grid.r2c", OpenStatus::unknown);
    for (int k = 1; k <= 3; ++k) w.write(con.io, 36, false);
    con.io.set_part(36, "frame 2 NextGrid");
    w.write(con.io, 36, true);
    w.write(con.io, 36, true);
    w.write(con.io, 36, false);
    con.io.close(36);
    ASSERT_EQ(con.io.unusable_fields().size(), 1u);
    const Io::UnusableField& f = con.io.unusable_fields().front();
    EXPECT_EQ(f.file, "grid.r2c");
    EXPECT_EQ(f.line, 4u);
    EXPECT_EQ(f.part, "frame 2 NextGrid");
    EXPECT_FALSE(unusable_field(line_of_file("grid.r2c", 4)).empty());
    EXPECT_TRUE(unusable_field(line_of_file("grid.r2c", 3)).empty());

    // the same records in a file that people read, and in one that is abandoned
    con.io.open(37, "wpp_info.txt", OpenStatus::unknown);
    con.io.open(38, "other.r2c", OpenStatus::unknown);
    w.write(con.io, 37, true);
    w.write(con.io, 38, true);
    con.io.close(37);
    con.io.abandon(38);
    EXPECT_EQ(con.io.unusable_fields().size(), 1u);
  }
}

// Block b of two outputs: a few records each; in block `bad`, record `at` of the
// second output holds a number too wide for its field, and the first output never
// holds one.
struct TwoOutputs {
  std::size_t bad, at;
  void operator()(std::size_t b, BlockOutputs out) const {
    static const Format& row = format_of("(999I4)");
    for (std::size_t r = 0; r < 3 + b % 5; ++r) {
      write_into(out[0], row, {static_cast<std::int32_t>(b), static_cast<std::int32_t>(r)});
      const bool here = b == bad && r == at;
      write_into(out[1], row, {here ? 123456 : static_cast<std::int32_t>(r)});
    }
  }
};

TEST(UnusableFields, BlocksFormedOnSeveralThreadsGiveTheLineOfTheirOwnOutput) {
  constexpr std::size_t kBlocks = 400;
  for (const std::size_t bad : {std::size_t{0}, std::size_t{137}, kBlocks - 1}) {
    std::uint64_t want = 0;
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE("block " + std::to_string(bad) + ", " + std::to_string(threads) + " threads");
      test::TempDir dir;
      test::ScopedCwd cwd(dir.path());
      test::Console con;
      con.io.set_threads(threads);
      con.io.open(36, "a.r2c", OpenStatus::unknown);
      con.io.open(37, "b.r2c", OpenStatus::unknown);
      con.io.print(37, {"before"});
      con.io.write_blocks({36, 37}, kBlocks, TwoOutputs{bad, 2});
      con.io.close(36);
      con.io.close(37);
      ASSERT_EQ(con.io.unusable_fields().size(), 1u);
      const Io::UnusableField& f = con.io.unusable_fields().front();
      EXPECT_EQ(f.file, "b.r2c");
      EXPECT_EQ(line_of_file("b.r2c", f.line), "****");
      if (want == 0) want = f.line;
      EXPECT_EQ(f.line, want);
    }
  }
}

// Values that run together are found in their line however their records are formed,
// and reported with both fields as written; a file that no program reads is not looked
// at for them.
TEST(UnusableFields, ValuesThatRunTogetherAreNamedWithBothFieldsAsWritten) {
  struct Case {
    const char* what;
    std::function<void(R2cWriter&, bool bad)> write;  // one record
    const char* shown;
  };
  const Case cases[] = {
      {"a row of I5 fields",
       [](R2cWriter& out, bool bad) {
         const std::vector<std::int32_t> v = {0, 1, bad ? -9999 : 2, 1, 0};
         out.row(v, rows::I(5));
       },
       R"(the fields "    1" and "-9999" written as 1-9999)"},
      {"a row of F10.0 fields",
       [](R2cWriter& out, bool bad) {
         const std::vector<float> v = {1.0f, bad ? 100000000.0f : 2.0f};
         out.row(v, rows::F(10, 0));
       },
       R"(the fields "        1." and "100000000." written as 1.100000000.)"},
      {"a template of two numbers",
       [](R2cWriter& out, bool bad) {
         out.io().write(out.unit(), format_of("(2F10.0)"),
                        {-12799750.0f, bad ? -11999700.0f : 5000300.0f});
       },
       R"(the fields "-12799750." and "-11999700." written as -12799750.-11999700.)"},
      {"a write of two records, the second holding them",
       [](R2cWriter& out, bool bad) {
         out.io().write(out.unit(), format_of("(A, /, I4, I4)"), {"#", 10, bad ? 1000 : 100});
       },
       R"(the fields "  10" and "1000" written as 101000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    con.io.open(36, "grid.r2c", OpenStatus::unknown);
    R2cWriter out(con.io, 36);
    c.write(out, false);
    con.io.set_part(36, "frame 8 RiverClass");
    c.write(out, true);
    c.write(out, true);
    con.io.close(36);
    ASSERT_EQ(con.io.unusable_fields().size(), 1u);
    const Io::UnusableField& f = con.io.unusable_fields().front();
    const std::uint64_t line = test::read_records("grid.r2c").size() / 3 * 2;  // the first bad
    EXPECT_EQ(f.line, line);
    EXPECT_EQ(Io::unusable_field_report(f), "wpp: grid.r2c, line " + std::to_string(line) +
                                                " (frame 8 RiverClass): two values "
                                                "run together, " +
                                                std::string(c.shown) +
                                                ": no program can read grid.r2c back");

    con.io.open(37, "old_format.shd", OpenStatus::unknown);
    R2cWriter listing(con.io, 37);
    c.write(listing, true);
    con.io.close(37);
    EXPECT_EQ(con.io.unusable_fields().size(), 1u);
  }
}

// The rows of a window formed on several threads: the line of the first value that
// runs into the one before it, whatever the number of threads; a value that fills the
// first field of its record runs into nothing.
TEST(UnusableFields, RowsFormedOnSeveralThreadsGiveTheLineOfTheFirstValuesThatRunTogether) {
  constexpr int kRows = 500;
  Grid<std::int32_t> g;
  ASSERT_TRUE(g.create(kRows, 4));
  g.fill(7);
  for (int i = 1; i <= kRows; ++i) g(i, 1) = -9999;  // first in its record: harmless
  g(311, 3) = 12345;
  g(402, 2) = -1000;
  const Window w{1, kRows, 1, 4};
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    con.io.set_threads(threads);
    con.io.open(36, "grid.r2c", OpenStatus::unknown);
    R2cWriter out(con.io, 36);
    out.file_type();  // 5 records, and the file is one that programs read
    out.rows(w, rows::I(5), g);
    con.io.close(36);
    ASSERT_EQ(con.io.unusable_fields().size(), 1u);
    const Io::UnusableField& f = con.io.unusable_fields().front();
    EXPECT_EQ(f.line, 5u + 311u);  // south first
    EXPECT_EQ(line_of_file("grid.r2c", f.line), "-9999    712345    7");
    EXPECT_EQ(f.run_together.column, 10u);
    EXPECT_EQ(f.run_together.width(), 5u);
  }
}

TEST(UnusableFields, RecordsWrittenAgainAfterARewindNoLongerCount) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  con.io.open(36, "a.r2c", OpenStatus::unknown);
  con.io.print(36, {"kept"});
  con.io.write(36, format_of("(I2)"), {100});
  con.io.rewind(36);
  std::string line;
  con.io.read_record(36, line);
  con.io.write(36, format_of("(I3)"), {100});
  con.io.close(36);
  EXPECT_EQ(test::read_file("a.r2c"), " kept\r\n100\r\n");
  EXPECT_TRUE(con.io.unusable_fields().empty());
}

TEST(UnusableFields, ARunThatWouldEndWellEndsWithStatus1NamingTheFileAndTheField) {
  const std::string report =
      "wpp: grid.r2c, line 2 (frame 6 Elevation): a value does not fit its field and is "
      "written ********: no program can read grid.r2c back\n";
  struct Case {
    const char* what;
    bool marked;
    std::function<void(Io&)> end;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"a normal end", true, [](Io&) {}, 1, report},
      {"a normal stop", true, [](Io&) { stop_normal("Normal ending @ 3807"); }, 1,
       "Normal ending @ 3807\n" + report},
      {"a stop", true, [](Io&) { stop("Program ended in wpp @ 2953"); }, 1,
       "Program ended in wpp @ 2953\n" + report},
      {"a failed read keeps its status", true,
       [](Io& io) {
         int v = 0;
         io.read(kConsole, {v}, nullptr, "the answer");
       },
       2, "wpp: end of file while reading the answer (unit *, file console)\n"},
      {"a file that no program reads", false, [](Io&) {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    const int status = exit_status_of(con.io, "wpp", [&] {
      // people read the listings
      con.io.open(36, c.marked ? "grid.r2c" : "old_format.shd", OpenStatus::unknown);
      con.io.print(36, {"header"});
      con.io.set_part(36, "frame 6 Elevation");
      const float v[] = {1.0f, 3.4e38f, kNaN};
      con.io.write(36, format_of("(999F8.1)"), {std::span<const float>(v)});
      c.end(con.io);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(con.err.str(), c.err);
  }
  // a not-a-number is named as one
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  const int status = exit_status_of(con.io, "wpp", [&] {
    con.io.open(36, "points.xyz", OpenStatus::unknown);
    con.io.print(36, {1.0f, kNaN});
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(con.err.str(),
            "wpp: points.xyz, line 1: a value is not a finite number and is written NaN: no "
            "program can read points.xyz back\n");
}

}  // namespace
}  // namespace wpp
