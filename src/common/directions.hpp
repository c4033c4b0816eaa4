#pragma once
// The eight drainage directions. A cell's code names the neighbour it drains into:
//
//        column-1  column  column+1
//   row+1   7 NW     8 N     1 NE        row + 1 is north,
//   row     6 W      .       2 E         column + 1 is east.
//   row-1   5 SW     4 S     3 SE
//
// Any other code means the cell has no receiving cell. The same tables serve the
// ranking, the linking of receiving cells and the fetch planes (plane d = code d).

#include <array>

namespace wpp {

inline constexpr int kDirections = 8;
// Indexed by code 1..8; entry 0 is unused.
inline constexpr std::array<int, 9> kRowStep = {0, +1, 0, -1, -1, -1, 0, +1, +1};
inline constexpr std::array<int, 9> kColStep = {0, +1, +1, +1, 0, -1, -1, -1, 0};
inline constexpr std::array<bool, 9> kDiagonal = {false, true,  false, true, false,
                                                  true,  false, true,  false};

inline constexpr bool is_direction(int code) { return code >= 1 && code <= kDirections; }

// The code that points back at a cell from the neighbour that lies in direction `code`
// from it: a neighbour to the north-east drains into the cell when its code is SW.
inline constexpr int opposite(int code) { return (code + 3) % 8 + 1; }

}  // namespace wpp
