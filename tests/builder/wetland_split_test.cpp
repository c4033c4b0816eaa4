/*
 * Checks how the wetland share of each grid cell is divided into an uncoupled and a coupled part.
 * The first test calls split_wetland on single cells. The others have four_cells fill a one-row
 * store, run wetland_split on it, then compare the resulting class planes and, in part, the info
 * and console text. The input planes, split and split type must be set before the step runs, since
 * it replaces classpct by classfrac and may raise ntype. Each test builds its own BlockRun, so the
 * order of the tests does not matter.
 */
#include "builder/wetland_split.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "builder/class_blocks.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Lines;
using test::section;

TEST(WetlandSplit, OneCellUnderEitherOption) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    SplitOption option;
    // frac and area share a unit, so frac / area scales the wetland percentage to the cell. The
    // share_of_wetland rows test c = s * w * frac / area against 0.1: 0.5 * 40 * 4050 / 8100 gives
    // 10, well above it.
    float s, w, frac, area;
    float uncoupled, coupled;
    bool listed;
  };
  for (const Case& c : {
           // Here s caps the coupled part at 100 * s percent: with 0.25 the cap is 25, so 40
           // splits into 15 and 25, while 10 lies under the cap and is coupled whole.
           Case{SplitOption::capped_coupling, 0.25f, 40.0f, 1.0f, 1.0f, 15.0f, 25.0f, false},
           Case{SplitOption::capped_coupling, 0.25f, 10.0f, 1.0f, 1.0f, 0.0f, 10.0f, false},
           Case{SplitOption::capped_coupling, 0.25f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, false},
           // c = 0.05 % of the cell: all of it stays uncoupled and the cell is listed
           Case{SplitOption::share_of_wetland, 0.5f, 0.1f, 8100.0f, 8100.0f, 0.1f, 0.0f, true},
           Case{SplitOption::share_of_wetland, 0.5f, 0.0f, 8100.0f, 8100.0f, 0.0f, 0.0f, false},
           // c of exactly 0.1 % is split; the largest wetland below it is not
           Case{SplitOption::share_of_wetland, 0.5f, 0.2f, 1.0f, 1.0f, 0.1f, 0.1f, false},
           Case{SplitOption::share_of_wetland, 0.5f, std::nextafter(0.2f, 0.0f), 1.0f, 1.0f,
                std::nextafter(0.2f, 0.0f), 0.0f, true},
           Case{SplitOption::share_of_wetland, 0.5f, 40.0f, 4050.0f, 8100.0f, 20.0f, 20.0f, false},
           Case{SplitOption::share_of_wetland, 0.3f, 40.0f, 8100.0f, 8100.0f, (1.0f - 0.3f) * 40.0f,
                0.3f * 40.0f, false},
           // a cell area of 0: c is not a finite number and the share is split all the same
           Case{SplitOption::share_of_wetland, 0.5f, 40.0f, 0.0f, 0.0f, 20.0f, 20.0f, false},
           Case{SplitOption::share_of_wetland, 0.5f, 40.0f, 100.0f, 0.0f, 20.0f, 20.0f, false},
           Case{SplitOption::share_of_wetland, 0.5f, 40.0f, nan, 8100.0f, 20.0f, 20.0f, false},
       }) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.option) << " s=" << c.s << " w=" << c.w
                                    << " frac=" << c.frac << " area=" << c.area);
    const WetlandParts p = split_wetland(c.option, c.s, c.w, c.frac, c.area);
    // The comparison is exact, with no tolerance. That is why the row with s = 0.3 spells out its
    // expected values as float arithmetic instead of rounded decimals.
    EXPECT_EQ(p.uncoupled, c.uncoupled);
    EXPECT_EQ(p.coupled, c.coupled);
    EXPECT_EQ(p.listed, c.listed);
  }
}

