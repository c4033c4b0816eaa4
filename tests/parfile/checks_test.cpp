// The checks that follow the sections of the parameter file: their order (the first
// failing check stops the run), their corrections and messages, the river-class
// parameters on the elements, the class names, ddsflg_override.txt and the latitude
// that the evaporation method needs.

#include "parfile/checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "parfile/par_file.hpp"
#include "parfile/par_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;
using test::ParLines;
using test::ParRead;

// One value of one keyword line set to a faulty value.
struct Fault {
  const char* key;
  int k;
  const char* value;
};

struct StopCase {
  const char* what;
  std::vector<Fault> faults;
  std::string stop_text;
};

// The stopping checks in the order in which they run; the water class is class 5.
const std::vector<StopCase>& stops_in_order() {
  static const std::vector<StopCase> cases = {
      {"ak", {{":ak,", 1, "0.0"}}, "program aborted in read_par_parser @ 1348"},
      {"akfs", {{":akfs", 1, "-2.0"}}, "program aborted in read_par_parser @ 1361"},
      {"fratio", {{":fratio,", 2, "0.0005"}}, "Program aborted in read_par_parser @ 1386"},
      {"fratiohgh", {{":fratiohgh", 3, "10.5"}}, "Program aborted in read_par_parser @ 1402"},
      {"fratiolow", {{":fratiolow", 4, "0.009"}}, "Program aborted in read_par_parser @ 1418"},
      {"widep", {{":widep,", 2, "0.0"}}, "Program aborted in rdpar @ 1543"},
      {"rec", {{":rec,", 3, "-0.01"}}, "Program aborted in read_par_parser @ 1040"},
      {"water class", {{":akfs", 5, "0.0"}}, "Program aborted in read_par_parser @ 1514"},
      {"spore", {{":spore", 2, "0.0"}}, "Program aborted in rdpar at ~1254"},
      {"ak2", {{":ak2,", 1, "1.2"}}, " Please change value for AK2- must be lt 1"},
      {"ak2fs", {{":ak2fs", 2, "1.01"}}, " Please change value for AK2fs - must be lt 1"},
      {"lat for method 2",
       {{":flgevp2", 1, "2.0"}, {":lat", 1, "0.0"}},
       "Program aborted in read_par_parser @ L1713"},
  };
  return cases;
}

ParLines with_faults(ParLines lines, const std::vector<Fault>& faults) {
  for (const Fault& f : faults) lines.set(f.key, f.k, f.value);
  return lines;
}

// Each stop alone, and with the faults of every later check as well: the earliest
// failing check ends the run.
TEST(ParChecks, EachStopInItsOrder) {
  const auto& cases = stops_in_order();
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].what);
    ParRead alone{with_faults(ParLines(), cases[c].faults)};
    EXPECT_EQ(alone.status, kExitStop);
    EXPECT_EQ(alone.stop_text, cases[c].stop_text);
    ParLines all;
    for (std::size_t later = c; later < cases.size(); ++later)
      all = with_faults(all, cases[later].faults);
    ParRead together{all};
    EXPECT_EQ(together.stop_text, cases[c].stop_text);
  }
}

