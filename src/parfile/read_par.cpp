/*
 * Reads a parameter file into the store in one fixed sequence. The store is created first, then a
 * single ParReader carries the unit, the slot and both stores through opening, buffering, the
 * sections and closing. The checks and corrections follow on the values read.
 */
#include "parfile/read_par.hpp"

#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

void read_par(Io& io, Store& st, ParStore& par, int unit, int slot) {
  // Has to come before the sections: read_routing_section, for one, hands out spans over the
  // store's arrays, which must have their size by then.
  create_par_store(io, par, st.channel.rivtype, st.channel.nrvr);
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

  close_par_file(r);
  floor_rlake(r);
  floor_rlakehgh(r);
  copy_river_parameters(r);

  // the validation sequence: a stop ends the run at the first failing check
  check_ak(r);
  // Corrections stand between the checks, so moving a step changes which values the later ones
  // see.
  check_akfs(r);
  check_fratio(r);
  check_fratiohgh(r);
  check_fratiolow(r);
  check_a7(r);
  correct_a3_a4(r);
  default_a9_a10(r);
  check_flz_pwr(r);
  debug_record(r, "in rdpar @ 712");
  check_widep(r);
  normalise_class_names(r);
  check_rec(r);
  check_water_class(r);
  debug_record(r, "param 9");
  reset_fmadjust(r);
  warn_water_fpet(r);
  raise_ffcap(r);
  check_spore(r);
  cap_sublim_factor(r);
  floor_tempa3(r);
  raise_intcap_to_a11(r);
  debug_record(r, "param 10a");
  raise_intcap(r);
  check_ak2(r);
  report_zero_flz(r);
  override_ddsflg(r);
  check_evaporation_method(r);
}

}  // namespace wpp
