// The parameter file, read as a run's parameter-file step reads it for the example
// basin (three river classes, six land-cover classes); its waits for Enter find the
// console at its end.

#include "common/units.hpp"
#include "fuzz_support.hpp"
#include "parfile/par_store.hpp"
#include "parfile/read_par.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wpp::fuzz;
  clear_work_dir();
  put_file("basin_par.csv", as_text(data, size));
  Console con;
  wpp::Store st;
  wpp::ParStore par;
  outcome(con, [&](wpp::Io& io) {
    wpp::create_fln(st);
    st.files.fln_slot(wpp::kSlotParameterFile) = "basin_par.csv";
    st.channel.nrvr = 3;
    par.classcount = 6;
    wpp::create_areamelta_class_arrays(par);
    wpp::read_par(io, st, par, wpp::kUnitParameters, wpp::kSlotParameterFile);
  });
  return 0;
}
