// The land-cover section: the file's class count, the class names and one value per
// land-cover class for each storage, infiltration, roughness and evaporation parameter.

#include <span>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {
namespace {

// Called while the section is still being read, from the callback in read_hydrological_section.
// Equal counts return silently; otherwise both numbers are reported and the run ends, because the
// per-class stores are laid out for classcount and not for the count in the parameter file.
void stop_on_class_mismatch(ParReader& r) {
  const ParStore& p = r.par;
  if (p.parclasscount == p.classcount) return;
  Io& io = r.io;
  io.say(kConsole, {"WARNING:", "no of land cover classes in this par file"});
  io.print(kConsole, {"classcount parfile=", p.parclasscount});
  io.say(kConsole, {"does not match", "the number in the shd file"});
  io.print(kConsole, {"classcount shd file=", p.classcount});
  io.say(kConsole, {"please check", ""});
  // The report is repeated in the side log, with "Error:" on each line, and has to be written
  // before stop ends the run.
  io.print(kUnitSideLog, {"Error: no of land cover classes in this par file"});
  io.print(kUnitSideLog, {"Error: classcount parfile=", p.parclasscount});
  io.say(kUnitSideLog, {"Error: does not match", "Error: the number in the shd file"});
  io.print(kUnitSideLog, {"Error: classcount shd file=", p.classcount});
  io.say(kUnitSideLog, {"Error: please check", "Error: program aborted in read_par_parser @ 661"});
  stop("progran aborted in read_par_parser @ 662");  // the spelling of earlier versions
}

}  // namespace

// Each per-class keyword reads straight into its store, so a value is in place as soon as its line
// has been read. The section's outcome is checked once, after the body.
void read_hydrological_section(ParReader& r) {
  ParStore& p = r.par;
  // A zero or negative count becomes 0, which keeps the conversion to size_t below from turning it
  // into a huge length.
  const int classcount = p.classcount < 1 ? 0 : p.classcount;
  // Class names are numbered from 1, so the span skips slot 0: with classcount = 6 it covers slots
  // 1 to 6, and parclassname must hold at least 7 entries.
  const std::span<Text> names(p.parclassname.data() + 1, static_cast<std::size_t>(classcount));
  // the commas of ":ds,", ":ak,", ":ak2," and ":r3," keep them from the longer keywords
  const ParKey keys[] = {
      {":LandCoverClasses", p.parclasscount},
      {":ClassName", names},
      {":ds,", p.ds.all()},
      {":dsfs", p.dsfs.all()},
      {":rec", p.rec.all()},
      {":ak,", p.ak.all()},
      {":akfs", p.akfs.all()},
      {":retn", p.retn.all()},
      {":ak2,", p.ak2.all()},
      {":ak2fs", p.ak2fs.all()},
      {":r3,", p.r3.all()},
      {":r3fs", p.r3fs.all()},
      {":r4", p.r4.all()},
      {":fpet", p.fpet.all()},
      {":ftall", p.ftall.all()},
      {":flint", p.flint.all()},
      {":fcap", p.fcap.all()},
      {":ffcap", p.ffcap.all()},
      {":spore", p.spore.all()},
      {":fratio", p.fratio.all()},
  };
  // k is the position in keys, and 0 is :LandCoverClasses. That entry must stay first, or the
  // class counts would be compared after some other keyword.
  read_section_body(r, kHydroSection, keys, [&](int k, int, int) {
    if (k == 0) stop_on_class_mismatch(r);
  });
  check_section(r, {"read error in :HydrologicalParameters", ""},
                {"Error: read error in :HydrologicalParameters",
                 "Error: program aborted in read_par_parser @ 711"},
                "Program aborted in read_par_parser @ 711");
}

}  // namespace wpp
