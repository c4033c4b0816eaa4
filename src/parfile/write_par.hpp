#pragma once
// The writer of the suite's parameter file: the parameter store, as the reader left it,
// written back in the canonical layout that the reader reads.

namespace wpp {

class Io;
struct Store;
struct ParStore;

// Writes the parameter store on `unit_no` to the file named in slot `fln_no` of the
// file-name table (replacing a file of that name). Slot kSlotNone opens nothing: the
// records go to whatever the unit is connected to, and the unit is closed all the same
// unless it is the console. Slot kSlotParOptimiserOn writes ":ddsflg," as 1, slot
// kSlotParFratioFolded writes it as 0 and folds the interception multiplier fratio
// into the capacities; any other slot writes no ":ddsflg," line.
//
// The store changes in two ways: `itype` takes the value it had before the file was
// read (which the file carries), and the monthly evapotranspiration table is cleared
// (the file carries none), so the store agrees with what a later read of the file gives.
// Stops the run when the file cannot be opened or its first line not written, when the
// slot lies outside the table, and when no parameter file has been read into the store.
void write_par(Io& io, const Store& st, ParStore& par, int unit_no, int fln_no);

}  // namespace wpp
