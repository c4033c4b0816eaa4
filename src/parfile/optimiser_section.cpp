// The optimiser switches and the API limits (the limit triplet of a5): one value per
// keyword.

#include "common/io.hpp"
#include "parfile/limit_keys.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

void read_optimiser_switches(ParReader& r) {
  ParStore& p = r.par;
  const ParKey keys[] = {
      {":numa", p.numa}, {":nper", p.nper},     {":kc", p.kc},
      {":maxn", p.maxn}, {":ddsflg", p.ddsflg}, {":errflg", p.errflg},
  };
  read_section_body(r, kOptSection, keys);
  check_section(r, {"error in :OptimizationSwitches", ""},
                {"Error: red error in :OptimizationSwitches",
                 "Error: program aborted in read_par_parser @ 1007"},
                "Program aborted in read_par_parser @ 1008");
}

void read_api_limits(ParReader& r) {
  LimitKeys keys(r.par.api_limits);
  read_section_body(r, kApiSection, keys.keys());
  // This section has no check of its own: the status of its last recognised line goes
  // on to the land-cover limits, whose check stops the run on it unless that section
  // reads a line of its own. The warning of the failed line names the section.
}

}  // namespace wpp
