// The parameter-file reader on the example basin's parameter file and on variants of
// it, each made by editing a few of its lines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "parfile/par_fixture.hpp"

namespace wpp {
namespace {

using test::ParLines;
using test::ParRead;

// Every section of the example is read into the store, with its conversions.
TEST(ReadPar, ExampleFileFillsEverySection) {
  // Building a ParRead runs the whole read, so the checks below look at a finished result: exit
  // status, stop text, console lines, side log and the two stores. ParLines() without an edit is
  // the example file as it stands.
  ParRead r{ParLines()};
  // ASSERT rather than EXPECT: after a stop the stores are partly filled, and the long list of
  // value checks would fail for reasons that have nothing to do with the values.
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_TRUE(r.console.empty()) << r.console.front();
  // The size has to be asserted before element 0 is read. Exactly one record also means that the
  // clean file raises no warning in the side log.
  ASSERT_EQ(r.side_log.size(), 1u);
  EXPECT_TRUE(r.side_log[0].starts_with(" Info: Opened unit          32 fln=basin_par.csv"));
  const ParStore& p = r.par;

  // header comments: the "#" lines before the global section, 72 characters each
  ASSERT_EQ(p.parcomment.size(), 5u);
  // Header comments count from 0, so this is the second line of the file. The expected text has 71
  // characters, which makes 72 a limit on the length kept and not a width that shorter lines are
  // padded to.
  EXPECT_EQ(p.parcomment[1],
            "# Snake River canyon, Idaho: parameter file of the example basin of wpp");
  EXPECT_EQ(p.parcomment[0].size(), 72u);

  // global section
  EXPECT_EQ(r.st.switches.iopt, 0);
  // Float values are compared exactly. This holds because the literals carry the f suffix: a
  // decimal such as 0.9 has to be rounded to float on both sides, and a double literal would not
  // compare equal.
  EXPECT_EQ(p.a1, -999.0f);
  EXPECT_EQ(p.a7, 0.9f);
  EXPECT_EQ(p.a10, 1.0f);
  EXPECT_EQ(p.a11, 0.05f);
  EXPECT_EQ(p.rlapse, 0.0005f);
  EXPECT_EQ(p.radiusinflce, 50.0f);
  EXPECT_EQ(p.lat, 42.9f);
  EXPECT_EQ(p.chnl(5), 1.0f);

  // routing section
  EXPECT_EQ(p.parnrvr, 3);
  // River and land-cover classes count from 1, here with brackets on the names and below with
  // parentheses on the values. Element 0 of rivtype belongs to no class.
  EXPECT_EQ(r.st.channel.rivtype[1], "upland");
  EXPECT_EQ(r.st.channel.rivtype[3], "lake");
  EXPECT_EQ(p.flz(2), 0.5e-5f);
  EXPECT_EQ(p.r2n(3), 0.03f);
  EXPECT_EQ(p.widep(2), 40.0f);
  EXPECT_EQ(p.fpFactor(1), 50.0f);
  // 100.0 is also the default of fpFactor, so this line alone would not show that the file was
  // read; the 50.0 of class 1 does that.
  EXPECT_EQ(p.fpFactor(3), 100.0f);

  // land-cover section
  EXPECT_EQ(p.parclasscount, 6);
  EXPECT_EQ(p.parclassname[1], "grass");
  EXPECT_EQ(p.parclassname[6], "impervious");
  EXPECT_EQ(p.ak(3), 15.0f);
  EXPECT_EQ(p.ak2fs(3), 0.03f);
  EXPECT_EQ(p.ds(4), 6.0f);
  EXPECT_EQ(p.ffcap(5), 0.1f);
  EXPECT_EQ(p.fratio(3), 1.2f);

  // snow section: rates per hour, the factor cleared, curves from zero
  EXPECT_EQ(p.fm(6), 0.15f);
  EXPECT_EQ(p.base(3), -1.5f);
  EXPECT_EQ(p.sublimation_mode, SublimationMode::rate);
  // The expected value is written as the same float product that the conversion yields, not as a
  // decimal, so that rounding cannot separate the two. kPerHour is one twenty-fourth: a rate of 24
  // in the file is stored as 1.0.
  EXPECT_EQ(p.sublim_rate(1), 0.4f * kPerHour);
  EXPECT_EQ(p.sublim_factor(1), 0.0f);
  EXPECT_EQ(p.idump(4), 4);
  EXPECT_EQ(p.nsdc(6), 1);
  EXPECT_EQ(p.snocap(3), 400.0f);
  EXPECT_EQ(p.sdcd(1, 3), 0.0f);
  EXPECT_EQ(p.sdcd(2, 3), 120.0f);
  EXPECT_EQ(p.sdcsca(2, 1), 1.0f);
  EXPECT_EQ(p.rainsnowtemp, 0.5f);  // above every base temperature

  // tables: the water class capped, every capacity at least a11
  EXPECT_EQ(p.intcap(1, 2), 0.2f);
  // The month is the first index and the class the second: (7, 3) is July of class 3. With 12
  // months and 6 classes, swapped indices would often stay in range and pick a wrong entry.
  EXPECT_EQ(p.intcap(7, 3), 2.0f);
  EXPECT_EQ(p.intcap(1, 5), 0.05f);
  EXPECT_EQ(p.intcap(1, 6), 0.1f);
  EXPECT_EQ(p.monthly_et(7, 5), 193.8f);
  EXPECT_EQ(p.monthly_et(1, 6), 3.0f);

  // optimiser switches and limits
  EXPECT_EQ(p.maxn, 2000);
  EXPECT_EQ(p.kc, 5);
  EXPECT_EQ(p.errflg, 1);
  // Limits are looked up by the name they have in the file, without the colon. The API, global and
  // global snow sections give one number for a name, while the land-cover, snow and routing
  // sections give a value per class, hence the second index there.
  EXPECT_EQ(p.api_limits["a5low"], 0.9f);
  EXPECT_EQ(p.hydrological_limits["akhgh"](1), 50.0f);
  EXPECT_EQ(p.hydrological_limits["ak2fsdlt"](6), 0.001f);
  EXPECT_EQ(p.hydrological_limits["fratiohgh"](2), 2.0f);
  EXPECT_EQ(p.global_snow_limits["fmalowlow"], 0.3f);
  EXPECT_EQ(p.global_snow_limits["gladjusthgh"], 2.0f);
  // With sublimation given as a rate, the upper limit is turned into a rate per hour like the
  // rates themselves, but the step stays as the file gives it: 0.1 here against 1.2 / 24 on the
  // next line.
  EXPECT_EQ(p.snow_limits["subdlt"](1), 0.1f);
  EXPECT_EQ(p.snow_limits["subhgh"](1), 1.2f * kPerHour);
  EXPECT_EQ(p.snow_limits["sdcdhgh"](4), 300.0f);
  EXPECT_EQ(p.routing_limits["wideplow"](2), 10.0f);
  EXPECT_EQ(p.routing_limits["r1nlow"](1), 0.05f);
  EXPECT_EQ(p.routing_limits["rlakehgh"](3), 0.0f);
  EXPECT_EQ(p.global_limits["rainsnowtemplow"], -1.0f);
  EXPECT_EQ(p.global_limits["smoothdishgh"], 20.0f);
}

TEST(ReadPar, DefaultsStandWhereTheFileSaysNothing) {
  // an empty file: every section empty and no section's check fails; the first check
  // of the values read stops on the infiltration coefficient of 0
  ParRead r{std::string()};
  // The stop comes after the sections are read and the defaults applied, so the store can still be
  // examined. Matching the exact text shows that no earlier section check ended the run.
  ASSERT_EQ(r.stop_text, "program aborted in read_par_parser @ 1348");
  const ParStore& p = r.par;
  EXPECT_EQ(p.fratio(6), 1.0f);
  // Compare the example file, where class 1 gets 50.0: what stands here was put in when the store
  // was created, as the empty file supplies no value.
  EXPECT_EQ(p.fpFactor(3), 100.0f);
  EXPECT_EQ(p.snow_limits["sdcdhgh"](1), 100.0f);
  EXPECT_EQ(p.routing_limits["aa2low"](2), 1.0f);
  EXPECT_EQ(p.routing_limits["aa2hgh"](2), 2.0f);
  EXPECT_EQ(p.routing_limits["r1nlow"](3), 0.013f);
  EXPECT_EQ(p.routing_limits["wideplow"](1), 1.0f);
  EXPECT_EQ(p.ak(1), 0.0f);  // zeroed at creation
  EXPECT_EQ(p.routing_limits["rlakehgh"](1), 0.0f);
  EXPECT_EQ(p.rainsnowtemp, 0.0f);  // -999.0, raised to the highest base temperature
  EXPECT_EQ(p.sublimation_mode, SublimationMode::none);
  // the global limits are missing: their steps become -1.0
  EXPECT_EQ(p.global_limits["rlapsedlt"], -1.0f);
  // A step of -1.0 is set by the reader when the section is missing; it differs from the 0.0 that
  // the section's other limits keep.
  EXPECT_EQ(p.global_limits["smoothdisdlt"], -1.0f);
  EXPECT_TRUE(r.console_has("New section of GlobalParLimits not found"));
  EXPECT_TRUE(
      r.console_has("Warning: no section marker found in the parameter file basin_par.csv"));
}

TEST(ReadPar, GlobalStartMarkerWithACommaIsNoMarker) {
  ParRead r{ParLines().replace(":GlobalParameters", ":GlobalParameters,")};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  // no header comment is kept, but the global section runs from line 1 and is read
  EXPECT_TRUE(r.par.parcomment.empty());
  // The value proves that the section was read despite the lost marker, since a skipped section
  // would leave a7 without the file's 0.9.
  EXPECT_EQ(r.par.a7, 0.9f);
  EXPECT_TRUE(
      r.console_has("Warning: :EndGlobalParameters on line 45 has no :GlobalParameters "
                    "before it; the section is read from line 1"));
  EXPECT_TRUE(r.side_log_has("Warning: :EndGlobalParameters on line 45"));
}

TEST(ReadPar, GlobalStartMarkerMayCarryTextAfterTwoBlanks) {
  // The counterpart of the comma case: text set off by two blanks leaves the marker valid, so the
  // five header comments are kept and no warning appears.
  ParRead r{ParLines().replace(":GlobalParameters", ":GlobalParameters  # the global ones")};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.parcomment.size(), 5u);
  EXPECT_TRUE(r.console.empty());
}

TEST(ReadPar, FailedLineIsClearedByALaterGoodLineOfItsSection) {
  // one value short: the last entry keeps its value, the next good line clears the status
  // (the pwr of 0.0 left in class 3 is out of range: its warning waits for Enter)
  ParRead r{ParLines().replace(":pwr", ":pwr,  3.0, 3.5"), "\n"};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.pwr(1), 3.0f);
  EXPECT_EQ(r.par.pwr(2), 3.5f);
  // Values are stored as they are read: classes 1 and 2 take theirs before the list runs out, and
  // class 3 keeps the 0.0 from the creation of the store.
  EXPECT_EQ(r.par.pwr(3), 0.0f);
  EXPECT_TRUE(r.side_log_has(
      "Warning: read error on line 60 of the parameter file (:pwr): too few values (status -1)"));
}