TEST(ParChecks, StopsWriteTheirConsoleAndSideLogRecords) {
  // the impervious class has its own texts; the water class is never tested there
  ParRead impervious{ParLines().set(":ak,", 6, "0.0").set(":ak,", 5, "0.0").set(":akfs", 5, "0.0")};
  EXPECT_EQ(impervious.stop_text, "program aborted in read_par_parser @ 1355");
  EXPECT_EQ(impervious.console, (Lines{" ak(           6 )<= 0.0  0.0000000E+00"}));
  EXPECT_EQ(Lines(impervious.side_log.begin() + 1, impervious.side_log.end()),
            (Lines{" Error: ak(           6 )<= 0.0  0.0000000E+00",
                   " Error: program aborted in read_par_parser @ 1354"}));

  // 0.005 passes (the bound is 0.001); two classes out of range are both named
  ParRead fratio{ParLines()
                     .set(":fratio,", 1, "0.005")
                     .set(":fratio,", 2, "0.0005")
                     .set(":fratio,", 6, "11.0")};
  EXPECT_EQ(
      fratio.console,
      (Lines{
          " WARNING:", " fratio for class           2 =  5.0000002E-04  out of range 0.01 - 10.0",
          " WARNING:", " fratio for class           6 =   11.00000      out of range 0.01 - 10.0",
          " Please correct h & fratio values"}));
  EXPECT_EQ(
      Lines(fratio.side_log.begin() + 1, fratio.side_log.end()),
      (Lines{" Error: Please correct h & fratio values",
             " Error: fratio for class           2 =  5.0000002E-04  out of range 0.01 - 10.0",
             " Error: fratio for class           6 =   11.00000      out of range 0.01 - 10.0",
             " Error: program aborted in read_par_parser @ 1385"}));

  ParRead low{ParLines().set(":fratiolow", 2, "0.009")};
  EXPECT_TRUE(low.console_has(
      " fratiolow for class           2  below range 0.01 - 10.0Value =  8.9999996E-03"));
  // the side log wraps the record at 80 columns like every file
  EXPECT_TRUE(
      low.side_log_has(" Error: fratiolow for class           2  below range 0.01 - 10.0Value ="));

  ParRead widep{ParLines().set(":widep,", 3, "-1.0")};
  EXPECT_EQ(widep.console,
            (Lines{" Width/depth ratio must be specified when using",
                   " Manning n as the roughness parameter.", " Please fix the par file", ""}));
  EXPECT_EQ(widep.side_log.size(), 5u);
  EXPECT_EQ(widep.side_log.back(), " Error: program aborted in read_par_parser @ 1543");

  ParRead water{ParLines().set(":ak,", 5, "-1.0").set(":akfs", 5, "0.0")};
  EXPECT_EQ(
      water.console,
      (Lines{"", " Error:", " Water class not specified", " ak and akfs NOT given a -ve value",
             " ak(           5 ) value found =  -1.000000    ",
             " akfs(           5 ) value found =  0.0000000E+00", " Please correct the par file",
             " No of classed expected =           6", ""}));

  ParRead ak2fs{ParLines().set(":ak2fs", 1, "1.2")};
  EXPECT_EQ(ak2fs.console, (Lines{" AK2fs(    1) =   0.120E+01"}));
  ParRead one{ParLines().set(":ak2,", 1, "1.0").set(":ak2fs", 1, "1.0").set(":rec,", 1, "0.0")};
  EXPECT_EQ(one.status, kExitNormal) << one.stop_text;  // exactly 1.0 and rec 0 pass
}

// No check need ask what an infinity or not-a-number means, nor what a value beyond
// the range of its variable's type left behind: the read refuses both on any keyword
// line, whatever its status rule (a later good line clears the section's status, and
// some lines end the run with a read failure), and names the line, the keyword and
// the value as written.
TEST(ParChecks, AValueNoRealOrIntegerHoldsStopsTheReadNamingLineKeywordAndValue) {
  struct Case {
    const char* prefix;
    int k;
    const char* value;
    const char* keyword;
    const char* cause;  // after the value
  };
  const char* not_finite = " is not a finite number";
  const char* beyond_real = " is beyond the range of a REAL";
  const char* beyond_integer = " is beyond the range of an INTEGER";
  for (const Case& c : {
           Case{":ak,", 1, "NaN", ":ak", not_finite},
           Case{":widep,", 1, "nan", ":widep", not_finite},
           Case{":spore", 1, "-inf", ":spore", not_finite},
           Case{":IntCap_Jan", 1, "Infinity", ":IntCap_Jan", not_finite},
           Case{":ftall", 5, "nan", ":ftall", not_finite},
           Case{":flz,", 2, "NaN(1)", ":flz", not_finite},
           Case{":sublim_rate", 1, "+INF", ":sublim_rate", not_finite},
           Case{":flz,", 2, "1e39", ":flz", beyond_real},
           Case{":theta", 3, "-3.5E38", ":theta", beyond_real},
           Case{":a1,", 1, "1e39", ":a1", beyond_real},  // a line whose failed read ends the run
           Case{":thetahgh", 1, "1.0e+40", ":thetahgh", beyond_real},
           Case{":idump", 6, "3000000000", ":idump", beyond_integer},
       }) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.value);
    ParLines lines;
    lines.set(c.prefix, c.k, c.value);
    const std::string where = "the parameter file basin_par.csv, line " +
                              std::to_string(lines.find(c.prefix) + 1) + " (" + c.keyword +
                              "): the value " + c.value + c.cause;
    ParRead r{lines};
    EXPECT_EQ(r.status, kExitStop);
    EXPECT_EQ(r.stop_text, "Program aborted: " + where);
    ASSERT_GE(r.console.size(), 2u);
    EXPECT_EQ(Lines(r.console.end() - 2, r.console.end()), (Lines{" " + where, ""}));
    EXPECT_EQ(r.side_log.back(), " Error: " + where);
  }
}

