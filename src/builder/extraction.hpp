#pragma once
// Sub-watershed extraction: the outlets (lastgrid) say down to which elements the
// model reaches, the inlets (inletgrid) above which elements the area is cut off.
// The kept elements are numbered anew, 1..na_new in the old order, and the rank and
// next grids are rewritten with the new numbers.
//
// The computation works on element vectors: receiver[n - 1] is the element that
// element n drains into (0 when it has none), marks[n - 1] the marks of element n.
// One downward pass marks what all outlets keep, one marks what all inlets cut, so
// the work does not grow with the number of outlets and inlets.

#include <cstdint>
#include <span>
#include <vector>

#include "builder/run.hpp"
#include "common/grid.hpp"

namespace wpp {

// Marks of one element.
inline constexpr std::uint8_t kKept = 1;   // in the sub-watershed
inline constexpr std::uint8_t kInlet = 2;  // one of the inlets
inline constexpr std::uint8_t kCut = 4;    // drains into an inlet: dropped

// Marks what the outlets keep (every outlet must be an element, 1..na = marks.size()):
//  - an outlet above naa (a receiving element) keeps every element numbered up to it,
//    whatever that element drains into;
//  - an outlet up to naa keeps itself, when it has a receiving element, and every
//    element whose flow path reaches it or another kept element.
// A receiver of 0 or outside 1..na is never followed.
void mark_kept(std::span<const std::int32_t> receiver, int naa,
               std::span<const std::int32_t> outlets, std::span<std::uint8_t> marks);

// Marks the inlets (each an element) and cuts every element whose flow path reaches
// an inlet: it loses kKept and gains kCut. An inlet stays kept, the top of its
// branch, unless its own flow path reaches another inlet. Elements that drain into a
// dropped element of another branch are not cut.
void cut_above_inlets(std::span<const std::int32_t> receiver, std::span<const std::int32_t> inlets,
                      std::span<std::uint8_t> marks);

// Numbers the kept elements 1..na_new in the old order (newnum, 0 when dropped) and
// gives each kept element up to naa the new number of its receiving element
// (newnext, 0 when that is dropped or none); newnext of every other element is 0.
// Returns na_new. newnum and newnext hold at least marks.size() entries.
int renumber(std::span<const std::int32_t> receiver, int naa, std::span<const std::uint8_t> marks,
             std::span<std::int32_t> newnum, std::span<std::int32_t> newnext);

// The receiving element of each element 1..na: the next value at its cell
// (row[n - 1], col[n - 1] is the cell of element n).
std::vector<std::int32_t> receivers(const Grid<std::int32_t>& next,
                                    std::span<const std::int32_t> row,
                                    std::span<const std::int32_t> col, int na);

// Writes the marks of elements 1..marks.size() onto the grids: rank and next at the
// cell of a kept element positive, of a dropped element negative.
void write_marks(std::span<const std::uint8_t> marks, std::span<const std::int32_t> row,
                 std::span<const std::int32_t> col, Grid<std::int32_t>& rank,
                 Grid<std::int32_t>& next);

// Rewrites the grids in the new numbering from newnum and newnext (entries n - 1 for
// element n, as renumber gives them): rank at the cell of each element 1..na becomes
// its new number (0 when dropped), next at the cell of each element up to naa the new
// number of its receiver (0 when dropped or none), and frac_2d becomes 0 at the cell
// of every element that has no receiver in the new set.
void write_new_numbers(std::span<const std::int32_t> row, std::span<const std::int32_t> col,
                       int naa, int na, std::span<const std::int32_t> newnum,
                       std::span<const std::int32_t> newnext, Grid<std::int32_t>& rank,
                       Grid<std::int32_t>& next, Grid<float>& frac_2d);

// The step of the run: the extraction with its listings on the info file, its
// messages, pauses and stops. Outlets and inlets come from the answers.
void extract_subwatershed(Run& run);

}  // namespace wpp
