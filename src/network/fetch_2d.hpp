#pragma once

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Wind fetch over lakes and reservoirs: for every element on a reach, the open-water
// distance in cell widths toward each of the eight directions, as `ftch` (planes
// 1..8 = NE, E, SE, S, SW, W, NW, N).
void fetch_2d(Io& io, Store& st);

}  // namespace wpp