// One row of four cells, four map classes (1 ordinary, 2 wetland, 3 water, 4
// impervious); the third cell lies in a lake.
void four_cells(BlockRun& r, float split, char type) {
  r.shape(1, 4);
  Store& st = r.run.st;
  // ntype leaves out the impervious class, which sits at ntype + 1: plane 4 here, plane 5 once a
  // coupled class is added.
  st.classes.ntype = 3;
  create_class_arrays(r.run);
  st.classes.classfrac.fill(-1.0f);  // anything not written by the step shows
  // One value for each path: 40 exceeds a cap of 25, 10 stays under it, the second 40 falls in the
  // lake cell, and 0.1 is too small to split under option one.
  const float wetland[] = {40, 10, 40, 0.1f};
  for (int j = 1; j <= 4; ++j) {
    st.classes.classpct(1, j, 1) = 10.0f * static_cast<float>(j);
    st.classes.classpct(1, j, 2) = wetland[j - 1];
    st.classes.classpct(1, j, 3) = 5.0f;
    st.classes.classpct(1, j, 4) = 1.0f;
    st.network.rank(1, j) = j;
    // frac equals the cell area, so their ratio is 1 and the criterion is simply split times the
    // wetland percentage.
    st.grids.frac_2d(1, j) = 8100.0f;
    st.grids.cellarea(1, j) = 8100.0f;
  }
  st.grids.ireach(1, 3) = 2;
  st.classes.classname[1] = "grass";
  st.classes.classname[2] = "wetland";
  st.classes.classname[3] = "water";
  st.classes.classname[4] = "impervious";
  r.run.ans.split = split;
  r.run.ans.split_type = SplitTypeAnswer(type);
}

// Copies one class of row 1 into a vector, so that a whole plane can be compared at once.
std::vector<float> frac_row(const Store& st, int c) {
  auto row = st.classes.classfrac.row(1, c);
  return {row.begin(), row.end()};
}

TEST(WetlandSplit, OptionTwoAddsACoupledClassAndLakesTurnItIntoWater) {
  BlockRun r;
  four_cells(r, 0.25f, '2');
  wetland_split(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.classes.ntype, 4);
  EXPECT_FALSE(st.classes.classpct.exists());  // classfrac holds the classes now
  EXPECT_EQ(frac_row(st, 1), (std::vector<float>{10, 20, 30, 40}));
  // The lake takes only the coupled part. Cell 3 splits into 15 and 25; the 15 stays here, and the
  // 25 moves to water, which becomes 5 + 25 = 30.
  EXPECT_EQ(frac_row(st, 2), (std::vector<float>{15, 0, 15, 0}));     // uncoupled
  EXPECT_EQ(frac_row(st, 3), (std::vector<float>{25, 10, 0, 0.1f}));  // coupled
  EXPECT_EQ(frac_row(st, 4), (std::vector<float>{5, 5, 30, 5}));      // water
  EXPECT_EQ(frac_row(st, 5), (std::vector<float>{1, 1, 1, 1}));       // impervious
  // The names move up with their planes, and both wetland classes carry the same name, so a class
  // must be told apart by its index.
  EXPECT_EQ(st.classes.classname[1], "grass");
  EXPECT_EQ(st.classes.classname[2], "wetland");
  EXPECT_EQ(st.classes.classname[3], "wetland");
  EXPECT_EQ(st.classes.classname[4], "water");
  EXPECT_EQ(st.classes.classname[5], "impervious");

  const Lines info = r.info();
  // This table shows the split before the lake is dealt with: cell 3 still reads 25 coupled here,
  // though its plane ends at 0.
  EXPECT_EQ(
      section(info, " Wetland stuff:", 6),
      (Lines{" Wetland stuff:",
             "            1           1           1  0.2500000       15.00000       25.00000    ",
             "            2           1           2  0.2500000      0.0000000E+00   10.00000    ",
             "            3           1           3  0.2500000       15.00000       25.00000    ",
             "            4           1           4  0.2500000      0.0000000E+00  0.1000000    ",
             " Wetland split now incorporated"}));
  EXPECT_EQ(test::lines_from(info, " frame           3"),
            (Lines{" frame           3", "   25.000   10.000    0.000    0.100 ",
                   " frame           4", "    5.000    5.000   30.000    5.000 ",
                   " frame           5", "    1.000    1.000    1.000    1.000 "}));
  const Lines con = r.console();
  EXPECT_EQ(
      section(con, " You have entered 2", 2),
      (Lines{" You have entered 2", "         row      column     class%     frac    criteria"}));
  // The split is reported as a percentage, 0.25 as 25. Texts are matched character for character,
  // so a change of wording in the step must be repeated here.
  EXPECT_EQ(section(con, " If values appear above, coupled wetlands removed", 9),
            (Lines{" If values appear above, coupled wetlands removed", "",
                   " The value entered for \"split\" =          25",
                   " Another land cover class was be added to the", " new_shd.r2c file",
                   " Please ensure that the par & sdc files are modified",
                   " to accomodate the extra wetland class", "",
                   " Paused - hit enter to continue 33333"}));
  EXPECT_EQ(test::lines_from(con, "  frame=            5  written to wpp_info").size(), 1u);
}

