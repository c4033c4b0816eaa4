#pragma once

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Links every element 1..naa to the element its drainage direction points at (next),
// with channel length and slope; counts each element that does not drain to a later
// element as a drain error in nerr, reports it on the drain-error stream and repairs
// it to drain into the following element with a negative slope as a mark. Writes
// each element with its receiving element to the element-pair stream, and the
// points of the network to next.xyz (every cell) and rank_n2.xyz (elements 1..naa).
void link_next(Io& io, Store& st, float& min_allowed_slope, int& nerr);

// The two point files alone (part of link_next).
void write_network_points(Io& io, const Store& st);

}  // namespace wpp
