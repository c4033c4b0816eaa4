// The round trip: the example parameter file read, written by par_probe in a process
// of its own, and read again with a fresh store gives the store that was written, up
// to the rounding of each value to its field and the differences listed below.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <type_traits>

#include "parfile/par_write_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;
using test::ParSession;

// The field a value is written in, which bounds what the round trip may change.
enum class Rounding { exact, f3, f6, g3 };

bool within_rounding(float written, float read_back, Rounding r) {
  if (written == read_back) return true;
  const double d = std::fabs(static_cast<double>(written) - read_back);
  switch (r) {
    case Rounding::exact:
      return false;
    case Rounding::f3:
      return d <= 0.0005 * (1 + 1e-6);
    case Rounding::f6:
      return d <= 0.0000005 * (1 + 1e-6);
    case Rounding::g3:
      return d <= 0.005 * std::fabs(static_cast<double>(written)) * (1 + 1e-6);
  }
  return false;
}

struct Field {
  std::string name;
  std::vector<float> values;  // integers as reals: they are small
  Rounding rounding;
};

std::vector<float> of(std::span<const float> v) { return {v.begin(), v.end()}; }
std::vector<float> of(std::span<const std::int32_t> v) { return {v.begin(), v.end()}; }
std::vector<float> of(const Grid<float>& g) {
  std::vector<float> r;
  for (int i = 1; i <= g.rows(); ++i) r.insert(r.end(), g.row(i).begin(), g.row(i).end());
  return r;
}

// Every value of the store that a parameter file carries, with the field it is written in.
std::vector<Field> fields(const ParSession& s) {
  const ParStore& p = s.par;
  std::vector<Field> f;
  const auto add = [&](std::string name, std::vector<float> v, Rounding r) {
    f.push_back({std::move(name), std::move(v), r});
  };
  const auto one = [](float v) { return std::vector<float>{v}; };
#define WPP_ARRAY(x, r) add(#x, of(p.x.all()), Rounding::r)
#define WPP_SCALAR(x, r) add(#x, one(static_cast<float>(p.x)), Rounding::r)
  add("iopt", one(static_cast<float>(s.st.switches.iopt)), Rounding::exact);
  WPP_SCALAR(itype, exact);
  WPP_SCALAR(itrace, exact);
  WPP_SCALAR(a1, f3);
  WPP_SCALAR(a2, f3);
  WPP_SCALAR(a3, f3);
  WPP_SCALAR(a4, f3);
  WPP_SCALAR(a5, f3);
  WPP_SCALAR(a6, f3);
  WPP_SCALAR(a7, f3);
  WPP_SCALAR(a8, f3);
  WPP_SCALAR(a9, f3);
  WPP_SCALAR(a10, f3);
  WPP_SCALAR(a11, f3);
  WPP_SCALAR(a12, f3);
  WPP_SCALAR(fmadjust, f3);
  WPP_SCALAR(fmalow, f3);
  WPP_SCALAR(fmahigh, f3);
  WPP_SCALAR(gladjust, f3);
  WPP_SCALAR(rlapse, f6);
  WPP_SCALAR(tlapse, f6);
  WPP_SCALAR(rainsnowtemp, f3);
  WPP_SCALAR(radiusinflce, f3);
  WPP_SCALAR(smoothdist, f3);
  WPP_SCALAR(elvref, f3);
  WPP_SCALAR(flgevp2, f3);
  WPP_SCALAR(albe, f3);
  WPP_SCALAR(tempa2, f3);
  WPP_SCALAR(tempa3, f3);
  WPP_SCALAR(tton, f3);
  WPP_SCALAR(lat, f3);
  WPP_ARRAY(chnl, f3);
  WPP_SCALAR(numa, exact);
  WPP_SCALAR(nper, exact);
  WPP_SCALAR(kc, exact);
  WPP_SCALAR(maxn, exact);
  WPP_SCALAR(ddsflg, exact);
  WPP_SCALAR(errflg, exact);
  WPP_SCALAR(parnrvr, exact);
  WPP_SCALAR(parclasscount, exact);
  WPP_ARRAY(flz, g3);
  WPP_ARRAY(pwr, g3);
  WPP_ARRAY(r2n, g3);
  WPP_ARRAY(theta, g3);
  WPP_ARRAY(kcond, g3);
  WPP_ARRAY(rlake, g3);
  WPP_ARRAY(r1n, g3);
  WPP_ARRAY(aa2, g3);
  WPP_ARRAY(aa3, g3);
  WPP_ARRAY(widep, g3);
  WPP_ARRAY(pool, g3);
  WPP_ARRAY(mndr, g3);
  WPP_ARRAY(aa4, g3);
  WPP_ARRAY(fpFactor, g3);
  WPP_ARRAY(fpet, g3);
  WPP_ARRAY(ftall, g3);
  WPP_ARRAY(fratio, g3);
  WPP_ARRAY(rec, g3);
  WPP_ARRAY(ak, g3);
  WPP_ARRAY(akfs, g3);
  WPP_ARRAY(retn, g3);
  WPP_ARRAY(ak2, g3);
  WPP_ARRAY(ak2fs, g3);
  WPP_ARRAY(r3, g3);
  WPP_ARRAY(ds, g3);
  WPP_ARRAY(dsfs, g3);
  WPP_ARRAY(r3fs, g3);
  WPP_ARRAY(r4, g3);
  WPP_ARRAY(flint, g3);
  WPP_ARRAY(fcap, g3);
  WPP_ARRAY(ffcap, g3);
  WPP_ARRAY(spore, g3);
  WPP_ARRAY(fm, f3);
  WPP_ARRAY(base, f3);
  WPP_ARRAY(sublim_factor, f3);
  WPP_ARRAY(fmn, f3);
  WPP_ARRAY(uadj, f3);
  WPP_ARRAY(tipm, f3);
  WPP_ARRAY(rho, f3);
  WPP_ARRAY(whcl, f3);
  WPP_ARRAY(alb, f3);
  WPP_ARRAY(idump, exact);
  WPP_ARRAY(snocap, f3);
  WPP_ARRAY(nsdc, exact);
  add("sublim_rate", of(p.sublim_rate.all()), Rounding::f3);  // per hour; the file's per day
  add("sublimation_mode", one(static_cast<float>(p.sublimation_mode)), Rounding::exact);
  add("sdcd", of(p.sdcd), Rounding::f3);
  add("sdcsca", of(p.sdcsca), Rounding::f3);
  add("intcap", of(p.intcap), Rounding::f3);
  add("monthly_et", of(p.monthly_et), Rounding::exact);
  // the limit triplets, row by row of their tables: G12.3 unless the row says F12.3
  const auto limits = [&](const auto& section) {
    for (std::size_t k = 0; k < section.triplets.size(); ++k) {
      const LimitRow& row = section.rows[k];
      for (LimitPart part : kLimitParts) {
        const auto& v = section.triplets[k][part];
        std::vector<float> values;
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
          values = one(v);
        else
          values = of(v.all());
        add(std::string(row.stem) + std::string(limit_suffix(part)), std::move(values),
            row.field == ParField::f12_3 ? Rounding::f3 : Rounding::g3);
      }
    }
  };
  limits(p.global_snow_limits);
  limits(p.global_limits);
  limits(p.api_limits);
  limits(p.routing_limits);
  limits(p.hydrological_limits);
  limits(p.snow_limits);
#undef WPP_ARRAY
#undef WPP_SCALAR
  return f;
}

