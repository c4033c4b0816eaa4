// Checks of single global parameters: warnings, corrections for optimiser runs,
// defaults for values out of range, and floors. None of them stops the run.

#include <span>

#include "common/format.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {

// Only warns: a7 keeps its value and the run goes on with it. Both bounds are accepted, so 0.5 and
// 0.99 pass silently while 0.49 is reported. The same warning goes to the console and, line by
// line, to the optimiser's warning unit.
void check_a7(ParReader& r) {
  const float a7 = r.par.a7;
  if (!(a7 < 0.5f || a7 > 0.99f)) return;
  r.io.say(kConsole, {" Value for weighting factor - old vs. new sca value",
                      " a7 not between 0.5-0.99in the par file"});
  static const Format& text = format_of("(A)");
  for (const char* line :
       {"WARNING - in rdpar", "WARNING -Value for weighting factor - old vs. new sca value",
        "WARNING -a7 not between 0.5-0.99in the par file"})
    r.io.write(kUnitOptimiserWarnings, text, {line});
}

void correct_a3_a4(ParReader& r) {
  ParStore& p = r.par;
  if (p.ddsflg != 1) return;
  if (p.a3 < 0.0f) {
    r.io.say(kConsole, {"a3 < 0   Must be = or > 0 to use DDS", "Please correct the par file"});
    p.a3 = 0.05f;
    r.io.say(kConsole, {"a3=0.05 assumed", ""});
  }
  if (p.a4 < 0.0f) {
    r.io.say(kConsole, {"a4 < 0   Must be = or > 0 to use DDS", "Please correct the par file"});
    p.a4 = 0.03f;
    r.io.print(kConsole, {});
  }
}

// The two parameters are tested independently, and a value exactly on a bound is kept. With a9 = 6
// and a10 = 2, a9 becomes 0.333, a10 stays 2 and default_assumed is set.
void default_a9_a10(ParReader& r) {
  ParStore& p = r.par;
  Io& io = r.io;
  bool default_assumed = false;
  // the lower bound is 0.3 although the messages say 0.333
  if (p.a9 > 5.0f || p.a9 < 0.3f) {
    io.say(kConsole,
           {"", " a9 (heat deficit / swe ratio outside range 0.333 - 5.0", " a9 = .333 assumed",
            " If this default value is unsuitable, please",
            " edit the wshd.par file and enter proper value", " between 0.333 and 5.0", ""});
    p.a9 = 0.333f;
    default_assumed = true;
  }
  debug_record(r, "in rdpar @ 637");
  if (p.a10 > 3.0f || p.a10 < 0.5f) {
    io.say(kConsole,
           {"", " a10 uz discharge exponent outside range 0.5 - 3.0", " a10 = 1.0 assumed",
            " If this default value is unsuitable, please",
            " edit the wshd.par file and enter proper value", " between 0.5 and 3.0", ""});
    p.a10 = 1.0f;
    default_assumed = true;
  }
  // One shared flag gives a single pause at the end, even when both values were replaced; a run
  // with both in range is not held up.
  if (default_assumed) {
    io.say(kConsole, {"", " To continue with the default value(s) hit enter",
                      " To prevent this message from reoccurring, please enter",
                      " values for a9 and/or a10 in the parameter .par file", ""});
    enter_wait(io, "paused, type [enter] to continue");
  }
  debug_record(r, "in rdpar @ 660");
}

// A limit of exactly 0 counts as not set, and one such limit is enough to switch the adjustment
// off: fmadjust = 0.5 with fmalow = 0 and fmahigh = 2 gives fmadjust = 0. A zero or negative
// fmadjust returns at once, without a message or a pause.
void reset_fmadjust(ParReader& r) {
  ParStore& p = r.par;
  if (!(p.fmadjust > 0.0f && (p.fmalow == 0.0f || p.fmahigh == 0.0f))) return;
  Io& io = r.io;
  // Printed before the reset, so that the console shows the value that is about to be discarded.
  io.print(kConsole, {"fmadjust,fmalow,fmahigh/", p.fmadjust, p.fmalow, p.fmahigh});
  io.say(kConsole, {"fmadjust is set to 0.0", " because there are no limits set in wshd.par"});
  p.fmadjust = 0.0f;
  io.prompt(" hit enter to continue");
  // The target list is empty: the read waits for a console line but stores nothing from it.
  io.read(kConsole, std::span<const Target>(), nullptr,
          "the console line that continues after a pause");
}

// Zero and negative values are raised as well, so tempa3 = -1 becomes 0.0001. The change is made
// without a message.
void floor_tempa3(ParReader& r) {
  if (r.par.tempa3 < 0.0001f) r.par.tempa3 = 0.0001f;
}

}  // namespace wpp