// A section has one read status, overwritten by each line it recognises and tested once the
// section ends. Each case therefore spoils the last recognised line of its section, as a failure
// further up would be cleared by the next good line.
TEST(ReadPar, FailedLastLineStopsWithItsSectionsTexts) {
  // The console texts are compared as a whole list and differ between sections, some with a
  // trailing empty line and some without, so each case spells out its own.
  struct Case {
    const char* name;
    ParLines lines;
    std::vector<std::string> console;
    std::string stop;
  };
  const Case cases[] = {
      {"routing",
       ParLines().replace(":fpFactor", ":fpFactor, 1.0, 2.0"),
       {" read error in :RoutingParameters"},
       "Program aborted in read_par_parser @ 637"},
      {"land cover",
       ParLines().replace(":spore", ":spore, 0.3, 0.3, 0.3, 0.3, 0.3"),
       {" read error in :HydrologicalParameters", ""},
       "Program aborted in read_par_parser @ 711"},
      {"snow",
       ParLines().replace(":sdcsca", ":sdcsca, 1.0, x"),
       {" error in :SnowParameters", ""},
       "Program aborted in read_par_parser @ 764"},
      {"interception",
       ParLines().replace(":IntCap_Dec", ":IntCap_Dec, 1, 1, 1, 1, 1"),
       {" error in :Interception table", ""},
       "Program aborted in read_par_parser @ 803"},
      {"optimiser: an integer field holding 1.0",
       ParLines().replace(":errflg", ":errflg, 1.0"),
       {" error in :OptimizationSwitches", ""},
       "Program aborted in read_par_parser @ 1008"},
      {"iopt not an integer",
       ParLines().replace(":iopt", ":iopt, 1.0"),
       {" error in :GlobalParameters"},
       "Program aborted in read_par_parser @ 322"},
      {"routing limits",
       ParLines().replace(":poolhgh", ":poolhgh, 0.5, 0.5"),
       {" error in error in RoutingParLimits"},
       "Program aborted in read_par_parser @ 1229"},
      {"global snow limits",
       ParLines().replace(":gladjusthgh", ":gladjusthgh, high"),
       {" error in GlobalSnowParLinmits"},
       "Program aborted in read_par_parser @ 1138"},
  };
  for (const Case& c : cases) {
    // The trace adds the case name to a failure message, since the checks in the loop body are the
    // same source lines for each case.
    SCOPED_TRACE(c.name);
    ParRead r{c.lines};
    EXPECT_EQ(r.status, kExitStop);
    EXPECT_EQ(r.stop_text, c.stop);
    // An exact comparison: in these sections the warning that names the failed line must not reach
    // the console. It goes to the side log, which is checked next.
    EXPECT_EQ(r.console, c.console);
    EXPECT_TRUE(r.side_log_has("Warning: read error on line")) << r.side_log.back();
  }
}

