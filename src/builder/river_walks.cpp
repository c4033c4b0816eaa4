#include "builder/river_walks.hpp"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

namespace wpp {

namespace {

std::size_t at(int n) { return static_cast<std::size_t>(n - 1); }

// A chainage truncated to whole metres; far beyond any basin saturates.
std::int64_t whole_metres(float c) {
  if (c >= 9.0e18f) return std::numeric_limits<std::int64_t>::max();
  if (!(c > -9.0e18f)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(c);
}

}  // namespace

std::vector<std::int32_t> old_numbers(std::span<const std::int32_t> newnum, int na_new) {
  std::vector<std::int32_t> old(static_cast<std::size_t>(std::max(na_new, 0)), 0);
  for (std::size_t k = 0; k < newnum.size(); ++k) {
    const std::int32_t m = newnum[k];
    if (m >= 1 && m <= na_new) old[at(m)] = static_cast<std::int32_t>(k + 1);
  }
  return old;
}

std::int32_t old_number(std::span<const std::int32_t> old, std::int32_t d) {
  if (d == 0) return 0;
  // the magnitude of the most negative INTEGER is no element either
  const std::int64_t m = std::llabs(static_cast<std::int64_t>(d));
  if (m > static_cast<std::int64_t>(old.size())) return kNoElement;
  const std::int32_t n = old[static_cast<std::size_t>(m - 1)];
  return n >= 1 ? n : kNoElement;
}

ElementLinks element_links(const Network& net, std::span<const std::int32_t> old) {
  ElementLinks links;
  links.na = std::max(net.na, 0);
  links.naa = std::clamp(net.naa, 0, links.na);
  links.down.resize(static_cast<std::size_t>(links.na));
  links.ranked.resize(static_cast<std::size_t>(links.na));
  for (int n = 1; n <= links.na; ++n) {
    const int i = net.row(n), j = net.col(n);
    const std::int32_t d = old_number(old, net.next(i, j));
    links.down[at(n)] = d;
    links.ranked[at(n)] = net.rank(i, j) >= 1;
    if (d != 0 && d <= n) links.ordered = false;
  }
  return links;
}

std::vector<std::int32_t> outlets_inside_network(const Store& st) {
  std::vector<std::int32_t> found;
  for (int n = 1; n <= st.network.naa; ++n) {
    const int i = st.network.row(n), j = st.network.col(n);
    if (st.grids.frac_2d(i, j) == 0.0f && st.network.next(i, j) >= 1) found.push_back(n);
  }
  return found;
}

std::vector<ReachEnd> reach_ends(const Store& st, std::span<const std::int32_t> old) {
  // One pass from naa down collects the ends of every reach; a stable sort by reach
  // keeps that order within each reach.
  std::vector<ReachEnd> ends;
  for (int n = st.network.naa; n >= 1; --n) {
    const int i = st.network.row(n), j = st.network.col(n);
    const std::int32_t r = st.grids.ireach(i, j);
    if (r < 1) continue;
    const std::int32_t d = st.network.next(i, j);
    if (d < 1) continue;
    const std::int32_t m = old_number(old, d);
    // a receiver that is no element cannot be inside the reach
    if (m >= 1 && st.grids.ireach(st.network.row(m), st.network.col(m)) == r) continue;
    ends.push_back({n, r});
  }
  std::stable_sort(ends.begin(), ends.end(),
                   [](const ReachEnd& a, const ReachEnd& b) { return a.reach < b.reach; });
  return ends;
}

int compute_chainage(const ElementLinks& links, std::span<const std::int32_t> newnext,
                     std::span<const std::int32_t> old, float al, std::span<float> chainage) {
  assert(newnext.size() >= static_cast<std::size_t>(links.na));
  assert(chainage.size() >= static_cast<std::size_t>(links.na));
  int far = 0;
  std::int64_t farthest = 0;  // whole metres of the farthest element so far
  // receivers carry higher numbers, so each one is done before the elements draining into it
  for (int n = links.naa; n >= 1; --n) {
    if (!links.ranked[at(n)]) continue;
    const std::int32_t m = old_number(old, newnext[at(n)]);
    if (m >= 1) chainage[at(n)] = al + chainage[at(m)];
    const float c = chainage[at(n)];
    if (c > static_cast<float>(farthest)) {
      far = n;
      farthest = whole_metres(c);
    }
  }
  return far;
}

RiverPath mark_main_river(const ElementLinks& links, int far, std::span<std::int32_t> river_no) {
  RiverPath path;
  if (far < 1 || far > links.naa) return path;
  int e = far;
  for (;;) {
    river_no[at(e)] = 1;
    path.elements.push_back(e);
    const std::int32_t d = links.down[at(e)];
    if (d < 1 || d > links.naa) break;  // no receiver, or it is not a basin element
    if (static_cast<int>(path.elements.size()) >= links.na) {
      path.loops = true;
      break;
    }
    e = d;
  }
  return path;
}

namespace {

// Where the way down from m fails: an element without receiver, or one whose next
// names no element, met before any element on a river; or a way that never ends.
BranchSearch failed_way(const ElementLinks& links, std::span<const std::int32_t> river_no, int m) {
  BranchSearch result;
  int e = m;
  for (int passed = 0;; ++passed) {
    const std::int32_t d = links.down[at(e)];
    if (d == 0) {
      result.dead_end = e;
      return result;
    }
    if (d == kNoElement) {
      result.bad_receiver = e;
      return result;
    }
    if (river_no[at(d)] != 0 || passed > links.na) break;
    e = d;
  }
  result.loop_start = m;
  return result;
}

constexpr std::int32_t kFails = -1;

// steps[e] for every element off the rivers: the elements stepped over from e down to
// the first element on a river, or kFails. Receivers carry higher numbers, so one
// pass from the last element down finds each from its receiver's.
void steps_in_order(const ElementLinks& links, std::span<const std::int32_t> river_no,
                    std::vector<std::int32_t>& steps) {
  for (int e = links.na; e >= 1; --e) {
    if (river_no[at(e)] != 0) {
      steps[at(e)] = 0;
      continue;
    }
    const std::int32_t d = links.down[at(e)];
    if (d < 1)
      steps[at(e)] = kFails;
    else if (river_no[at(d)] != 0)
      steps[at(e)] = 1;
    else
      steps[at(e)] = steps[at(d)] == kFails ? kFails : steps[at(d)] + 1;
  }
}

// The same for any numbering: each way down is followed once, as far as an element
// whose count is known, and the counts are kept for every element on it.
void steps_in_any_order(const ElementLinks& links, std::span<const std::int32_t> river_no,
                        std::vector<std::int32_t>& steps) {
  constexpr std::int32_t kUnknown = 0;
  std::fill(steps.begin(), steps.end(), kUnknown);
  std::vector<std::int32_t> way;
  for (int m = 1; m <= links.na; ++m) {
    if (river_no[at(m)] != 0 || steps[at(m)] != kUnknown) continue;
    way.clear();
    int e = m;
    std::int32_t below = 0;
    for (;;) {
      if (steps[at(e)] != kUnknown) {
        below = steps[at(e)];
        break;
      }
      way.push_back(e);
      const std::int32_t d = links.down[at(e)];
      if (d < 1 || static_cast<int>(way.size()) > links.na) {
        below = kFails;
        break;
      }
      if (river_no[at(d)] != 0) break;
      e = d;
    }
    for (auto w = way.rbegin(); w != way.rend(); ++w)
      steps[at(*w)] = below == kFails ? kFails : ++below;
  }
}

}  // namespace

BranchSearch longest_branch(const ElementLinks& links, std::span<const std::int32_t> river_no,
                            float al, std::vector<std::int32_t>& steps) {
  steps.resize(static_cast<std::size_t>(links.na));
  if (links.ordered)
    steps_in_order(links, river_no, steps);
  else
    steps_in_any_order(links, river_no, steps);

  // The length of a way down is al in whole metres per element on it, the start
  // included: for al of 1 or more it orders the starts as their element counts do,
  // and below 1 every length is 0 and no start wins.
  const bool counts = al >= 1.0f;
  BranchSearch result;
  std::int64_t best = 0;
  for (int m = 1; m <= links.naa; ++m) {
    if (!links.ranked[at(m)]) continue;  // dropped by the extraction
    std::int64_t elements = 1;           // a start on a river
    if (river_no[at(m)] == 0) {
      if (steps[at(m)] == kFails) return failed_way(links, river_no, m);
      elements += steps[at(m)];
    }
    if (counts && elements > best) {
      best = elements;
      result.start = m;
    }
  }
  return result;
}

RiverPath mark_branch(const ElementLinks& links, int start, int k,
                      std::span<std::int32_t> river_no) {
  RiverPath path;
  if (start < 1 || start > links.na || river_no[at(start)] != 0) return path;
  int e = start;
  do {
    river_no[at(e)] = k;
    path.elements.push_back(e);
    const std::int32_t d = links.down[at(e)];
    if (d < 1) break;  // the search has ruled this out for a winning start
    if (static_cast<int>(path.elements.size()) >= links.na) {
      path.loops = true;
      break;
    }
    e = d;
  } while (river_no[at(e)] == 0);
  return path;
}

}  // namespace wpp
