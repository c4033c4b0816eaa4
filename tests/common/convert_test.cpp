/*
 * Checks the conversion of reals to 32-bit integers, above all at the ends of the range.
 */
#include "common/convert.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace wpp {
namespace {

TEST(Convert, RealToIntegerTruncatesAndNeverOverflows) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  struct Case {
    float v;
    std::int32_t expected;
  };
  // 2147483520 is the largest float below 2^31. Values out of range, NaN and infinity all give
  // kLowest, which is also the exact result for -2147483648.
  for (Case c : {Case{7.9f, 7}, Case{-7.9f, -7}, Case{-0.5f, 0}, Case{2147483520.0f, 2147483520},
                 Case{-2147483648.0f, kLowest}, Case{2.5e9f, kLowest}, Case{-2.5e9f, kLowest},
                 Case{std::numeric_limits<float>::quiet_NaN(), kLowest},
                 Case{std::numeric_limits<float>::infinity(), kLowest}})
    EXPECT_EQ(to_integer(c.v), c.expected) << c.v;
}

}  // namespace
}  // namespace wpp
