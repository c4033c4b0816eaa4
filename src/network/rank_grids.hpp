#pragma once
// The element numbering of the basin and the drainage areas that follow it. Element
// vectors are spans indexed from 0: row[n - 1] and col[n - 1] hold the cell of
// element n.

#include <cstdint>
#include <span>
#include <vector>

#include "common/grid.hpp"

namespace wpp {

// What the ranking found besides the rank grid and the element cells.
struct Ranking {
  bool out_of_memory = false;         // no memory for the sort keys: nothing else holds
  int na = 0;                         // elements: the cells of positive elevation
  int naa = 0;                        // na less the outlets
  std::vector<std::int32_t> outlets;  // the outlet elements (frac_2d 0 or less), ascending
};

// Numbers the cells of positive elevation from the highest to the lowest (element 1 =
// highest cell; equal elevations row by row from the south, west to east within a
// row) and lists the outlet cells among them (frac_2d 0 or less; not-a-number is no
// outlet). The basin is elv's rows x columns; frac_2d has the same shape.
//
// Writes rank over the basin's rows and columns (0 at every unranked cell; rank may
// have a spare row and column, which keep their values) and row, col of elements
// 1..na (each span holds at least one entry per cell of the basin).
Ranking rank_grids(const Grid<float>& elv, const Grid<float>& frac_2d, Grid<std::int32_t>& rank,
                   std::span<std::int32_t> row, std::span<std::int32_t> col);

// What the drainage areas found.
struct DrainageAreas {
  bool out_of_memory = false;  // no memory for the work grid: nothing has been written
  int edge_elements = 0;       // elements 1..naa on the outer rows or columns
};

// The drainage area in km² of every element 1..naa of the rank grid: its own area
// (frac_2d, m²) plus, in direction-code order, the area of each neighbour that drains
// into it (ddir) and is ranked earlier. A neighbour ranked later, or not at all, adds
// 0. An element on the outer rows or columns has no full set of neighbours and keeps
// its own area. Writes da at the cells of elements 1..naa and nothing else.
//
// With ncaarea and da_nca given (both or neither), the same sums of ncaarea go into
// da_nca in the same pass.
DrainageAreas drainage_areas(const Grid<std::int32_t>& ddir, const Grid<std::int32_t>& rank,
                             int naa, const Grid<float>& frac_2d, Grid<float>& da,
                             const Grid<float>* ncaarea = nullptr, Grid<float>* da_nca = nullptr);

}  // namespace wpp
