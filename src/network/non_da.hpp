#pragma once

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Reads nca.r2s, when present, and resamples its pixels onto the basin grid as the
// non-contributing share of each cell (`nca`); writes nca.xyz.
void non_da(Io& io, Store& st);

}  // namespace wpp