TEST(ParChecks, CorrectionsWithTheirMessages) {
  // pwp raised to 0.01, flz below 0 raised silently, a zero flz reported, tempa3 floored
  ParRead r{ParLines()
                .set(":ffcap", 3, "0.0")
                .set(":flz,", 1, "-3.0")
                .set(":flz,", 2, "0.0")
                .set(":tempa3", 1, "-5.0")};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.console,
            (Lines{" pwp(           3 ) Permanent Wilting Point set too low.",
                   " pwp(           3 )  Must be > 0.0", " pwp(           3 ) set to 0.01", "",
                   "In read_par,flz_o( 2)=   0.0000000 wrong parameter value - change flz(i) to "
                   "+ve value"}));
  EXPECT_EQ(r.par.ffcap(3), 0.01f);
  EXPECT_EQ(r.par.flz(1), 1.0e-31f);
  EXPECT_EQ(r.par.flz(2), 0.0f);
  EXPECT_EQ(r.par.tempa3, 0.0001f);

  // a9 and a10 both out of range: two notices, one closing notice and one Enter wait
  ParRead defaults{ParLines().set(":a9,", 1, "0.2").set(":a10", 1, "3.01"), "\n"};
  ASSERT_EQ(defaults.status, kExitNormal) << defaults.stop_text;
  EXPECT_EQ(defaults.par.a9, 0.333f);
  EXPECT_EQ(defaults.par.a10, 1.0f);
  EXPECT_EQ(defaults.console.size(), 7u + 7u + 5u + 1u);
  EXPECT_EQ(defaults.console.back(), "paused, type [enter] to continue");
  ParRead a9_ok{ParLines().set(":a9,", 1, "0.31").set(":a10", 1, "3.0")};
  EXPECT_TRUE(a9_ok.console.empty());
  // the Enter wait at the end of console input ends the run
  ParRead no_input{ParLines().set(":a10", 1, "0.4")};
  EXPECT_EQ(no_input.status, kExitIoFailure);

  // a7 warns on the console and on the optimiser warning stream, and stays
  ParRead a7{ParLines().set(":a7,", 1, "0.995")};
  EXPECT_EQ(a7.par.a7, 0.995f);
  EXPECT_EQ(a7.console, (Lines{"  Value for weighting factor - old vs. new sca value",
                               "  a7 not between 0.5-0.99in the par file"}));
  EXPECT_EQ(
      a7.optimiser_warnings,
      (Lines{"WARNING - in rdpar", "WARNING -Value for weighting factor - old vs. new sca value",
             "WARNING -a7 not between 0.5-0.99in the par file"}));

  // fmadjust without its limits is reset, after a prompt that keeps the cursor on its line
  ParRead fm{ParLines().set(":fmadjust,", 1, "0.5").set(":fmalow,", 1, "0.0"), "\n"};
  EXPECT_EQ(fm.par.fmadjust, 0.0f);
  EXPECT_EQ(fm.console.back(), " hit enter to continue");
  EXPECT_TRUE(fm.console_has("fmadjust is set to 0.0"));

  // the water class's fpet of 0 only warns
  ParRead fpet{ParLines().set(":fpet", 5, "0.0")};
  EXPECT_EQ(fpet.status, kExitNormal);
  EXPECT_TRUE(fpet.console_has("Value for fpet for water class =  0.0000000E+00"));
}

