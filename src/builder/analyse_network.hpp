#pragma once

#include "builder/run.hpp"

namespace wpp {

// The network step of the run: ranks the cells and accumulates drainage areas, links
// every element to its receiving element, then turns the chosen outlets into the
// elements that receive their flow.
void analyse_network(Run& run);

// Replaces each chosen outlet in lastgrid by its receiving element (the next value at
// its cell) and lists the revision in the info file; with no outlet chosen the last
// element na becomes the one outlet. An outlet number that is no element, or an
// outlet whose cell has no receiving element inside the map, stops the run.
void revise_outlets(Io& io, Store& st);

}  // namespace wpp