// What a written file read back gives differently from the store that was written,
// by file-name slot: the values the second read must give in place of the first's.
struct Difference {
  std::string field;
  std::string why;
  std::function<bool(int slot)> applies;
  std::function<std::vector<float>(const ParSession& first)> read_back;
};

std::vector<float> all(std::size_t n, float v) { return std::vector<float>(n, v); }

const std::vector<Difference>& differences() {
  static const std::vector<Difference> table = {
      {"iopt", "the file always carries the debug level 1", [](int) { return true; },
       [](const ParSession&) { return all(1, 1.0f); }},
      {"fpFactor", "written as :fpfactor, which the reader does not take: its default 100 stays",
       [](int) { return true; },
       [](const ParSession& s) {
         return all(static_cast<std::size_t>(s.st.channel.nrvr), 100.0f);
       }},
      {"ddsflg", "written as 1 with slot 25 only",
       [](int slot) { return slot == kSlotParOptimiserOn; },
       [](const ParSession&) { return all(1, 1.0f); }},
      {"ddsflg", "written as 0 with slot 26 only",
       [](int slot) { return slot == kSlotParFratioFolded; },
       [](const ParSession&) { return all(1, 0.0f); }},
      {"ddsflg", "not written with other slots: the reader's start value stays",
       [](int slot) { return slot != kSlotParOptimiserOn && slot != kSlotParFratioFolded; },
       [](const ParSession&) { return all(1, 0.0f); }},
      {"fratio", "slot 26: 1.0 for every class, the multiplier folded into the capacities",
       [](int slot) { return slot == kSlotParFratioFolded; },
       [](const ParSession& s) { return all(static_cast<std::size_t>(s.par.classcount), 1.0f); }},
      {"intcap", "slot 26: each capacity times its class's fratio",
       [](int slot) { return slot == kSlotParFratioFolded; },
       [](const ParSession& s) {
         std::vector<float> v;
         for (int m = 1; m <= 12; ++m)
           for (int i = 1; i <= s.par.classcount; ++i)
             v.push_back(s.par.intcap(m, i) * s.par.fratio(i));
         return v;
       }},
  };
  return table;
}

