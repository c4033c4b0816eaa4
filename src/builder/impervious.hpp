#pragma once
// The impervious rule: the map's impervious class (the last class) stands for urban
// land, only part of which is truly impervious. The rest of it moves to class 1 (a
// land cover like urban grass). The impervious share comes per sub-basin from
// SubBasinImpPc.txt, or for the whole map from the header's :imperviousArea.

#include <cstdint>
#include <span>
#include <vector>

#include "builder/run.hpp"

namespace wpp {

inline constexpr const char* kSubBasinImpFile = "SubBasinImpPc.txt";

// Impervious fractions by sub-basin number b (the river-class grid's values): imp(b)
// and perv(b) = 1 - imp(b). A sub-basin without a line has both 0, so its cells lose
// their impervious class and class 1 gains nothing.
struct SubBasinShares {
  std::vector<float> imp, perv;  // index b; entry 0 unused
  float imp_of(std::int32_t b) const {
    return b >= 1 && static_cast<std::size_t>(b) < imp.size() ? imp[static_cast<std::size_t>(b)]
                                                              : 0.0f;
  }
  float perv_of(std::int32_t b) const {
    return b >= 1 && static_cast<std::size_t>(b) < perv.size() ? perv[static_cast<std::size_t>(b)]
                                                               : 0.0f;
  }
};

// In every cell whose sub-basin number is at least 1: class1 += perv(b) * impervious,
// then impervious := imp(b) * impervious. The spans are whole planes of one shape.
void impervious_by_subbasin(std::span<float> class1, std::span<float> impervious,
                            std::span<const std::int32_t> subbasin, const SubBasinShares& shares);

// In every cell: class1 += (1 - aimpr) * impervious, then impervious := aimpr * impervious,
// with aimpr the impervious fraction 0..1.
void impervious_uniform(std::span<float> class1, std::span<float> impervious, float aimpr);

// The step on classpct, after the class combining. A percentage of SubBasinImpPc.txt
// outside 0..100, or a header :imperviousArea above 100 when it is used, stops the run.
void impervious_share(Run& run);

}  // namespace wpp
