#pragma once
// Small basins built by hand for the network tests: plain grids for the algorithms, a
// store for the steps around them. Grids are written as a map lists them: the first
// line is the northern row (row ycount), the last the southern row 1.

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "common/store.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// Gives the store the basin shape (ycount rows, xcount columns) with its grids and
// element vectors created and zeroed, 1 km cells and the origin at (0, 0).
inline void shape_basin(Store& st, int ycount, int xcount) {
  Console scratch;
  st.geometry.xcount = xcount;
  st.geometry.ycount = ycount;
  create_basin_grids(scratch.io, st);
  st.geometry.al = 1000.0f;
  st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
}

// Places the basin in UTM zone 11 (NAD83) with its south-west corner at 500000 E,
// 4800000 N.
inline void place_in_utm_zone_11(Store& st) {
  st.geometry.xorigin = 500000.0f;
  st.geometry.yorigin = 4800000.0f;
  name_projection(st.geometry, "UTM");
  st.geometry.datum1 = "NAD83";
  st.geometry.zone = "11";
}

// A grid of ny rows and nx columns, all 0.
template <class T>
Grid<T> zero_grid(int ny, int nx) {
  Grid<T> g;
  if (!g.create(ny, nx)) throw std::bad_alloc();
  return g;
}

template <class T>
void set_rows(Grid<T>& g, std::initializer_list<std::initializer_list<T>> north_first) {
  int i = static_cast<int>(north_first.size());
  for (const auto& line : north_first) {
    int j = 1;
    for (T v : line) g(i, j++) = v;
    --i;
  }
}

// Every cell of a grid set to one value.
template <class T>
void set_all(Grid<T>& g, T v) {
  for (int i = 1; i <= g.rows(); ++i)
    for (int j = 1; j <= g.cols(); ++j) g(i, j) = v;
}

// The grid's rows 1..ny, columns 1..nx, as a map lists them (north first).
template <class T>
std::vector<std::vector<T>> rows_of(const Grid<T>& g, int ny, int nx) {
  std::vector<std::vector<T>> out;
  for (int i = ny; i >= 1; --i) {
    std::vector<T> line;
    for (int j = 1; j <= nx; ++j) line.push_back(g(i, j));
    out.push_back(line);
  }
  return out;
}

// Enough console lines for every pause of a step.
inline std::string enters(int n = 20) { return std::string(static_cast<std::size_t>(n), '\n'); }

}  // namespace wpp::test