TEST(ParChecks, OptimiserRunsAreCorrectedAndSpared) {
  const ParLines faults =
      ParLines()
          .set(":a3,", 1, "-1.0")
          .set(":a4,", 1, "-0.5")
          .set(":pwr,", 2, "5.0")
          .replace(":sublim_rate", ":sublim_factor, 0.9, 0.5, 0.5, 0.5, 0.0, 0.5");
  // a single run: a3 and a4 stay, pwr warns and waits, the sublimation factor warns
  ParRead single{faults, "\n"};
  ASSERT_EQ(single.status, kExitNormal) << single.stop_text;
  EXPECT_EQ(single.par.a3, -1.0f);
  EXPECT_TRUE(single.console_has("The value of pwr for river class            2"));
  EXPECT_TRUE(single.console_has("Warning: sublimation factor for class           1"));
  EXPECT_EQ(single.par.sublim_factor(1), 0.75f);
  // an optimiser run: a3 and a4 corrected, no pwr or sublimation message
  ParRead dds{ParLines(faults).replace(":ddsflg", ":ddsflg, 1")};
  ASSERT_EQ(dds.status, kExitNormal) << dds.stop_text;
  EXPECT_EQ(dds.par.a3, 0.05f);
  EXPECT_EQ(dds.par.a4, 0.03f);
  EXPECT_EQ(dds.par.sublim_factor(1), 0.75f);
  EXPECT_EQ(dds.console,
            (Lines{" a3 < 0   Must be = or > 0 to use DDS", " Please correct the par file",
                   " a3=0.05 assumed", "", " a4 < 0   Must be = or > 0 to use DDS",
                   " Please correct the par file", ""}));
}

TEST(ParChecks, LakeRetardationIsKeptAtOrBelowTheFloor) {
  ParRead r{
      ParLines().set(":rlake,", 1, "0.1").set(":rlake,", 2, "0.05").set(":rlake,", 3, "-0.5")};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.rlake(1), 0.1f);
  EXPECT_EQ(r.par.rlake(2), 1.0e-08f);
  EXPECT_EQ(r.par.rlake(3), -0.5f);
  EXPECT_EQ(r.console, (Lines{" Error: rlake for basin #            2 =  5.0000001E-02  >1.0E-08 ",
                              " Please change the par file to avoid this message"}));
  EXPECT_EQ(Lines(r.side_log.begin() + 1, r.side_log.end()),
            (Lines{" Error: rlake for basin #            2 =  5.0000001E-02  >1.0E-08 ",
                   " Error: rlake lowered to 1.0E-08 to avoid instability"}));
  ParRead at_floor{ParLines().set(":rlake,", 1, "1.0E-08").set(":rlake,", 2, "0.0")};
  EXPECT_TRUE(at_floor.console.empty());

  ParRead hgh{ParLines()
                  .set(":rlakehgh", 1, "10.0")
                  .set(":rlakehgh", 2, "10.0")
                  .set(":rlakehgh", 3, "10.0")};
  ASSERT_EQ(hgh.console.size(), 15u);
  EXPECT_EQ(
      Lines(hgh.console.begin(), hgh.console.begin() + 5),
      (Lines{" Error:", " rlakehgh for basin #            1  =   10.00000      >1.0E-08 ",
             " rlakehgh lowered to 1.0E-08 to avoid instability", " Please change the par file to ",
             " switch to pond routing and avoid this message"}));
  EXPECT_EQ(hgh.par.routing_limits["rlakehgh"](3), 1.0e-08f);
  EXPECT_EQ(hgh.side_log.size(), 1u);  // the open only
}

