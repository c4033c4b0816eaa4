// Checks of the per-class values: one value per land-cover class (the water class is
// the one before the last, the impervious class the last) or per river class.

#include <algorithm>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/function_ref.hpp"
#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

// A count of 0 or less becomes 0, so loops of the form 1..count do not run at all.
int clamp_count(int n) { return n < 1 ? 0 : n; }
int class_count(const ParReader& r) { return clamp_count(r.par.classcount); }
// The count is held to the length of flz, so an index in 1..river_count stays inside that vector
// even when the basin has more river classes than flz has entries. The loops over pwr and widep
// use the same bound.
int river_count(const ParReader& r) {
  return clamp_count(std::min(r.st.channel.nrvr, r.par.flz.size()));
}

// An infiltration coefficient must be positive in every class but the water class
// (whose own check wants it negative): classes 1..cc-2, then the impervious class cc,
// each of the two with its own texts.
struct InfiltrationCheck {
  const char* name;              // "ak" or "akfs"
  const char* side_log_stop[2];  // [0] classes 1..cc-2, [1] class cc
  const char* stop_text[2];
};

// Class cc-1 is skipped on purpose: with cc = 6, classes 1..4 are tested with the texts of index
// 0, then class 6 with those of index 1. The first value of 0 or less ends the run, so later
// classes go unreported.
void check_infiltration(ParReader& r, const Vec<float>& v, const InfiltrationCheck& c) {
  const int cc = class_count(r);
  auto test = [&](int i, int which) {
    // Written as a negated comparison, so a value that is not a number returns here and does not
    // stop the run.
    if (!(v(i) <= 0.0f)) return;
    const std::string name(c.name);
    r.io.print(kConsole, {name + "(", i, ")<= 0.0", v(i)});
    r.io.print(kUnitSideLog, {"Error: " + name + "(", i, ")<= 0.0", v(i)});
    r.io.print(kUnitSideLog, {c.side_log_stop[which]});
    stop(c.stop_text[which]);
  };
  for (int i = 1; i <= cc - 2; ++i) test(i, 0);
  // With cc = 1 the loop above has the upper bound -1 and only this test runs; with cc = 0 nothing
  // is indexed.
  if (cc >= 1) test(cc, 1);
}

// The three range checks of fratio and its limits: every class out of range is
// reported on the console, then all of them together on the side log before the stop.
struct RangeCheck {
  // Printed as it stands on the console and with "Error: " in front on the side log.
  std::string_view summary;  // "Please correct ... values"
  const char* side_log_stop;
  const char* stop_text;
};

// The report callback runs twice for each bad class: during the scan with the console unit and no
// prefix, then with the side-log unit and the prefix "Error: ". If classes 2 and 5 are bad, the
// console gets a warning and a record for each and then the summary; the side log gets the
// summary, both records and the closing text before the stop.
void check_range(ParReader& r, const RangeCheck& c, FunctionRef<bool(int)> out_of_range,
                 FunctionRef<void(int, int, std::string_view)> report) {
  std::vector<int> bad;  // the range-error flag, with the classes that set it
  for (int i = 1; i <= class_count(r); ++i) {
    if (!out_of_range(i)) continue;
    bad.push_back(i);
    r.io.print(kConsole, {"WARNING:"});
    report(kConsole, i, "");
  }
  // With no class out of range, nothing has been printed and the run goes on.
  if (bad.empty()) return;
  r.io.print(kConsole, {c.summary});
  r.io.print(kUnitSideLog, {"Error: " + std::string(c.summary)});
  for (int i : bad) report(kUnitSideLog, i, "Error: ");
  r.io.print(kUnitSideLog, {c.side_log_stop});
  stop(c.stop_text);
}

}  // namespace

void debug_record(ParReader& r, const char* text) {
  if (r.st.switches.iopt == 2) r.io.print(kConsole, {text});
}

// The sign of the water class is left to check_water_class, which runs later in the sequence and
// wants the opposite sign there.
void check_ak(ParReader& r) {
  check_infiltration(
      r, r.par.ak,
      {"ak",
       {"Error: program aborted in read_par_parser @ 1347",
        "Error: program aborted in read_par_parser @ 1354"},
       {"program aborted in read_par_parser @ 1348", "program aborted in read_par_parser @ 1355"}});
}

void check_akfs(ParReader& r) {
  check_infiltration(
      r, r.par.akfs,
      {"akfs",
       {"Error: program aborted in read_par_parser @ 1361",
        "Error: program aborted in read_par_parser @ 1368"},
       {"program aborted in read_par_parser @ 1361", "program aborted in read_par_parser @ 1369"}});
}

void check_fratio(ParReader& r) {
  const Vec<float>& v = r.par.fratio;
  // the lower bound is 0.001 although the message says 0.01
  check_range(
      r,
      {"Please correct h & fratio values", "Error: program aborted in read_par_parser @ 1385",
       "Program aborted in read_par_parser @ 1386"},
      [&](int i) { return v(i) < 0.001f || v(i) > 10.0f; },
      [&](int unit, int i, std::string_view prefix) {
        r.io.print(unit, {std::string(prefix) + "fratio for class", i, "=", v(i),
                          " out of range 0.01 - 10.0"});
      });
}

