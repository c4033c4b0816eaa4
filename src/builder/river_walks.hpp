#pragma once
// The walks along the flow paths at the end of a run: the cells where reaches end,
// the distance of every element from the outlet, and the river profiles (the longest
// flow path first, then the longest remaining side branches).
//
// After a sub-watershed extraction the next grid and newnext carry the new element
// numbers 1..na_new, while row, col, chainage and river_no keep the numbers of the
// whole map. Every walk here follows receivers in the numbers of the whole map,
// through one table from new numbers back to old ones; without an extraction the
// table is the identity. Element n of a span is entry n - 1.

#include <cstdint>
#include <span>
#include <vector>

#include "common/store.hpp"

namespace wpp {

// The whole-map number of each new number 1..na_new (entry k - 1; 0 where no element
// carries k).
std::vector<std::int32_t> old_numbers(std::span<const std::int32_t> newnum, int na_new);

// The whole-map number of the element that a next value or newnext value names: 0
// for 0, kNoElement when it names no element of the table. Negative values name the
// element of their magnitude.
inline constexpr std::int32_t kNoElement = -1;
std::int32_t old_number(std::span<const std::int32_t> old, std::int32_t d);

// The receivers of elements 1..na read once from the next grid.
struct ElementLinks {
  int na = 0, naa = 0;
  std::vector<std::int32_t> down;    // receiver in whole-map numbers, 0 none, or kNoElement
  std::vector<std::uint8_t> ranked;  // 1 when the rank at the element's cell is 1 or more
  // every receiver carries a higher number than its element, as the linking makes it:
  // the walks can then be done in one pass from the last element down
  bool ordered = true;
};
ElementLinks element_links(const Network& net, std::span<const std::int32_t> old);

// Elements 1..naa whose cell is inside the basin share 0 (frac_2d 0.0) while it
// drains into an element: an outlet cell inside the network. Ascending order.
std::vector<std::int32_t> outlets_inside_network(const Store& st);

// The last element of each reach: an element of reach r whose receiver lies outside
// reach r. Ordered by reach, and within a reach from element naa down to 1.
struct ReachEnd {
  std::int32_t element;
  std::int32_t reach;
};
std::vector<ReachEnd> reach_ends(const Store& st, std::span<const std::int32_t> old);

// Distance of every ranked element 1..naa from the outlet, al per step, computed
// from its receiver's (newnext) in one downward pass; every other entry of
// `chainage` is left as it is. Returns the farthest element (0 when none): the last
// one, counting down, whose chainage passes the whole metres of the farthest so far.
int compute_chainage(const ElementLinks& links, std::span<const std::int32_t> newnext,
                     std::span<const std::int32_t> old, float al, std::span<float> chainage);

// A walk that marks elements with a river number.
struct RiverPath {
  std::vector<std::int32_t> elements;  // marked, from upstream down
  bool loops = false;                  // na steps went by without an end
};

// River 1: from `far` downstream while the receiver is a basin element 1..naa.
RiverPath mark_main_river(const ElementLinks& links, int far, std::span<std::int32_t> river_no);

// The search for the start of the next river: among the ranked elements 1..naa, the
// first one with the largest number of elements on its way down to an element that
// already has a river number (an element already on a river counts 1). No start
// when al is below 1 (every length is then 0).
struct BranchSearch {
  int start = 0;         // the winner, 0 when none
  int dead_end = 0;      // an element without receiver met before any river: no start
  int bad_receiver = 0;  // an element whose next names no element
  int loop_start = 0;    // a start whose way down passes na elements
};
// `steps` is work space of na entries, reused from river to river.
BranchSearch longest_branch(const ElementLinks& links, std::span<const std::int32_t> river_no,
                            float al, std::vector<std::int32_t>& steps);

// Marks river k from `start` down to the element before the first one that already
// has a river number. Nothing when the start is already on a river.
RiverPath mark_branch(const ElementLinks& links, int start, int k,
                      std::span<std::int32_t> river_no);

}  // namespace wpp
