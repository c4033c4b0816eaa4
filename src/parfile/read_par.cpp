#include "parfile/read_par.hpp"

#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

void read_par(Io& io, Store& st, ParStore& par, int unit, int slot) {
  create_par_store(io, par, st.rivtype, st.nrvr);
  ParReader r(io, st, par, unit, slot);
  open_par_file(r);
  buffer_par_file(r);
  warn_about_markers(r);
  store_header_comments(r);
  read_global_section(r);
  read_routing_section(r);
  read_hydrological_section(r);
  read_snow_section(r);
  read_interception_table(r);
  adjust_interception(r);
  read_evaporation_table(r);
  read_optimiser_switches(r);
  read_api_limits(r);
  read_hydrological_limits(r);
  read_global_snow_limits(r);
  read_snow_limits(r);
  read_routing_limits(r);
  read_global_limits(r);
}

}  // namespace wpp