TEST(ReadPar, IntegerFieldHolding1Point0FailsButAWholeNumberReads) {
  // ddsflg is an integer, so 1 is accepted while 1.0 is refused with status 59 and leaves the
  // stored 0 untouched. No rounding or conversion from a real takes place.
  ParRead good{ParLines().replace(":ddsflg", ":ddsflg, 1")};
  EXPECT_EQ(good.par.ddsflg, 1);
  // not the last line of its section: the next good line clears the failure
  ParRead bad{ParLines().replace(":ddsflg", ":ddsflg, 1.0")};
  EXPECT_EQ(bad.status, kExitNormal) << bad.stop_text;
  EXPECT_EQ(bad.par.ddsflg, 0);
  EXPECT_TRUE(bad.side_log_has("(:ddsflg): value not of its variable's type (status 59)"));
}

TEST(ReadPar, UnreadableValueWithoutStatusEndsTheRunWithADiagnostic) {
  // The a7 line is read without keeping a status, so a bad value cannot be cleared by a later
  // line. The run ends at once with kExitIoFailure, not with the kExitStop of a section check, and
  // the diagnostic has to name the line, the keyword and the file.
  ParRead r{ParLines().replace(":a7,", ":a7,  high")};
  EXPECT_EQ(r.status, kExitIoFailure);
  EXPECT_NE(r.stop_text.find("line 18 (:a7,) of the parameter file"), std::string::npos)
      << r.stop_text;
  EXPECT_NE(r.stop_text.find("basin_par.csv"), std::string::npos) << r.stop_text;
  EXPECT_TRUE(r.console.empty());
}

TEST(ReadPar, KeywordsCompareTheirOwnLengthWithCase) {
  // A keyword matches when the line begins with it, in the same case, and a comma that is part of
  // the keyword must be there too. The edits try both sides of this rule: lines that look right
  // but do not match, and one that matches although its name is longer.
  ParRead r{ParLines()
                .replace(":a1,", ":a1 5.0")  // no comma: not an :a1, line
                .insert_after(":a12", {":a10, 2.5"})
                .replace(":fpFactor", ":fpfactor, 1.0, 1.0, 1.0")  // as the writer spells it
                .replace(":fmn", ":fmn, 6*0.5")
                .insert_after(":kc,", {":kcx, 3 4"})
                .insert_after(":rec,", {":flz, 9, 9, 9"})};  // another section's keyword
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  // Without its comma the line is ignored, so a1 holds the 0.0 of the new store and not 5.0. The
  // example file itself would give -999.0.
  EXPECT_EQ(r.par.a1, 0.0f);
  // A second line with the same keyword overwrites the first: the 1.0 of the example becomes 2.5
  // because the added line stands later in the section.
  EXPECT_EQ(r.par.a10, 2.5f);
  EXPECT_EQ(r.par.fpFactor(1), 100.0f);
  // The :fmn line shares its first letters with :fm but must not reach fm, which keeps 0.12. In
  // 6*0.5 the 6 is a repeat count, giving 0.5 to all six classes.
  EXPECT_EQ(r.par.fm(1), 0.12f);
  EXPECT_EQ(r.par.fmn(1), 0.5f);
  // The keyword is :kc without a comma, so :kcx matches as well and, being later, replaces the 5
  // of the example. The list 3 4 has two values and the single variable takes the first.
  EXPECT_EQ(r.par.kc, 3);
  // The added :flz line stands in the land-cover section, where that keyword is not looked for, so
  // its three nines are ignored.
  EXPECT_EQ(r.par.flz(1), 0.00001f);
}

