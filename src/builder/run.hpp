#pragma once
// What one run works on: the console and units, the basin store, the grid-header
// record, the answers and the parameter store. The main routine owns it and hands it
// to every step.

#include "builder/answers.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "gridio/grid_header.hpp"
#include "parfile/par_store.hpp"

namespace wpp {

struct Run {
  explicit Run(Io& console_and_units) : io(console_and_units) {}
  Io& io;
  Store st;
  GridHeader hdr;
  Answers ans;
  ParStore par;
};

// The main routine: the road of one run, step by step.
void wpp(Io& io);
// The same road on a run's state that the caller keeps (to look at it afterwards).
void wpp(Run& run);

}  // namespace wpp
