// The limit sections: for each parameter p the triplet p-dlt, p-low and p-hgh (step,
// lower and upper limit) that the suite's calibration uses. Per land-cover class, per
// river class, or one value each; the keywords come from the tables of limit_tables.hpp.

#include "common/io.hpp"
#include "common/stop.hpp"
#include "parfile/limit_keys.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

// The two added keywords share the stores of ":ak2fsdlt" and ":ak2fshgh", so whichever spelling
// stands later in the section overwrites the value of the earlier one. When the body holds no
// recognised line, the check tests the status that the API limits left behind.
void read_hydrological_limits(ParReader& r) {
  LimitSection<Vec<float>, kHydrologicalLimits>& limits = r.par.hydrological_limits;
  LimitKeys keys(limits);
  // older names of the ak2fs limits
  keys.add(":ak2scdlt", limits["ak2fsdlt"]);
  keys.add(":ak2schgh", limits["ak2fshgh"]);
  read_section_body(r, kHydroLimitsSection, keys.keys());
  check_section(r, {"error in HydrologicalParLimits", ""},
                {"Error: read error in HydrologicalParLimits",
                 "Error: program aborted in read_par_parser @ 1100"},
                "Program aborted in read_par_parser @ 1101");
}

void read_global_snow_limits(ParReader& r) {
  LimitKeys keys(r.par.global_snow_limits);
  read_section_body(r, kGlobalSnowLimitsSection, keys.keys());
  check_section(r, {"error in GlobalSnowParLinmits"},
                {"Error: read error in GlobalSnowParLinmits",
                 "Error: program aborted in read_par_parser @ 1137"},
                "Program aborted in read_par_parser @ 1138");
}

// Must run after the snow section, since sublimation_mode decides whether bounds are converted.
// The conversion follows the check, so a failed status stops the run before anything is scaled,
// and it works in place, so it must run once per read.
void read_snow_limits(ParReader& r) {
  ParStore& p = r.par;
  LimitKeys keys(p.snow_limits);
  read_section_body(r, kSnowLimitsSection, keys.keys());
  check_section(r, {"error in error in SnowParLimits"},
                {"Error: read error in error in SnowParLimits",
                 "Error: program aborted in read_par_parser @ 1173"},
                "Program aborted in read_par_parser @ 1173");
  // with rates per hour the bounds are per hour too; the step is left as given
  if (p.sublimation_mode != SublimationMode::rate) return;
  // Triplet k belongs to table row k, so the row's flag picks the stores; here only the sub row
  // carries it. That row has no preset, so a bound the file leaves out stays 0 after scaling.
  for (std::size_t k = 0; k < kSnowLimits.size(); ++k) {
    if (!kSnowLimits[k].per_hour_bounds) continue;
    for (float& v : p.snow_limits.triplets[k].low.all()) v *= kPerHour;
    for (float& v : p.snow_limits.triplets[k].hgh.all()) v *= kPerHour;
  }
}

void read_routing_limits(ParReader& r) {
  LimitKeys keys(r.par.routing_limits);
  read_section_body(r, kRoutingLimitsSection, keys.keys());
  check_section(r, {"error in error in RoutingParLimits"},
                {"Error: read error in error in RoutingParLimits",
                 "Error: program aborted in read_par_parser @ 1228"},
                "Program aborted in read_par_parser @ 1229");
}

void read_global_limits(ParReader& r) {
  ParStore& p = r.par;
  Io& io = r.io;
  if (r.marker[kGlobalLimitsStart] == 0) {
    for (LimitTriplet<float>& t : p.global_limits.triplets) t.dlt = -1.0f;
    io.say(kConsole, {"WARNING:", "New section of GlobalParLimits not found", "in the par file.",
                      "rlapsedlt,tlapsedlt,rainsnowtempdlt,radinfldlt & smoothdist",
                      "set - -1.0  <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<", ""});
    return;
  }
  LimitKeys keys(p.global_limits);
  read_section_body(r, kGlobalLimitsSection, keys.keys());
  check_section(r, {"read error in GlobalParLimits"},
                {"Error: read error in error in GlobalParLimits",
                 "Error: program aborted in read_par_parser @ 1258"},
                "Program aborted in read_par_parser @ 1259");

  // Compares the parameters themselves, not their limits: with radiusinflce 300, a smoothdist of
  // 150 passes and 151 warns.
  if (p.smoothdist > p.radiusinflce / 2.0f) {
    io.say(kConsole,
           {"", "WARNING: smoothing dist > radius of influence/2",
            "Likely will lead to problems in PCPGRD.exe", "and TGD.exe",
            "with no data written to file & program hanging", "Program continues with ddsflg = 1"});
    // ddsflg comes from the optimiser section, which is parsed earlier. Only 0 waits for the
    // console; other values go on after the warning.
    if (p.ddsflg == 0) {
      io.print(kConsole, {"Pls fix par file (Ctrl C) or hit enter to continue"});
      enter_wait(io, "paused, type [enter] to abort");
    }
  }
}

}  // namespace wpp