// Older files name the step and upper limit of ak2fs ak2sc; they and the names of
// the table fill the same stores, and the later line stands. There is no ak2sclow.
TEST(ReadPar, OlderAk2fsLimitNamesFillTheSameStores) {
  // The two insertions test the order from both directions. The older step follows the table's own
  // step line and wins with 0.5. The older upper limit is placed ahead of :ak2fshgh, so the
  // table's 0.1 overwrites its 0.7. The unknown :ak2sclow leaves the lower limit at 0.001.
  ParRead r{ParLines()
                .insert_after(":ak2fshgh", {":ak2scdlt, 6*0.5", ":ak2sclow, 6*0.6"})
                .insert_after(":ak2fslow", {":ak2schgh, 6*0.7"})};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  const LimitSection<Vec<float>, kHydrologicalLimits>& limits = r.par.hydrological_limits;
  EXPECT_EQ(limits["ak2fsdlt"](6), 0.5f);
  EXPECT_EQ(limits["ak2fslow"](6), 0.001f);
  EXPECT_EQ(limits["ak2fshgh"](6), 0.1f);
}

TEST(ReadPar, SublimationRatesAreKeptPerHourAndDividedOnce) {
  // Multiples of 24 make the division by 24 exact in float: 24 becomes 1.0 and 48 becomes 2.0.
  ParRead r{ParLines().replace(":sublim_rate", ":sublim_rate, 24, 48, 24, 24, 24, 24")};
  EXPECT_EQ(r.par.sublim_rate(1), 1.0f);
  EXPECT_EQ(r.par.sublim_rate(2), 2.0f);
  EXPECT_EQ(r.par.sublim_factor(2), 0.0f);
  EXPECT_EQ(r.par.sublimation_mode, SublimationMode::rate);
  EXPECT_EQ(r.par.snow_limits["sublow"](1), 0.0f);
  EXPECT_EQ(r.par.snow_limits["subhgh"](1), 1.2f * kPerHour);
  EXPECT_EQ(r.par.snow_limits["subdlt"](1), 0.1f);

  // a later, shorter line converts what it reads; the entries it leaves are not divided again
  ParRead twice{ParLines()
                    .replace(":sublim_rate", ":sublim_rate, 24, 48, 24, 24, 24, 24")
                    .insert_after(":sublim_rate", {":sublim_rate, 72, , 1*, 0", ":rho, 6*0.3"})};
  ASSERT_EQ(twice.status, kExitNormal) << twice.stop_text;
  EXPECT_EQ(twice.par.sublim_rate(1), 3.0f);
  // Still 2.0 from the first line. Dividing the whole vector after the second line would give 2 /
  // 24 here, so the conversion must touch just the entries that were read.
  EXPECT_EQ(twice.par.sublim_rate(2), 2.0f);
  EXPECT_EQ(twice.par.sublim_rate(3), 1.0f);
  EXPECT_EQ(twice.par.sublim_rate(4), 0.0f);
  EXPECT_EQ(twice.par.sublim_rate(5), 1.0f);

  // a factor line after the rates: ratios again, the rates stay per hour, limits as given
  ParRead factor{ParLines()
                     .replace(":sublim_rate", ":sublim_rate, 24, 48, 24, 24, 24, 24")
                     .insert_after(":sublim_rate", {":sublim_factor, 6*0.5"})};
  EXPECT_EQ(factor.par.sublimation_mode, SublimationMode::factor);
  EXPECT_EQ(factor.par.sublim_factor(3), 0.5f);
  EXPECT_EQ(factor.par.sublim_rate(2), 2.0f);
  EXPECT_EQ(factor.par.snow_limits["subhgh"](1), 1.2f);
}

TEST(ReadPar, RainSnowTemperatureIsRaisedToTheHighestBase) {
  // The highest base is 1.0, in class 2. A rain-snow temperature of -3.0 lies below it and is
  // raised to 1.0; the 2.0 of the second read lies above it and stays.
  ParRead raised{ParLines()
                     .replace(":base", ":base, 0.5, 1.0, -2.0, 0.0, 0.0, 0.0")
                     .replace(":rainsnowtemp", ":rainsnowtemp, -3.0")};
  EXPECT_EQ(raised.par.rainsnowtemp, 1.0f);
  ParRead kept{ParLines()
                   .replace(":base", ":base, 0.5, 1.0, -2.0, 0.0, 0.0, 0.0")
                   .replace(":rainsnowtemp", ":rainsnowtemp, 2.0")};
  EXPECT_EQ(kept.par.rainsnowtemp, 2.0f);
}