// A hand-made basin store: element n has river class iak[n - 1].
struct Elements {
  Store st;
  ParStore par;
  Elements(int nrvr, std::vector<int> iak, int naa) {
    st.channel.nrvr = nrvr;
    st.network.na = static_cast<int>(iak.size());
    st.network.naa = naa;
    st.channel.iak.create(st.network.na);
    for (int n = 1; n <= st.network.na; ++n)
      st.channel.iak(n) = iak[static_cast<std::size_t>(n - 1)];
    create_channel_vectors(st);
    for (Vec<float>* g : {&st.channel.flz_g, &st.channel.theta_g, &st.channel.kcond_g})
      g->fill(7.0f);
    for (Vec<float>* v : {&par.flz, &par.pwr, &par.r1n, &par.r2n, &par.mndr, &par.aa2, &par.aa3,
                          &par.aa4, &par.theta, &par.widep, &par.kcond}) {
      v->create(nrvr);
      for (int k = 1; k <= nrvr; ++k) (*v)(k) = static_cast<float>(k);
    }
  }
};

TEST(ParChecks, RiverParametersGoToTheElementsOfEachClass) {
  Elements e(4, {2, 1, 3, 4, 2, 1}, 5);
  e.par.flz(1) = -0.2f;     // as read: the later correction does not reach the elements
  e.par.aa2(2) = 1.0e-07f;  // at the bound: no channel section
  e.par.theta(2) = 0.3f;
  e.par.kcond(2) = -0.4f;  // stays negative
  e.par.aa2(3) = 0.0f;
  e.par.theta(3) = 0.0f;  // +0.0 becomes -0.0
  e.par.aa2(4) = std::numeric_limits<float>::quiet_NaN();
  const ElementsWithoutClass without = place_river_parameters(e.par, e.st);
  EXPECT_EQ(without.count, 0);
  EXPECT_EQ(e.st.channel.flz_g(2), -0.2f);
  EXPECT_EQ(e.st.channel.pwr_g(3), 3.0f);
  EXPECT_EQ(e.st.channel.mndr_g(4), 4.0f);
  EXPECT_EQ(e.st.channel.widep_g(5), 2.0f);
  EXPECT_EQ(e.st.channel.theta_g(1), -0.3f);
  EXPECT_EQ(e.st.channel.kcond_g(1), -0.4f);
  EXPECT_TRUE(std::signbit(e.st.channel.theta_g(3)));
  EXPECT_EQ(e.st.channel.kcond_g(3), -3.0f);
  EXPECT_EQ(e.st.channel.theta_g(4), 4.0f);  // an aa2 that is not a number leaves the signs
  EXPECT_EQ(e.st.channel.theta_g(2), 1.0f);
  EXPECT_EQ(e.st.channel.flz_g(6), 7.0f);  // a receiving element keeps what the builder gave it
}

TEST(ParChecks, ElementsWithoutARiverClassGetZeroAndOneWarning) {
  Elements e(2, {1, 0, 2, 3, 0}, 5);
  const ElementsWithoutClass without = place_river_parameters(e.par, e.st);
  EXPECT_EQ(without.count, 3);
  EXPECT_EQ(without.first, 2);
  EXPECT_EQ(without.first_class, 0);
  for (int n : {2, 4, 5}) {
    EXPECT_EQ(e.st.channel.flz_g(n), 0.0f);
    EXPECT_EQ(e.st.channel.theta_g(n), 0.0f);
    EXPECT_EQ(e.st.channel.kcond_g(n), 0.0f);
  }
  EXPECT_EQ(e.st.channel.flz_g(3), 2.0f);

  // through the step: one side-log line, nothing on the console
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  Elements again(0, {1, 1}, 2);  // no river class at all
  ParReader r(con.io, again.st, again.par, kUnitParameters, kSlotParameterFile);
  copy_river_parameters(r);
  con.io.close_all();
  EXPECT_TRUE(con.lines().empty());
  EXPECT_EQ(
      test::read_records(dir / "wpp_side_log.txt"),
      (Lines{" Warning: 2 element(s) with a river class outside 1..0 (the first: element 1, river "
             "class 1) receive channel parameters of 0"}));
}

