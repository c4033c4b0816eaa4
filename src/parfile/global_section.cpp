// The global section: one value per keyword. Only the debug level is read with a
// status; any other unreadable value ends the run at once.

#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

void read_global_section(ParReader& r) {
  ParStore& p = r.par;
  // ":a1," to ":a9," carry their comma so that they do not take the ":a10" to ":a12" lines
  const ParKey keys[] = {
      {":iopt", r.st.switches.iopt, true},
      {":itype", p.itype, false},
      {":itrace", p.itrace, false},
      {":a1,", p.a1, false},
      {":a2,", p.a2, false},
      {":a3,", p.a3, false},
      {":a4,", p.a4, false},
      {":a5,", p.a5, false},
      {":a6,", p.a6, false},
      {":a7,", p.a7, false},
      {":a8,", p.a8, false},
      {":a9,", p.a9, false},
      {":a10", p.a10, false},
      {":a11", p.a11, false},
      {":a12", p.a12, false},
      {":fmadjust", p.fmadjust, false},
      {":fmalow", p.fmalow, false},
      {":fmahigh", p.fmahigh, false},
      {":gladjust", p.gladjust, false},
      {":rlapse", p.rlapse, false},
      {":tlapse", p.tlapse, false},
      {":elvref", p.elvref, false},
      {":rainsnowtemp", p.rainsnowtemp, false},
      {":radiusinflce", p.radiusinflce, false},
      {":smoothdist", p.smoothdist, false},
      {":flgevp2", p.flgevp2, false},
      {":albe", p.albe, false},
      {":tempa2", p.tempa2, false},
      {":tempa3", p.tempa3, false},
      {":tton", p.tton, false},
      {":lat", p.lat, false},
      {":chnl(1)", p.chnl(1), false},
      {":chnl(2)", p.chnl(2), false},
      {":chnl(3)", p.chnl(3), false},
      {":chnl(4)", p.chnl(4), false},
      {":chnl(5)", p.chnl(5), false},
  };
  read_section_body(r, kGlobalSection, keys);
  check_section(r, {"error in :GlobalParameters"},
                {"Error: in :GlobalParameters", "Error: program aborted in read_par_parser @ 572"},
                "Program aborted in read_par_parser @ 322");
}

}  // namespace wpp