TEST(ReadPar, WaterClassInterceptionAndFtallRules) {
  // water is class 5 of 6
  ParRead capped{ParLines()
                     .replace(":IntCap_Jan", ":IntCap_Jan, 0.0, 2.0, 1.6, 0.5, 0.5, 0.1")
                     .replace(":a11", ":a11, 0.0")};
  // capped to 1.0E-06, then raised to the floor of 0.01 of the value checks
  EXPECT_EQ(capped.par.intcap(1, 5), 0.01f);
  EXPECT_EQ(capped.par.intcap(1, 1), 0.01f);
  ParRead floor{ParLines()
                    .replace(":IntCap_Jan", ":IntCap_Jan, 0.0, 2.0, 1.6, 0.5, 0.5, 0.1")
                    .replace(":a11", ":a11, 0.3")};
  // The order of the steps shows here: water is capped first and raised to a11 afterwards, so it
  // ends at 0.3 and not near zero. Class 1 rises from 0.0 in the same way, while the 2.0 of class
  // 2 is above the floor and stays.
  EXPECT_EQ(floor.par.intcap(1, 5), 0.3f);
  EXPECT_EQ(floor.par.intcap(1, 1), 0.3f);
  EXPECT_EQ(floor.par.intcap(1, 2), 2.0f);

  struct Case {
    const char* ftall;
    bool warns;
  };
  // (an infinity or not-a-number stops the read: ParChecks)
  for (const Case c : {Case{"0.1", true}, Case{"1.5", false}, Case{"1.6", true}}) {
    SCOPED_TRACE(c.ftall);
    ParRead r{ParLines().replace(":ftall", std::string(":ftall, 1, 1, 1, 1, ") + c.ftall + ", 1")};
    // A warning about ftall leaves the exit status normal and waits for no key, since no console
    // input is given here.
    ASSERT_EQ(r.status, kExitNormal);
    EXPECT_EQ(r.console_has("ftall for the water class has an inappropriate value"), c.warns);
    EXPECT_EQ(r.side_log_has("Warning: A good initial value is fpet for water = 1.0"), c.warns);
  }
  ParRead shown{ParLines().replace(":ftall", ":ftall, 1, 1, 1, 1, 1.6, 1")};
  EXPECT_EQ(
      shown.console,
      (test::Lines{"", " Warning:", " ftall for the water class has an inappropriate value",
                   " It should be 0.1 < ftall(water) < 1.5", "", " Your value =   1.600000    "}));
}

TEST(ReadPar, MonthlyEvapotranspirationIsClearedBeforeItsTable) {
  ParLines lines;
  // The loop strips the table down to July. The table's keywords are spelled Montly, and the names
  // here must be spelled the same way or the lines would not be found.
  for (const char* m :
       {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Aug", "Sep", "Oct", "Nov", "Dec"})
    lines.remove(std::string(":Montly_ET_") + m);
  ParRead r{lines.insert_after(":Montly_ET_Jul", {":Monthly_ET_Aug, 6*9"})};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.monthly_et(7, 2), 170.5f);
  // Zero for two reasons at once: the August line added above is spelled Monthly, which is no
  // keyword of the table, and months without a line keep the zero the table is cleared to.
  EXPECT_EQ(r.par.monthly_et(8, 2), 0.0f);
  EXPECT_EQ(r.par.monthly_et(1, 2), 0.0f);
}

TEST(ReadPar, FailedEvapotranspirationTableWaitsForEnterThenStops) {
  // One value for six classes on the last line of the table leaves the section failed. The newline
  // answers the wait that comes before the stop.
  ParRead r{ParLines().replace(":Montly_ET_Dec", ":Montly_ET_Dec, 1"), "\n"};
  EXPECT_EQ(r.status, kExitStop);
  EXPECT_EQ(r.stop_text, "Program aborted in read_par_parser @ 593");
  EXPECT_EQ(r.console, (test::Lines{" error in :MonthlyEvaporatioTabble", "",
                                    "paused, type [enter] to abort"}));
  // The same file without console input: the wait finds the end of input, and the run ends with
  // the input-output failure before the stop is reached.
  ParRead eof{ParLines().replace(":Montly_ET_Dec", ":Montly_ET_Dec, 1")};
  EXPECT_EQ(eof.status, kExitIoFailure);  // the end of console input at an Enter wait
}

TEST(ReadPar, MissingGlobalLimitSectionSetsTheStepsAndSkipsTheSmoothingTest) {
  ParLines lines;
  lines.replace(":GlobalParLimits", "# no global limits")
      .replace(":smoothdist", ":smoothdist, 40.0");
  ParRead r{lines};
  // No console input is given, so a normal exit also proves that nothing waited for Enter.
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.global_limits["rlapsedlt"], -1.0f);
  EXPECT_EQ(r.par.global_limits["tlapsedlt"], -1.0f);
  EXPECT_EQ(r.par.global_limits["rainsnowtempdlt"], -1.0f);
  EXPECT_EQ(r.par.global_limits["radinfldlt"], -1.0f);
  EXPECT_EQ(r.par.global_limits["smoothdisdlt"], -1.0f);
  EXPECT_EQ(r.par.global_limits["rlapsehgh"], 0.0f);  // the limits are not read
  EXPECT_EQ(r.console, (test::Lines{" Warning: :EndGlobalParLimits on line 187 has no "
                                    ":GlobalParLimits before it; the section is not read",
                                    " WARNING:", " New section of GlobalParLimits not found",
                                    " in the par file.",
                                    " rlapsedlt,tlapsedlt,rainsnowtempdlt,radinfldlt & smoothdist",
                                    " set - -1.0  <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<", ""}));
}

TEST(ReadPar, SmoothingDistanceAboveHalfTheRadiusWarnsAndWaitsInASingleRun) {
  // Half the example's radius of influence of 50.0 is 25.0. A distance equal to it raises no
  // warning; the comparison is a strict greater-than.
  ParRead equal{ParLines().replace(":smoothdist", ":smoothdist, 25.0")};
  EXPECT_TRUE(equal.console.empty());
  ParRead waits{ParLines().replace(":smoothdist", ":smoothdist, 30.0"), "\n"};
  ASSERT_EQ(waits.status, kExitNormal) << waits.stop_text;
  EXPECT_EQ(
      waits.console,
      (test::Lines{
          "", " WARNING: smoothing dist > radius of influence/2",
          " Likely will lead to problems in PCPGRD.exe", " and TGD.exe",
          " with no data written to file & program hanging", " Program continues with ddsflg = 1",
          " Pls fix par file (Ctrl C) or hit enter to continue", "paused, type [enter] to abort"}));
  // With ddsflg at 1 the read must not wait for a person. No input is supplied, so a wait would
  // end in a failure; six console lines remain of the eight in the single run.
  ParRead dds{
      ParLines().replace(":smoothdist", ":smoothdist, 30.0").replace(":ddsflg", ":ddsflg, 1")};
  EXPECT_EQ(dds.status, kExitNormal);
  EXPECT_EQ(dds.console.size(), 6u);
}

