#pragma once
// The class fractions: the class percentages of classfrac become fractions that sum
// to 1 in every cell, and a cell of the basin that is all water without a reach
// number is given a little land, which the model needs.

#include <cstdint>
#include <vector>

#include "builder/run.hpp"
#include "common/grid.hpp"

namespace wpp {

// Divides planes 1..classes of every cell by their sum, formed in plane order: one
// division per cell (f = 1 / sum) and a multiplication per plane. A cell whose
// planes sum to 0 is left as it is.
void normalise_class_fractions(Grid3<float>& classfrac, int classes);

// The elements 1..na, in order, whose cell is all water (plane `water` at least
// 0.99999) and has no reach number.
std::vector<std::int32_t> water_without_reach(const Store& st, int water);

// The elements of the basin (1..naa, the outlets left out), in order, whose cell has
// no land cover at all (planes 1..classes all 0): their fractions cannot sum to 1.
std::vector<std::int32_t> elements_without_cover(const Store& st, int classes);

// The step on classfrac after the wetland split, with its warnings and pauses.
void class_fractions(Run& run);

}  // namespace wpp