TEST(ParChecks, ClassNamesTakeTheirStandardForms) {
  test::Console con;
  Store st;
  ParStore par;
  par.classcount = 8;
  par.parclassname.assign(9, Text(kParClassNameLength));
  const char* names[] = {"GLACIER", " Glacier", "WETLANDS", "Waterbody",
                         " WATER",  "Forest",   "  water",  "wetland"};
  for (int i = 1; i <= 8; ++i) par.parclassname[static_cast<std::size_t>(i)] = names[i - 1];
  ParReader r(con.io, st, par, kUnitParameters, kSlotParameterFile);
  normalise_class_names(r);
  const char* want[] = {"glacier", "glacier", "wetland", "water",
                        "water",   "Forest",  "  water", "wetland"};
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(par.parclassname[static_cast<std::size_t>(i)].view(), Text(10, want[i - 1]).view());
  EXPECT_TRUE(con.lines().empty());
}

// A store of a basin with a wetland split: classes 4 and 5 are the two wetlands.
struct SplitBasin {
  Store st;
  ParStore par;
  explicit SplitBasin(int ddsflg) {
    par.classcount = 7;
    par.ddsflg = ddsflg;
    par.parclassname.assign(8, Text(kParClassNameLength));
    const char* names[] = {"grass", "crops", "forest", "wetland", "Wetland", "water", "impervious"};
    for (int i = 1; i <= 7; ++i) par.parclassname[static_cast<std::size_t>(i)] = names[i - 1];
    for (Vec<float>* v : {&par.fratio, &par.fm, &par.base, &par.sublim_rate}) {
      v->create(7);
      for (int i = 1; i <= 7; ++i) (*v)(i) = static_cast<float>(i);
    }
  }
};

struct OverrideRun {
  SplitBasin b;
  Lines console;
  int status = kExitNormal;
  std::string failure;
  // `file` is the content of ddsflg_override.txt, or null for no such file
  OverrideRun(int ddsflg, const char* file) : b(ddsflg) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    if (file) test::write_file(dir / "ddsflg_override.txt", file);
    test::Console con;
    ParReader r(con.io, b.st, b.par, kUnitParameters, kSlotParameterFile);
    normalise_class_names(r);
    try {
      override_ddsflg(r);
    } catch (const IoFailure& e) {
      status = kExitIoFailure;
      failure = e.what();
    }
    con.io.close_all();
    console = con.lines();
    if (file) {
      EXPECT_EQ(test::read_file(dir / "ddsflg_override.txt"), file);  // kept
    }
  }
  bool copied() const { return b.par.fm(5) == 4.0f; }
};

TEST(ParChecks, OptimiserSwitchOverrideAndWetlandCopy) {
  const Lines notice = {" ---------------------------------------------",
                        " DDS_flag set to `0` for normal production run", ""};
  const std::string copy_record = " fratio, fm, base & subl set equal for wl classes";
  {
    OverrideRun r(1, nullptr);  // no file: the wetland copy of a split basin
    EXPECT_EQ(r.console, (Lines{copy_record}));
    EXPECT_TRUE(r.copied());
    EXPECT_EQ(r.b.par.fratio(5), 4.0f);
    EXPECT_EQ(r.b.par.base(5), 4.0f);
    EXPECT_EQ(r.b.par.sublim_rate(5), 4.0f);
    EXPECT_EQ(r.b.par.fm(6), 6.0f);
  }
  {
    OverrideRun r(1, "0\r\n");
    EXPECT_EQ(r.b.par.ddsflg, 0);
    EXPECT_EQ(r.console, notice);
    EXPECT_FALSE(r.copied());
  }
  {
    OverrideRun r(2, " 1  the optimiser on\r\n");
    EXPECT_EQ(r.b.par.ddsflg, 1);
    EXPECT_EQ(r.console, test::join(notice, {copy_record}));
    EXPECT_TRUE(r.copied());
  }
  {
    OverrideRun r(0, "1\r\n");  // a single run never looks at the file
    EXPECT_EQ(r.b.par.ddsflg, 0);
    EXPECT_TRUE(r.console.empty());
    EXPECT_FALSE(r.copied());
  }
  for (const char* unreadable : {"", "one\r\n"}) {
    OverrideRun r(1, unreadable);
    EXPECT_EQ(r.status, kExitIoFailure);
    EXPECT_NE(r.failure.find("ddsflg_override.txt"), std::string::npos) << r.failure;
  }
}