TEST(ReadPar, MarkerProblemsAreReadByTheRuleAndNamed) {
  // a start without an end: the section is not read
  ParRead no_end{ParLines().remove(":EndSnowParameters")};
  ASSERT_EQ(no_end.status, kExitNormal) << no_end.stop_text;
  EXPECT_EQ(no_end.par.fm(1), 0.0f);
  EXPECT_TRUE(no_end.console_has(
      "Warning: :SnowParameters on line 100 has no :EndSnowParameters; the section is not read"));
  EXPECT_TRUE(
      no_end.side_log_has("Warning: :SnowParameters on line 100 has no :EndSnowParameters"));

  // an end before its start
  ParRead before{ParLines()
                     .replace(":EndOptimizationSwitches", ":OptimizationSwitches")
                     .replace(":OptimizationSwitches", ":EndOptimizationSwitches")};
  EXPECT_EQ(before.par.maxn, 0);
  EXPECT_TRUE(
      before.console_has("Warning: :EndOptimizationSwitches on line 47 stands before "
                         ":OptimizationSwitches on line 54; the section is not read"));

  // a duplicated marker: the later line counts
  ParRead twice{ParLines()
                    .insert_after(":flz", {":RoutingParameters"})
                    .insert_after(":pwr", {":EndRoutingParameters"})};
  EXPECT_EQ(twice.status, kExitNormal) << twice.stop_text;
  EXPECT_EQ(twice.par.parnrvr, 0);  // the body starts after the second start marker
  EXPECT_EQ(twice.par.flz(1), 0.0f);
  EXPECT_EQ(twice.par.pwr(1), 2.5f);
  EXPECT_EQ(twice.par.fpFactor(1), 50.0f);  // ... and ends at the second end marker
  EXPECT_TRUE(
      twice.console_has("Warning: :RoutingParameters stands on 2 lines (first line 56); only "
                        "the last one, line 60, counts"));
  EXPECT_TRUE(
      twice.console_has("Warning: :EndRoutingParameters stands on 2 lines (first line 62); only "
                        "the last one, line 75, counts"));
}