// Tests the upper end only; the lower end is tested on fratiolow, in check_fratiolow.
void check_fratiohgh(ParReader& r) {
  const Vec<float>& v = r.par.hydrological_limits["fratiohgh"];
  check_range(
      r,
      {"Please correct fratiohgh values", "Error: program aborted in read_par_parser @ 1401",
       "Program aborted in read_par_parser @ 1402"},
      [&](int i) { return v(i) > 10.0f; },
      [&](int unit, int i, std::string_view prefix) {
        r.io.print(unit,
                   {std::string(prefix) + "fratiohgh for class", i, " above range 0.01 - 10.0"});
      });
}

void check_fratiolow(ParReader& r) {
  const Vec<float>& v = r.par.hydrological_limits["fratiolow"];
  check_range(
      r,
      {"Please correct fratiolow values", "Error: program aborted in read_par_parser @ 1418",
       "Program aborted in read_par_parser @ 1418"},
      [&](int i) { return v(i) < 0.01f; },
      [&](int unit, int i, std::string_view prefix) {
        r.io.print(unit, {std::string(prefix) + "fratiolow for class", i,
                          " below range 0.01 - 10.0", "Value =", v(i)});
      });
}

// Works class by class: first a negative flz is replaced in the store, on optimiser runs too, then
// pwr is judged on ordinary runs only. The pwr part changes no value.
void check_flz_pwr(ParReader& r) {
  ParStore& p = r.par;
  for (int i = 1; i <= river_count(r); ++i) {
    // the elements keep the value as read: they were given it before this check
    if (p.flz(i) < 0.0f) p.flz(i) = 1.0e-31f;
    // optimiser runs try values out of this range on purpose
    if (p.numa != 0 || p.ddsflg != 0) continue;
    // Both bounds are themselves accepted: a pwr of 4.0 passes, 4.5 is reported.
    if (!(p.pwr(i) < 0.1f || p.pwr(i) > 4.0f)) continue;
    Io& io = r.io;
    io.print(kConsole, {});
    io.print(kConsole, {"The value of pwr for river class ", i});
    io.print(kConsole, {"is ", p.pwr(i), " which"});
    io.say(kConsole, {"is not in the range of 0.1 - 4.0", "Please check all values",
                      "This msg not printed for DDS & PS runs", ""});
    // The wait sits inside the loop, so a run with three such river classes asks for Enter three
    // times.
    enter_wait(io, "paused, type [enter] to continue");
  }
}

void check_widep(ParReader& r) {
  for (int i = 1; i <= river_count(r); ++i) {
    if (!(r.par.widep(i) <= 0.0f)) continue;
    r.io.say(kConsole, {"Width/depth ratio must be specified when using",
                        "Manning n as the roughness parameter.", "Please fix the par file", ""});
    r.io.say(kUnitSideLog,
             {"Error: Width/depth ratio must be specified when using",
              "Error: Manning n as the roughness parameter.", "Error: Please fix the par file",
              "Error: program aborted in read_par_parser @ 1543"});
    stop("Program aborted in rdpar @ 1543");
  }
}

// Zero is accepted; the first negative class ends the run.
void check_rec(ParReader& r) {
  for (int i = 1; i <= class_count(r); ++i) {
    const float v = r.par.rec(i);
    if (!(v < 0.0f)) continue;
    r.io.print(kConsole, {"the value for rec can not be less than 0.00"});
    r.io.print(kConsole, {"class=", i, " value=", v});
    r.io.say(kConsole, {"Please change the value in the par file", ""});
    stop("Program aborted in read_par_parser @ 1040");
  }
}

void check_water_class(ParReader& r) {
  const ParStore& p = r.par;
  const int cc = class_count(r);
  // Below two classes, cc - 1 would be 0 or less, which is no class number.
  if (cc < 2) return;  // no water class
  const int w = cc - 1;
  // Both coefficients must be negative: ak = -1 with akfs = 0 still stops the run.
  if (!(p.ak(w) >= 0.0f || p.akfs(w) >= 0.0f)) return;
  Io& io = r.io;
  io.say(kConsole,
         {"", "Error:", "Water class not specified", "ak and akfs NOT given a -ve value"});
  io.print(kConsole, {"ak(", w, ") value found =", p.ak(w)});
  io.print(kConsole, {"akfs(", w, ") value found =", p.akfs(w)});
  io.print(kConsole, {"Please correct the par file"});
  io.print(kConsole, {"No of classed expected =", cc});
  io.print(kConsole, {});
  stop("Program aborted in read_par_parser @ 1514");
}