// A basin store for the evaporation-method check: elements in rows 3, 100 and 7.
struct EvaporationRun {
  Store st;
  ParStore par;
  Lines console;
  std::string stop_text;
  EvaporationRun(const char* coordsys, float flgevp2, float lat, int na = 3) {
    name_projection(st.geometry, coordsys);
    st.geometry.yorigin = 40.0f;
    st.geometry.ydelta = 1000.0f;
    st.network.na = na;
    st.network.row.create(3);
    st.network.row(1) = 3;
    st.network.row(2) = 100;
    st.network.row(3) = 7;
    par.flgevp2 = flgevp2;
    par.lat = lat;
    test::Console con;
    ParReader r(con.io, st, par, kUnitParameters, kSlotParameterFile);
    try {
      check_evaporation_method(r);
    } catch (const Stop& s) {
      stop_text = s.what();
    }
    console = con.lines();
  }
};

TEST(ParChecks, EvaporationMethodNeedsALatitude) {
  const Lines notice = {"", " NEW:   flgevp2 = 4 option",
                        " the general mid-basin lat parameter in the par file",
                        " will be replaced by the lat for each grid.", ""};
  {
    EvaporationRun r("UTM", 4.0f, 49.0f);
    EXPECT_EQ(r.stop_text, "");
    EXPECT_EQ(r.console.front(), " UTM       ");
    EXPECT_EQ(Lines(r.console.begin() + 1, r.console.begin() + 6), notice);
    EXPECT_EQ(r.console[9], " of the origin given in the par file as   49.00000    ");
    const float north = 49.0f + (1000.0f * 8.99928e-06f) * (100.0f - 0.5f);
    char want[64];
    std::snprintf(want, sizeof want, " north-most latitude:   %.5f    ",
                  static_cast<double>(north));
    EXPECT_EQ(r.console[10], want);
    EXPECT_NEAR(north, 49.895f, 0.001f);
    EXPECT_EQ(r.par.lat, 49.0f);
  }
  for (const char* projected : {"UTM", "CARTESIAN"}) {
    EvaporationRun r(projected, 4.0f, 0.0f);
    EXPECT_EQ(r.stop_text, "Program aborted in read_par_parser @ L1739");
    EXPECT_EQ(r.console.size(), 7u);
  }
  {
    // a geographic basin takes the latitude of the last element's cell centre
    EvaporationRun r("LATLONG", 4.0f, 0.0f);
    EXPECT_EQ(r.stop_text, "");
    EXPECT_EQ(r.console.size(), 6u);
    EXPECT_EQ(r.par.lat, 40.0f + 1000.0f * (7.0f - 0.5f));
  }
  {
    EvaporationRun r("UTM", 4.0f, 49.0f, 0);
    EXPECT_EQ(r.console[10], " north-most latitude:  -90.00000    ");
  }
  {
    // this check goes by the leading characters of the name: UTM83 is a UTM basin here,
    // although the cell geometry and the outputs take it as neither projected nor LATLONG
    EvaporationRun r("UTM83", 4.0f, 0.0f);
    EXPECT_EQ(r.stop_text, "Program aborted in read_par_parser @ L1739");
  }
  {
    EvaporationRun r("LATLONG", 2.0f, 0.0f);
    EXPECT_EQ(r.stop_text, "Program aborted in read_par_parser @ L1713");
    EXPECT_EQ(r.console.size(), 8u);
  }
  for (float other : {1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EvaporationRun r("UTM", other, 0.0f);
    EXPECT_TRUE(r.console.empty());
    EXPECT_EQ(r.stop_text, "");
  }
}

}  // namespace
}  // namespace wpp
