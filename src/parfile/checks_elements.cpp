// The end of reading: the file is closed, the lake retardation is kept away from
// values that make the routing unstable, and each element inside the basin receives
// the channel parameters of its river class.

#include <algorithm>
#include <cmath>
#include <string>

#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

constexpr float kRlakeFloor = 1.0e-08f;
constexpr float kRlakeUnstable = 0.1f;  // values from the floor up to this one are lowered
// A channel area intercept at most this small marks a class without a channel section
// of its own: its bank porosity and conductivity are stored negative.
constexpr float kNoChannelAa2 = 1.0e-07f;

int clamp_count(int n) { return n < 1 ? 0 : n; }

}  // namespace

void close_par_file(ParReader& r) {
  r.io.close(r.unit);
  if (r.st.switches.iopt < 1) return;
  r.io.print(kConsole, {"Closed unit=", r.unit});
  r.io.print(kConsole, {r.st.files.fln_slot(r.slot).first(50), "read"});
}

void floor_rlake(ParReader& r) {
  Io& io = r.io;
  ParStore& p = r.par;
  for (int i = 1; i <= clamp_count(r.st.channel.nrvr); ++i) {
    float& v = p.rlake(i);
    if (!(v > kRlakeFloor && v < kRlakeUnstable)) continue;
    io.print(kUnitSideLog, {"Error: rlake for basin # ", i, "=", v, " >1.0E-08 "});
    io.print(kUnitSideLog, {"Error: rlake lowered to 1.0E-08 to avoid instability"});
    io.print(kConsole, {"Error: rlake for basin # ", i, "=", v, " >1.0E-08 "});
    v = kRlakeFloor;
    io.print(kConsole, {"Please change the par file to avoid this message"});
  }
}

void floor_rlakehgh(ParReader& r) {
  Io& io = r.io;
  ParStore& p = r.par;
  for (int i = 1; i <= clamp_count(r.st.channel.nrvr); ++i) {
    float& v = p.routing_limits["rlakehgh"](i);
    if (!(v > kRlakeFloor)) continue;
    io.print(kConsole, {"Error:"});
    io.print(kConsole, {"rlakehgh for basin # ", i, " =", v, " >1.0E-08 "});
    io.say(kConsole,
           {"rlakehgh lowered to 1.0E-08 to avoid instability", "Please change the par file to ",
            "switch to pond routing and avoid this message"});
    v = kRlakeFloor;
  }
}

ElementsWithoutClass place_river_parameters(const ParStore& p, Store& st) {
  ElementsWithoutClass without;
  const int nrvr = clamp_count(std::min(st.channel.nrvr, p.flz.size()));
  // the element vectors have na entries; naa never exceeds na in a run
  const int last = std::min({st.network.naa, st.channel.flz_g.size(), st.channel.iak.size()});
  for (int n = 1; n <= last; ++n) {
    const int k = st.channel.iak(n);
    if (k < 1 || k > nrvr) {
      for (Vec<float>* g :
           {&st.channel.flz_g, &st.channel.pwr_g, &st.channel.r1n_g, &st.channel.r2n_g,
            &st.channel.mndr_g, &st.channel.aa2_g, &st.channel.aa3_g, &st.channel.aa4_g,
            &st.channel.widep_g, &st.channel.theta_g, &st.channel.kcond_g})
        (*g)(n) = 0.0f;
      if (without.count++ == 0) {
        without.first = n;
        without.first_class = k;
      }
      continue;
    }
    st.channel.flz_g(n) = p.flz(k);
    st.channel.pwr_g(n) = p.pwr(k);
    st.channel.r1n_g(n) = p.r1n(k);
    st.channel.r2n_g(n) = p.r2n(k);
    st.channel.mndr_g(n) = p.mndr(k);
    st.channel.aa2_g(n) = p.aa2(k);
    st.channel.aa3_g(n) = p.aa3(k);
    st.channel.aa4_g(n) = p.aa4(k);
    st.channel.widep_g(n) = p.widep(k);
    st.channel.theta_g(n) = p.theta(k);
    st.channel.kcond_g(n) = p.kcond(k);
    if (p.aa2(k) <= kNoChannelAa2) {
      st.channel.theta_g(n) = -std::fabs(p.theta(k));
      st.channel.kcond_g(n) = -std::fabs(p.kcond(k));
    }
  }
  return without;
}

void copy_river_parameters(ParReader& r) {
  const ElementsWithoutClass without = place_river_parameters(r.par, r.st);
  if (without.count == 0) return;
  r.io.print(kUnitSideLog,
             {"Warning: " + std::to_string(without.count) +
              " element(s) with a river class outside 1.." + std::to_string(r.st.channel.nrvr) +
              " (the first: element " + std::to_string(without.first) + ", river class " +
              std::to_string(without.first_class) + ") receive channel parameters of 0"});
}

}  // namespace wpp
