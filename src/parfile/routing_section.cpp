// The routing section: the file's river-class count, the river-class names and one
// value per river class for each channel and lower-zone parameter.

#include <span>
#include <utility>
#include <vector>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {
namespace {

// Ends the run when the file's river-class count differs from the basin's, after writing both
// numbers to the console and the side log. The per-river-class arrays are sized from the basin's
// count.
void stop_on_count_mismatch(ParReader& r) {
  const int nrvr = r.st.channel.nrvr;
  const int parnrvr = r.par.parnrvr;
  if (parnrvr == nrvr) return;
  Io& io = r.io;
  io.say(kConsole,
         {"", "No of river classes in the par file does not match", "the number in the shd file"});
  io.print(kConsole, {"shd file number =", nrvr});
  io.print(kConsole, {"par file number =", parnrvr});
  io.print(kConsole, {});
  io.say(kUnitSideLog, {"Error: No of river classes in the par file does not match",
                        "Error: the number in the shd file"});
  io.print(kUnitSideLog, {"Error: shd file number =", nrvr});
  io.print(kUnitSideLog, {"Error: par file number =", parnrvr});
  io.print(kUnitSideLog, {"Error: program aborted in read_par_parser @ 598"});
  stop("Fatal error: program aborted in read_par_parser @ 599");
}

}  // namespace

void read_routing_section(ParReader& r) {
  ParStore& p = r.par;
  // The same clamp as in create_par_store, so the list matches the arrays created there.
  const int nrvr = r.st.channel.nrvr < 1 ? 0 : r.st.channel.nrvr;
  // the names are read into a list of their own and go to rivtype after each line
  std::vector<Text> names;
  names.reserve(static_cast<std::size_t>(nrvr));
  // Starts from the present names, so an entry that reading leaves alone goes back into rivtype
  // unchanged.
  for (int k = 1; k <= nrvr; ++k)
    names.push_back(std::as_const(r.st.channel.rivtype)[static_cast<std::size_t>(k)]);
  // The first two places are fixed: the callback below knows :RiverClasses as key 0 and
  // :RiverClassName as key 1. The name key holds a span over names, so that list must not grow
  // from here on.
  const ParKey keys[] = {
      {":RiverClasses", p.parnrvr, false},
      {":RiverClassName", std::span<Text>(names)},
      {":flz", p.flz.all()},
      {":pwr", p.pwr.all()},
      {":r1n", p.r1n.all()},
      {":r2n", p.r2n.all()},
      {":mndr", p.mndr.all()},
      {":aa2", p.aa2.all()},
      {":aa3", p.aa3.all()},
      {":aa4", p.aa4.all()},
      {":theta", p.theta.all()},
      {":widep", p.widep.all()},
      {":kcond", p.kcond.all()},
      {":pool", p.pool.all()},
      {":rlake", p.rlake.all()},
      {":fpFactor", p.fpFactor.all()},
  };
  // The count is compared as soon as its own line has been handled, not at the end of the section.
  read_section_body(r, kRoutingSection, keys, [&](int k, int, int) {
    if (k == 0) stop_on_count_mismatch(r);
    // The list starts at 0 and rivtype at 1: names[0] goes to rivtype[1], and index 0 is not
    // touched.
    if (k == 1)
      for (int i = 1; i <= nrvr; ++i)
        r.st.channel.rivtype[static_cast<std::size_t>(i)] =
            names[static_cast<std::size_t>(i - 1)].view();
  });
  check_section(r, {"read error in :RoutingParameters"},
                {"Error: read error in :RoutingParameters",
                 "Error: program aborted in read_par_parser @ 636"},
                "Program aborted in read_par_parser @ 637");
}

}  // namespace wpp