// `text` read and written with `slot` in this process, and the same file written by
// par_probe in a process of its own; returns the probe's file.
std::string written_by_both(ParSession& first, int slot, const std::string& text) {
  first.read(text);
  if (slot == kSlotNone) {
    int ios = 0;
    first.con.io.open(kUnitParameters, "here.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
    EXPECT_EQ(ios, 0);
  }
  EXPECT_EQ(first.write("here.csv", slot), "");
  test::write_file(first.dir / "example.csv", text);
  const test::ProcessResult r =
      test::run_program(PAR_PROBE_BINARY, first.dir.path(), {},
                        {"3", "6", "example.csv", "probe.csv", std::to_string(slot)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string probe = test::read_file(first.dir / "probe.csv");
  EXPECT_EQ(test::mask_dates(probe), test::mask_dates(test::read_file(first.dir / "here.csv")));
  return probe;
}

// Compares the store read back with the store written, field by field; returns how
// many values differ (within the rounding of their fields).
int compare_round_trip(const ParSession& first, const ParSession& second, int slot) {
  int rounded = 0;
  const std::vector<Field> before = fields(first), after = fields(second);
  EXPECT_EQ(before.size(), after.size());
  for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) {
    const Field& a = before[k];
    const Field& b = after[k];
    SCOPED_TRACE(a.name);
    std::vector<float> expected = a.values;
    for (const Difference& d : differences()) {
      if (d.field != a.name || !d.applies(slot)) continue;
      expected = d.read_back(first);
      // each listed difference shows on the example file
      if (d.field != "ddsflg" || slot == kSlotParOptimiserOn) {
        EXPECT_NE(expected, a.values) << d.why;
      }
    }
    EXPECT_EQ(b.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size() && i < b.values.size(); ++i) {
      EXPECT_TRUE(within_rounding(expected[i], b.values[i], a.rounding))
          << "entry " << i + 1 << ": written " << expected[i] << ", read back " << b.values[i];
      if (expected[i] != b.values[i]) ++rounded;
    }
  }
  // the texts
  EXPECT_EQ(second.par.parcomment.size(), first.par.parcomment.size());
  for (std::size_t k = 0; k < first.par.parcomment.size() && k < second.par.parcomment.size(); ++k)
    EXPECT_EQ(second.par.parcomment[k].view(), first.par.parcomment[k].view());
  for (int i = 1; i <= first.par.classcount; ++i)
    EXPECT_EQ(second.par.parclassname[static_cast<std::size_t>(i)].view(),
              first.par.parclassname[static_cast<std::size_t>(i)].view());
  for (std::size_t k = 1; k <= static_cast<std::size_t>(first.st.channel.nrvr); ++k)
    EXPECT_EQ(std::as_const(second.st.channel.rivtype)[k].view(),
              std::as_const(first.st.channel.rivtype)[k].view());
  return rounded;
}

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, TheExampleReadBackGivesTheStoreThatWasWritten) {
  const int slot = GetParam();
  ParSession first;
  const std::string file = written_by_both(first, slot, test::ParLines().text());
  ParSession second;
  second.read(file);
  // the example's values stand in their fields as they are: nothing is rounded but the
  // products of the folded capacities
  const int rounded = compare_round_trip(first, second, slot);
  if (slot != kSlotParFratioFolded) {
    EXPECT_EQ(rounded, 0);
  }
  // the store that was written already agrees with the file on the tables it changes
  EXPECT_EQ(first.par.itype, 0);
  for (float v : of(first.par.monthly_et)) EXPECT_EQ(v, 0.0f);
}

TEST(RoundTrip, ValuesComeBackRoundedToTheirFields) {
  const std::string text =
      test::ParLines()
          .replace(":a1,", ":a1, 1.23456")
          .replace(":rlapse", ":rlapse, 0.000123456")
          .replace(":flz", ":flz, 0.0000123456, 2.345678, 1234.5678")
          .replace(":sublim_rate", ":sublim_rate, 0.33333, 1.11111, 2, 3, 4, 5")
          .replace(":IntCap_Jan", ":IntCap_Jan, 1.23456, 2, 3, 4, 5, 6")
          .replace(":akhgh", ":akhgh, 50.00049, 7.77777, 1, 1, 1, 1")
          .text();
  ParSession first;
  const std::string file = written_by_both(first, 1, text);
  ParSession second;
  second.read(file);
  EXPECT_GE(compare_round_trip(first, second, 1), 9);
  EXPECT_EQ(second.par.a1, 1.235f);
  EXPECT_EQ(second.par.flz(3), 1230.0f);
  EXPECT_EQ(second.par.hydrological_limits["akhgh"](1), 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Slots, RoundTrip,
                         ::testing::Values(1, kSlotNone, kSlotParOptimiserOn, kSlotParFratioFolded),
                         [](const auto& test_info) {
                           return "slot" + std::to_string(test_info.param);
                         });

}  // namespace
}  // namespace wpp
