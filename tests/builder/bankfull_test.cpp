/*
 * Checks how read_bankfull fills the bankfull grid from the map block after the class blocks, or
 * falls back to a default computed from the drainage area. The tests build a basin of three rows
 * by two columns, write a map fragment, run the step on it and compare the grid and the messages.
 * A fragment lists its rows from north to south while grid row 1 is the southern one, so the last
 * line of a block lands in row 1. Whether that last row can be read decides if the block is kept.
 */
#include "builder/bankfull.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::join;
using test::Lines;

// Three rows of two cells with drainage areas 1..6 km2 (row 1: 1 and 2).
void three_rows(BlockRun& r) {
  // shape() comes first because it creates and zeroes the grid that the loop writes to.
  r.shape(3, 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) r.run.st.network.da(i, j) = static_cast<float>(2 * (i - 1) + j);
}

// The line the class blocks read last, which the step is given.
const std::string kLastClassLine = "impervious";

// Storage order starts with the southern row, so expected lists run opposite to the lines of the
// map.
std::vector<float> values(const Grid<float>& g) { return {g.data(), g.data() + g.size()}; }

TEST(Bankfull, AMapEndingAfterTheClassBlocksGetsTheDefaultFromTheDrainageArea) {
  BlockRun r;
  three_rows(r);
  r.map({});
  read_bankfull(r.run, kLastClassLine);
  std::vector<float> want;
  for (int k = 1; k <= 6; ++k) want.push_back(0.1f + 0.16666667f * static_cast<float>(k));
  EXPECT_EQ(values(r.run.st.grids.bankfull), want);
  EXPECT_FLOAT_EQ(r.run.st.grids.bankfull(3, 2), 1.1f);  // da = 6 km2
  // the last class name's line stands in for the separator
  EXPECT_EQ(r.console(), (Lines{"impervious" + std::string(70, ' '), " ios=          -1", "",
                                "  No bankfull values found", "  Default assumed"}));
  EXPECT_EQ(r.info(), (Lines{" passed line 1411", " passed line 1424", " passed line 1447"}));
}

TEST(Bankfull, ABlockThatReadsCleanlyIsKept) {
  for (char mode : {':', 'L'}) {  // free-form rows in both layouts
    SCOPED_TRACE(mode);
    BlockRun r;
    three_rows(r);
    // A comma separates values as well as a blank does.
    r.map({"Bankfull area", "5 6", "3,4", "1.5 2.5"}, mode);
    read_bankfull(r.run, kLastClassLine);
    EXPECT_EQ(values(r.run.st.grids.bankfull), (std::vector<float>{1.5f, 2.5f, 3, 4, 5, 6}));
    EXPECT_EQ(r.console(), (Lines{"Bankfull area" + std::string(67, ' '), "",
                                  " Bankfull values found & will be used",
                                  " Most people do not produce these values",
                                  " Did you?   Just checking.", "", " Hit enter to continue"}));
  }
}

TEST(Bankfull, RowsWithValuesBeyondXCountAreWarnedOfOnce) {
  for (char mode : {':', 'L'}) {  // free-form rows in both layouts
    SCOPED_TRACE(mode);
    BlockRun r;
    three_rows(r);
    r.map({"Bankfull area", "5 6 7", "3 4", "1.5 2.5 9 9"}, mode);
    read_bankfull(r.run, kLastClassLine);
    EXPECT_EQ(values(r.run.st.grids.bankfull), (std::vector<float>{1.5f, 2.5f, 3, 4, 5, 6}));
    // The count is of rows, not of the three values left unread (7, 9 and 9). The first row named
    // is the first one met in the file, row 3, directly below the title.
    const Lines warning = {
        " WARNING: 2 rows of the bankfull block in blocks.map hold more than 2 values (:xCount);",
        " the values beyond are not read. First: grid row 3 (1 = southern row), line 2"};
    EXPECT_EQ(test::section(r.console(), warning[0], 3), join(warning, {""}));
    EXPECT_EQ(r.info(), join(join({" passed line 1411"}, warning),
                             {" passed line 1424", " passed line 1447"}));
  }
}

// Row 3 stops at x and row 2 at its first field, yet no default is used because row 1 reads
// cleanly.
TEST(Bankfull, DamagedUpperRowsAreReportedWhileTheLastRowDecides) {
  BlockRun r;
  three_rows(r);
  r.map({"Bankfull area", "5 x", "three 4", "1.5 2.5"});
  read_bankfull(r.run, kLastClassLine);
  const Store& st = r.run.st;
  EXPECT_EQ(st.grids.bankfull(1, 1), 1.5f);
  EXPECT_EQ(st.grids.bankfull(1, 2), 2.5f);
  EXPECT_EQ(st.grids.bankfull(2, 1), 0.0f);  // nothing of the row could be read
  EXPECT_EQ(st.grids.bankfull(3, 1), 5.0f);  // read before the fault
  const Lines con = r.console();
  EXPECT_EQ(test::lines_from(con, " Hit enter to continue"),
            (Lines{" Hit enter to continue",
                   " Warning:           2 row(s) of the bankfull block could not be read,",
                   " the first of them row           3 (rows are numbered from the south)",
                   " Such a row keeps the values read before the fault, 0 for the rest"}));
}

// The file ends where row 1 should stand, so the rows already read are dropped too: cell (3, 2)
// gets 1.1 and not the 6 of the map.
TEST(Bankfull, ABlockCutShortUsesTheDefaultEverywhere) {
  BlockRun r;
  three_rows(r);
  r.map({"Bankfull area", "5 6", "3 4"});
  read_bankfull(r.run, kLastClassLine);
  EXPECT_EQ(r.run.st.grids.bankfull(3, 2), 0.1f + 0.16666667f * 6.0f);
  EXPECT_EQ(test::lines_from(r.console(), " ios=          -1").size(), 4u);
}

}  // namespace
}  // namespace wpp
