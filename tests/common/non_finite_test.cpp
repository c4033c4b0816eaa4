// Finding an infinity or not-a-number again in the line a refused read stopped on,
// as the user wrote it, for the stop text.

#include "common/non_finite.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

TEST(NonFinite, TheSpellingIsFoundAsWrittenAndOnlyAsAWholeValue) {
  struct Case {
    const char* line;
    const char* spelling;
  };
  for (const Case& c : {
           Case{"  12.5   INF   7", "INF"},
           Case{"1,2,-Infinity,4", "-Infinity"},
           Case{"3*nan 4", "nan"},
           Case{"1 NaN(0x7f) 2", "NaN(0x7f)"},
           Case{"1 nan( 2", "nan"},               // no closing parenthesis: the word alone
           Case{"   0   0  12-inf   3", "-inf"},  // glued to a fixed-width neighbour
           Case{":flz,   0.1, +inf, # Infiltration",
                "+inf"},  // the keyword and comment words are no value
           Case{":Infiltration, 1.0, 2.0", ""},
           Case{"banana nanny info 1.5 2", ""},
           Case{"", ""},
       }) {
    EXPECT_EQ(non_finite_spelling(c.line), c.spelling) << c.line;
  }
}

TEST(NonFinite, TheCauseNamesTheValueOfTheLineInTheFile) {
  test::TempDir dir;
  test::write_file(dir / "grid.txt", test::crlf({"header", "1 2 3", "4 -nan 6"}));
  const std::string name = (dir / "grid.txt").string();
  EXPECT_EQ(line_of_file(name, 3), "4 -nan 6");  // without its CR LF
  EXPECT_EQ(not_finite_cause(name, 3), "the value -nan is not a finite number");
  // a line that holds none (or is not there) still gives a cause
  EXPECT_EQ(not_finite_cause(name, 2), "a value is not a finite number");
  EXPECT_EQ(not_finite_cause(name, 9), "a value is not a finite number");
  EXPECT_EQ(line_of_file((dir / "absent.txt").string(), 1), "");
}

TEST(NonFinite, ScaledRowsSayWhetherEveryProductIsFinite) {
  std::vector<float> row = {1.0f, -2.0f, 1.0e38f, 0.0f};
  EXPECT_TRUE(scale_finite(row, 2.0f));
  EXPECT_EQ(row, (std::vector<float>{2.0f, -4.0f, 2.0e38f, 0.0f}));
  EXPECT_EQ(first_non_finite(row), row.size());
  EXPECT_FALSE(scale_finite(row, 2.0f));
  EXPECT_EQ(first_non_finite(row), 2u);
  EXPECT_FALSE(all_finite(row));
  EXPECT_FALSE(is_finite(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(is_finite(std::numeric_limits<float>::max()));
  EXPECT_TRUE(all_finite(std::vector<float>{}));
}

}  // namespace
}  // namespace wpp