// Only warns: fpet keeps its value, and the run goes on with it.
void warn_water_fpet(ParReader& r) {
  const int cc = class_count(r);
  if (cc < 2) return;  // no water class
  const float v = r.par.fpet(cc - 1);
  if (!(v <= 0.0f)) return;
  Io& io = r.io;
  io.say(kConsole, {"", "WARNING"});
  io.print(kConsole, {"Value for fpet for water class =", v});
  io.say(kConsole, {"This value is multiplied by the pet for water",
                    "so for this value there will be no evaporation", "from water bodies",
                    "Reasonable values are 0.5-1.0", "Please change the par file accordingly", ""});
}

// The console records call the value pwp, while the one tested and replaced is ffcap.
void raise_ffcap(ParReader& r) {
  for (int i = 1; i <= class_count(r); ++i) {
    float& v = r.par.ffcap(i);
    if (!(v <= 0.0f)) continue;
    r.io.print(kConsole, {"pwp(", i, ") Permanent Wilting Point set too low."});
    r.io.print(kConsole, {"pwp(", i, ")  Must be > 0.0"});
    r.io.print(kConsole, {"pwp(", i, ") set to 0.01"});
    r.io.print(kConsole, {});
    // v is a reference into the parameter store, so this assignment is what later steps see.
    v = 0.01f;
  }
}

void check_spore(ParReader& r) {
  for (int i = 1; i <= class_count(r); ++i) {
    const float v = r.par.spore(i);
    if (!(v <= 0.0f)) continue;
    r.io.print(kConsole, {"spore(", i, ")=", v});
    r.io.say(kConsole,
             {" This value can not be .le. 0.0", " Please correct the parameter file", ""});
    stop("Program aborted in rdpar at ~1254");
  }
}

void cap_sublim_factor(ParReader& r) {
  ParStore& p = r.par;
  if (p.sublimation_mode != SublimationMode::factor) return;
  // Optimiser runs get the same cap, but without the console warning.
  const bool single_run = p.ddsflg == 0 && p.numa == 0;
  for (int i = 1; i <= class_count(r); ++i) {
    float& v = p.sublim_factor(i);
    // This test decides the message only; the cap is applied separately below. A factor of 0.9 is
    // reported and becomes 0.75, while one that is not a number becomes 0.75 without a message.
    if (v > 0.75f && single_run) {
      r.io.print(kConsole, {"Warning: sublimation factor for class", i});
      r.io.print(kConsole, {"and is given as ", v});
      r.io.print(kConsole, {"is set too high. Sublim reduced to 0.75"});
    }
    if (!(v <= 0.75f)) v = 0.75f;  // a value that is not a number too
  }
}

void raise_intcap_to_a11(ParReader& r) {
  ParStore& p = r.par;
  for (int i = 1; i <= class_count(r); ++i)
    for (int m = 1; m <= 12; ++m)
      if (p.a11 > p.intcap(m, i)) p.intcap(m, i) = p.a11;
}

// Runs after raise_intcap_to_a11, so it matters where a11 is itself below 0.01, or where an entry
// is not a number; the latter ends at 0.01, not at a11.
void raise_intcap(ParReader& r) {
  ParStore& p = r.par;
  for (int i = 1; i <= class_count(r); ++i)
    for (int m = 1; m <= 12; ++m)
      if (!(p.intcap(m, i) > 0.01f)) p.intcap(m, i) = 0.01f;  // a value that is not a number too
}

// Within a class ak2 is tested before ak2fs, and the first value above 1.0 ends the run.
void check_ak2(ParReader& r) {
  // The outer parentheses belong to the raw string literal; the inner pair is part of the format
  // text.
  static const Format& ak2_record = format_of(R"((" AK2(", I5, ") =", E12.3))");
  static const Format& ak2fs_record = format_of(R"((" AK2fs(", I5, ") =", E12.3))");
  const ParStore& p = r.par;
  for (int i = 1; i <= class_count(r); ++i) {
    if (p.ak2(i) > 1.0f) {
      r.io.write(kConsole, ak2_record, {i, p.ak2(i)});
      stop(" Please change value for AK2- must be lt 1");
    }
    if (p.ak2fs(i) > 1.0f) {
      r.io.write(kConsole, ak2fs_record, {i, p.ak2fs(i)});
      stop(" Please change value for AK2fs - must be lt 1");
    }
  }
}

// Reports without changing or stopping anything. The negative values that check_flz_pwr raised to
// 1.0e-31 are positive by now and no longer show up here.
void report_zero_flz(ParReader& r) {
  static const Format& record = format_of(
      R"(("In read_par,flz_o(", I2, ")=", F12.7, " wrong parameter value - change flz(i) to +ve value"))");
  const ParStore& p = r.par;
  // the classes the file states (none without a :RiverClasses line)
  const int n = std::min(clamp_count(p.parnrvr), p.flz.size());
  for (int i = 1; i <= n; ++i)
    if (p.flz(i) <= 0.0f) r.io.write(kConsole, record, {i, p.flz(i)});
}

}  // namespace wpp