// The API limits have no check of their own: the status of their last recognised line
// goes on to the land-cover limits, whose check stops the run on it unless that section
// reads a line of its own.
TEST(ReadPar, ApiLimitFailureIsCarriedIntoTheLandCoverLimitCheck) {
  // This warning names its section and is expected on the console as well as in the side log,
  // unlike the line warnings of the other sections, which go to the side log alone.
  const std::string failed_hgh =
      "Warning: read error in :APILimits on line 192 (:a5hgh): value not of its variable's type "
      "(status 59)";
  const std::string failed_low =
      "Warning: read error in :APILimits on line 191 (:a5low): value not of its variable's type "
      "(status 59)";
  struct Case {
    const char* name;
    ParLines lines;
    bool stops;
    std::string warning;  // empty: none
  };
  // The cases vary two things: whether the last API line failed, and whether a land-cover limit
  // line is read after it. The run stops when the first is true and the second is not. An empty
  // body and a section skipped for a missing end marker come to the same, as neither gives a line
  // that could reset the status.
  const Case cases[] = {
      {"last API line failed, no land-cover limit line",
       ParLines().replace(":a5hgh", ":a5hgh, high").clear_body(":HydrologicalParLimits"), true,
       failed_hgh},
      {"last API line failed, a land-cover limit section without its end marker",
       ParLines().replace(":a5hgh", ":a5hgh, high").remove(":EndHydrologicalParLimits"), true,
       failed_hgh},
      {"last API line failed, then one land-cover limit line that reads well",
       ParLines()
           .replace(":a5hgh", ":a5hgh, high")
           .clear_body(":HydrologicalParLimits")
           .insert_after(":HydrologicalParLimits", {":akdlt, 6*1.0"}),
       false, failed_hgh},
      {"last API line failed, the example's land-cover limits",
       ParLines().replace(":a5hgh", ":a5hgh, high"), false, failed_hgh},
      {"a failed API line followed by one that reads well",
       ParLines().replace(":a5low", ":a5low, low").clear_body(":HydrologicalParLimits"), false,
       failed_low},
      {"no failure, no land-cover limit line", ParLines().clear_body(":HydrologicalParLimits"),
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParRead r{c.lines};
    if (!c.warning.empty()) {
      EXPECT_TRUE(r.console_has(c.warning));
      EXPECT_TRUE(r.side_log_has(c.warning));
    } else {
      EXPECT_FALSE(r.console_has("APILimits"));
    }
    if (c.stops) {
      EXPECT_EQ(r.status, kExitStop);
      EXPECT_EQ(r.stop_text, "Program aborted in read_par_parser @ 1101");
      // the land-cover limits' own texts, after the warning that names the failed line
      ASSERT_GE(r.console.size(), 2u);
      EXPECT_EQ(test::Lines(r.console.end() - 2, r.console.end()),
                (test::Lines{" error in HydrologicalParLimits", ""}));
      EXPECT_TRUE(r.side_log_has("Error: read error in HydrologicalParLimits"));
      // The side log says 1100 where the stop text says 1101. The two are separate texts, so a
      // change to one has to be followed in its own check.
      EXPECT_TRUE(r.side_log_has("Error: program aborted in read_par_parser @ 1100"));
    } else {
      EXPECT_EQ(r.status, kExitNormal) << r.stop_text;
      EXPECT_FALSE(r.console_has("HydrologicalParLimits"));
    }
  }
}

TEST(ReadPar, CountMismatchesStopAtOnce) {
  // The count in the file is compared with the one the store was made for, 3 here. A mismatch ends
  // the run at that point, so no per-class value is read with a wrong count.
  ParRead rivers{ParLines().replace(":RiverClasses", ":RiverClasses, 4")};
  EXPECT_EQ(rivers.stop_text, "Fatal error: program aborted in read_par_parser @ 599");
  EXPECT_EQ(rivers.console,
            (test::Lines{"", " No of river classes in the par file does not match",
                         " the number in the shd file", " shd file number =           3",
                         " par file number =           4", ""}));
  EXPECT_TRUE(rivers.side_log_has("Error: program aborted in read_par_parser @ 598"));

  // A count that cannot be read gives no error of its own: the value is 0, and the comparison with
  // 6 then stops the run. Hence the 0 in the text checked below.
  ParRead classes{ParLines().replace(":LandCoverClasses", ":LandCoverClasses, seven")};
  EXPECT_EQ(classes.stop_text, "progran aborted in read_par_parser @ 662");
  EXPECT_TRUE(classes.console_has("classcount parfile=           0"));
  EXPECT_TRUE(classes.console_has("classcount shd file=           6"));
  EXPECT_EQ(classes.side_log.back(), " Error: program aborted in read_par_parser @ 661");
}

TEST(ReadPar, LongLinesAreCutAt512CharactersWithAWarning) {
  // 39 classes: each value in a 12-column field and a comma passes 512 characters
  std::string fields;
  // Each field is seven blanks, four digits with a point, and a comma: 13 characters. Numbering
  // from 1001 to 1039 keeps the width constant, on which the count of 512 below depends.
  for (int i = 1; i <= 39; ++i) fields += "       " + std::to_string(1000 + i) + ".,";
  std::string line = ":ak,              " + fields + "# infiltration coefficient bare ground";
  ASSERT_GT(line.size(), 512u);
  std::string text =
      ":HydrologicalParameters\r\n" + line + "\r\n:rec, 39*0.5\r\n:EndHydrologicalParameters\r\n";
  // The arguments after the text are the console input, one river class and 39 land-cover classes.
  // The :rec line in the text follows the cut line on purpose: it reads well and clears the failed
  // status, so the run gets past the section check to the check of the values.
  ParRead r(text, "", 1, 39);
  // the lost value leaves class 39 without an infiltration coefficient
  ASSERT_EQ(r.stop_text, "program aborted in read_par_parser @ 1355");
  // 18 + 13 * 38 = 512: the 38th value ends the kept part, the 39th is lost
  EXPECT_EQ(r.par.ak(38), 1038.0f);
  EXPECT_EQ(r.par.ak(39), 0.0f);
  EXPECT_TRUE(r.side_log_has("Warning: read error on line 2 of the parameter file (:ak,)"));
  EXPECT_TRUE(r.side_log_has("Warning: line 2 of the parameter file (:ak,) has " +
                             std::to_string(line.size()) +
                             " characters; only the first 512 are read"));
}

TEST(ReadPar, RiverClassNamesFitWhenThereAreMoreRiverClassesThanElements) {
  // With two elements and three river classes, names stored by a size taken from the elements
  // would not fit. Index 3 has to exist, which takes at least four entries counting the unused
  // element 0.
  ParRead r(ParLines().text(), "", test::kExampleNrvr, test::kExampleClasses, /*na=*/2);
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  ASSERT_GE(r.st.channel.rivtype.size(), 4u);
  EXPECT_EQ(r.st.channel.rivtype[3], "lake");
}

TEST(ReadPar, FilesOfMoreThanAThousandLinesAreHeldWhole) {
  ParLines lines;
  std::vector<std::string> filler(1500, "# filler between the sections");
  // The filler lines begin with # but stand after the global section, so they are not kept as
  // header comments and do not count towards the limit of 100.
  lines.insert_after(":EndAPILimits", filler);
  ParRead r{lines};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.global_limits["smoothdishgh"], 20.0f);  // the last section stands past line 1500
  EXPECT_EQ(r.par.hydrological_limits["akhgh"](1), 50.0f);
}

TEST(ReadPar, FilesOfMoreThan100000LinesStop) {
  std::string text;
  // One line more than the limit, the smallest file that must be refused. Each line is a bare
  // comment, so nothing but the number of lines can cause the stop.
  for (int k = 0; k < 100001; ++k) text += "#\n";
  ParRead r(text);
  EXPECT_EQ(r.status, kExitStop);
  EXPECT_EQ(r.stop_text, "Program aborted in read_par: parameter file longer than 100000 lines");
  EXPECT_EQ(r.console,
            (test::Lines{" The parameter file basin_par.csv has more than 100000 lines"}));
}

TEST(ReadPar, HeaderCommentsBeyond100WaitForEnter) {
  ParLines lines;
  // 100 comments added to the 5 of the example make 105, five above the limit. Each surplus one
  // prints four lines and waits for Enter, which gives the 5 * 4 lines expected below; the six
  // newlines cover the five waits with one to spare.
  lines.insert_after(":CreationDate", std::vector<std::string>(100, "# another comment"));
  ParRead r{lines, "\n\n\n\n\n\n"};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.par.parcomment.size(), 100u);
  EXPECT_EQ(r.console.size(), 5u * 4u);
  EXPECT_EQ(r.console[0], " max number of comments in the parfile ");
  EXPECT_EQ(r.console[3], "paused, type [enter] to continue");
}

