#pragma once
// The reader of the suite's parameter file.

namespace wpp {

class Io;
struct Store;
struct ParStore;

// Reads the parameter file named in slot `slot` of the file-name table on `unit`
// (a run reads slot kSlotParameterFile on kUnitParameters)
// into the parameter store, which it creates first for `par.classcount` land-cover
// classes and `st.channel.nrvr` river classes. Sets the debug level
// `st.switches.iopt` from the file, places the river-class parameters on the elements
// 1..naa (flz_g ... kcond_g), then
// checks and corrects the values read. Ends the run with a stop on a file it cannot
// use or a value the model cannot run with.
void read_par(Io& io, Store& st, ParStore& par, int unit, int slot);

}  // namespace wpp