TEST(WetlandSplit, OptionOneListsCellsWhoseCoupledShareIsTooSmall) {
  BlockRun r;
  four_cells(r, 0.5f, '1');
  wetland_split(r.run);
  const Store& st = r.run.st;
  // Half of 40 and of 10 goes to each side. For 0.1 the criterion is 0.5 * 0.1 = 0.05, below 0.1,
  // so cell 4 stays uncoupled.
  EXPECT_EQ(frac_row(st, 2), (std::vector<float>{20, 5, 20, 0.1f}));
  EXPECT_EQ(frac_row(st, 3), (std::vector<float>{20, 5, 0, 0}));
  EXPECT_EQ(frac_row(st, 4), (std::vector<float>{5, 5, 25, 5}));
  const Lines con = r.console();
  // Only cell 4 is listed, and its one entry runs over two records. The 5.0000001E-02 is the float
  // product of 0.5 and 0.1.
  EXPECT_EQ(section(con, "         row      column     class%     frac    criteria", 3),
            (Lines{"         row      column     class%     frac    criteria",
                   "            1           4  0.1000000       1.000000      5.0000001E-02",
                   "    1.000000      5.0000001E-02   1.000000      5.0000001E-02"}));
}

TEST(WetlandSplit, AnUnknownSplitTypeMeansOptionTwo) {
  BlockRun r;
  four_cells(r, 0.25f, 'x');
  wetland_split(r.run);
  EXPECT_EQ(frac_row(r.run.st, 3), (std::vector<float>{25, 10, 0, 0.1f}));
  EXPECT_EQ(section(r.console(), " You have entered x", 5),
            (Lines{" You have entered x", " invaled answer", " default =2 assumed", "",
                   " Hit enter to continue with this entry"}));
}

TEST(WetlandSplit, WithoutASplitTheClassesAreCopied) {
  BlockRun r;
  four_cells(r, 0.0f, '1');
  wetland_split(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.classes.ntype, 3);
  // With a split of 0 the lake cell keeps its 40 as wetland, since there is no coupled part to
  // turn into water.
  EXPECT_EQ(frac_row(st, 2), (std::vector<float>{40, 10, 40, 0.1f}));
  EXPECT_EQ(frac_row(st, 4), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(frac_row(st, 5), (std::vector<float>(4, -1.0f)));  // the spare plane is not touched
  EXPECT_EQ(st.classes.classname[4], "impervious");
  // These four lines are the whole console output: the split type '1' is not echoed and no pause
  // is announced.
  EXPECT_EQ(r.console(), (Lines{"  frame=            1  written to wpp_info",
                                "  frame=            2  written to wpp_info",
                                "  frame=            3  written to wpp_info",
                                "  frame=            4  written to wpp_info"}));
  EXPECT_EQ(r.info().front(), " Wetland split now incorporated");
}

}  // namespace
}  // namespace wpp
