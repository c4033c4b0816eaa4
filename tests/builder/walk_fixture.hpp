#pragma once
// Drainage networks built by hand for the end-of-run walks: element n sits in its own
// cell, ten to a row from the south-west corner, with rank n, and drains into the
// element its entry names (0 for none). The numbering is the whole map's unless an
// extraction is laid over it.

#include <cstdint>
#include <vector>

#include "common/store.hpp"
#include "network/basin_fixture.hpp"

namespace wpp::test {

inline constexpr int kWalkWidth = 10;

inline int walk_row(int n) { return 1 + (n - 1) / kWalkWidth; }
inline int walk_col(int n) { return 1 + (n - 1) % kWalkWidth; }

// `next[n - 1]` is the receiver of element n; the first naa elements are the basin
// elements. No extraction: newnum is the identity and newnext the receivers.
inline void walk_network(Store& st, const std::vector<int>& next, int naa) {
  const int na = static_cast<int>(next.size());
  shape_basin(st, std::max(1, (na + kWalkWidth - 1) / kWalkWidth), kWalkWidth);
  st.network.na = na;
  st.network.naa = naa;
  st.network.na_new = na;
  for (int n = 1; n <= na; ++n) {
    const int i = walk_row(n), j = walk_col(n);
    st.network.row(n) = i;
    st.network.col(n) = j;
    st.network.rank(i, j) = n;
    st.network.next(i, j) = next[static_cast<std::size_t>(n - 1)];
    st.network.newnum(n) = n;
    st.network.newnext(n) = n <= naa ? next[static_cast<std::size_t>(n - 1)] : 0;
    st.grids.frac_2d(i, j) = n <= naa ? 1.0e6f : 0.0f;
    st.grids.elv(i, j) = static_cast<float>(1000 - n);
  }
}

// The extraction laid over a network: `kept[n - 1]` says whether element n stays.
// Kept elements are numbered anew in order; the grids carry the new numbers, the
// cells of dropped elements rank 0 and next 0, and a kept element whose receiver was
// dropped, or that is no basin element, drains nowhere.
inline void extract(Store& st, const std::vector<bool>& kept) {
  int c = 0;
  for (int n = 1; n <= st.network.na; ++n)
    st.network.newnum(n) = kept[static_cast<std::size_t>(n - 1)] ? ++c : 0;
  st.network.na_new = c;
  for (int n = 1; n <= st.network.na; ++n) {
    const int i = st.network.row(n), j = st.network.col(n);
    const int old_next = st.network.next(i, j);
    st.network.newnext(n) = n <= st.network.naa && st.network.newnum(n) > 0 && old_next > 0
                                ? st.network.newnum(old_next)
                                : 0;
    st.network.rank(i, j) = st.network.newnum(n);
    if (n <= st.network.naa)
      st.network.next(i, j) = st.network.newnum(n) > 0 ? st.network.newnext(n) : 0;
    if (st.network.newnext(n) == 0) st.grids.frac_2d(i, j) = 0.0f;
  }
}

}  // namespace wpp::test