TEST(ReadPar, MissingFileStopsWithItsTexts) {
  // The pieces are set up by hand because ParRead supplies a parameter file and here there must be
  // none. The working folder is changed after the temporary folder is made, so on leaving it is
  // restored first, before the folder is deleted.
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  Store st;
  ParStore par;
  // The file-name slots have to be created before one of them can be filled.
  create_fln(st);
  st.files.fln_slot(kSlotParameterFile) = "absent.csv";
  try {
    read_par(con.io, st, par, kUnitParameters, kSlotParameterFile);
    // Reached when read_par returns without throwing. FAIL records the error and leaves the test,
    // so the texts below are not compared after a read that went through.
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(), "Program aborted in read_par_parser @ 280");
  }
  EXPECT_EQ(con.lines(), (test::Lines{"", " Fatal error", " Attempting to open the par file",
                                      " file name " + padded("absent.csv", 40),
                                      " but it is not found (in this location)",
                                      " check for correct keyword and/or file name", ""}));
}

TEST(ReadPar, FileThatCannotBeOpenedStopsWithItsTexts) {
  // a name as long as its field or longer still stands apart from the text after it
  for (const std::string& name : {std::string("folder.csv"), std::string(56, 'p') + ".csv"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    // A folder with the file's name passes the check that the name exists but cannot be opened as
    // a file. This leads to the second stop, 289, and not to the 280 of a missing file.
    test::fs::create_directory(dir / name);
    test::Console con;
    Store st;
    ParStore par;
    create_fln(st);
    st.files.fln_slot(kSlotParameterFile) = name;
    try {
      read_par(con.io, st, par, kUnitParameters, kSlotParameterFile);
      FAIL() << "no stop";
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), " Program aborted in read_par_parser @ 289");
    }
    // The side log is read back from disk below, so its unit must be closed first to bring
    // buffered records into the file.
    con.io.close_all();
    EXPECT_EQ(con.lines(),
              (test::Lines{"  Error opening " + padded(name, 40), " on unit=          32", ""}));
    const test::Lines side = test::read_records(dir / "wpp_side_log.txt");
    // the unit number passes 80 columns and goes on to a record of its own
    EXPECT_EQ(
        side,
        (test::Lines{" Error: opening " + padded(name, 50) + " on unit=", "           32",
                     " on unit=          32", " Error: Program aborted in read_par_parser @ 289"}));
  }
}

// Counts below the example's: no water class to test, river-class lines that read no value.
TEST(ReadPar, SmallCountsReadWithoutAWaterClass) {
  for (int classcount : {0, 1}) {
    SCOPED_TRACE(classcount);
    // The lines with the class counts are turned into comments, as their 6 and 3 would stop the
    // run against the smaller counts used here. A water class numbered classcount - 1 would be 0
    // or -1, so its test has to be skipped.
    ParRead r(ParLines().replace(":LandCoverClasses", "#").replace(":RiverClasses", "#").text(), "",
              0, classcount);
    EXPECT_EQ(r.status, kExitNormal) << r.stop_text;
    EXPECT_FALSE(r.console_has("ftall for the water class"));
  }
  // The example's lines carry six values for one class. The first is taken and the rest of the
  // line is ignored without an error.
  ParRead one(ParLines().replace(":LandCoverClasses", "#").text(), "", 3, 1);
  ASSERT_EQ(one.status, kExitNormal) << one.stop_text;
  EXPECT_EQ(one.par.ak(1), 5.0f);
  EXPECT_EQ(one.par.intcap(1, 1), 0.5f);
}

TEST(ReadPar, DebugLevelOfTheFileHoldsForTheRestOfTheRun) {
  ParRead r{ParLines().replace(":iopt", ":iopt, 2")};
  ASSERT_EQ(r.status, kExitNormal) << r.stop_text;
  EXPECT_EQ(r.st.switches.iopt, 2);
  // The messages start as soon as the level is read from the file, so those due earlier in the run
  // are absent. The file name is printed in a field of 50 characters: 13 of its own and 37 blanks.
  EXPECT_EQ(r.console,
            (test::Lines{" param 10a", " Closed unit=          32",
                         " basin_par.csv" + std::string(37, ' ') + "read", " in rdpar @ 637",
                         " in rdpar @ 660", " in rdpar @ 712", " param 9", " param 10a"}));
  // The unreadable level is followed by a good :iopt line, which both sets 1 and clears the
  // failure. Level 1 prints the two lines about the file and none of the param and rdpar traces of
  // level 2.
  ParRead again{ParLines().replace(":iopt", ":iopt, two").insert_after(":iopt", {":iopt, 1"})};
  EXPECT_EQ(again.status, kExitNormal) << again.stop_text;
  EXPECT_EQ(again.st.switches.iopt, 1);
  EXPECT_EQ(again.console, (test::Lines{" Closed unit=          32",
                                        " basin_par.csv" + std::string(37, ' ') + "read"}));
}

TEST(ReadPar, StoreThatCannotBeHadStopsWithItsGroupsText) {
  const int nrvr = std::numeric_limits<int>::max();
  // The count asks for over two billion names, so a machine with enough memory might succeed and
  // have no failure to show. The ull suffix is needed, as 100 shifted by 30 bits does not fit in
  // an int.
  if (memory_allows(100ull << 30)) GTEST_SKIP() << "this machine could hold the river-class names";
  ParRead r(ParLines().text(), "", nrvr);
  EXPECT_EQ(r.status, kExitStop);
  EXPECT_EQ(r.stop_text, "Error with allocation of rivtype in rdpar");
  // The full comparison shows that the stop comes before the parameter file is opened: the record
  // about the opened unit, first in a normal run, is not there.
  EXPECT_EQ(r.side_log, (test::Lines{" Error: with allocation of rivtype in rdpar",
                                     " Error: program aborted in read_par_parser @ 122"}));
}

}  // namespace
}  // namespace wpp
