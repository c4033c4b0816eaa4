/*
 * Checks how class percentages become fractions and how cells covered by water alone are treated.
 * The first two tests call the normalisation directly on a bare grid. The others run
 * class_fractions on a row of four cells with a small network, where it normalises first and then
 * looks through the elements for cells of all water without a reach and for basin cells without
 * cover. What it changes is checked in classfrac, and what it reports in the console and info
 * records.
 */
#include "builder/class_fractions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "block_fixture.hpp"
#include "builder/class_blocks.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Lines;

// Gathers classes 1 to classes of one cell; planes above that are left out.
std::vector<float> cell(const Grid3<float>& g, int i, int j, int classes) {
  std::vector<float> v;
  for (int k = 1; k <= classes; ++k) v.push_back(g(i, j, k));
  return v;
}

TEST(ClassFractions, PercentagesBecomeFractionsOfTheirSum) {
  Grid3<float> g;
  ASSERT_TRUE(g.create(1, 4, 3));
  const float cells[4][3] = {{30, 50, 20}, {80, 0, 0}, {0, 0, 0}, {1, 1, 1}};
  for (int j = 1; j <= 4; ++j)
    for (int k = 1; k <= 3; ++k) g(1, j, k) = cells[j - 1][k - 1];
  normalise_class_fractions(g, 3);
  const float hundredth = 1.0f / 100.0f, third = 1.0f / 3.0f;
  // The expected values multiply by the reciprocal of the sum, as the step does. Dividing 30 by
  // 100 may differ in the last bit, so the plain 0.3 below is compared with a tolerance.
  EXPECT_EQ(cell(g, 1, 1, 3), (std::vector<float>{30 * hundredth, 50 * hundredth, 20 * hundredth}));
  EXPECT_FLOAT_EQ(g(1, 1, 1), 0.3f);
  EXPECT_FLOAT_EQ(g(1, 1, 2), 0.5f);
  EXPECT_FLOAT_EQ(g(1, 1, 3), 0.2f);
  EXPECT_EQ(cell(g, 1, 2, 3), (std::vector<float>{1, 0, 0}));
  // A cell whose sum is 0 stays 0; dividing by the sum would give NaN.
  EXPECT_EQ(cell(g, 1, 3, 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(cell(g, 1, 4, 3), (std::vector<float>{third, third, third}));
}

// Grids larger than one stretch of the normalisation, with planes the step does not
// touch, against the cell-by-cell form of the rule.
TEST(ClassFractions, MatchTheCellByCellRuleBitForBit) {
  // The fixed seed gives the same grids on repeated runs, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pct(0, 100);
  // The first grid has 7 planes but only 6 classes, so its last plane must come through unchanged.
  for (const auto& [ny, nx, planes, classes] :
       std::vector<std::array<int, 4>>{{70, 71, 7, 6}, {3, 5000, 4, 4}}) {
    Grid3<float> g;
    ASSERT_TRUE(g.create(ny, nx, planes));
    for (int k = 1; k <= planes; ++k)
      for (int i = 1; i <= ny; ++i)
        for (int j = 1; j <= nx; ++j)
          g(i, j, k) = rng() % 5 == 0 ? 0.0f : static_cast<float>(pct(rng)) * 0.7f;
    Grid3<float> want;
    ASSERT_TRUE(want.create(ny, nx, planes));
    std::copy(g.data(), g.data() + g.size(), want.data());
    for (int i = 1; i <= ny; ++i)
      for (int j = 1; j <= nx; ++j) {
        // The sum runs in float from class 1 upwards and one reciprocal serves all classes.
        // Another order or a wider type could round differently and break the exact comparison.
        float sum = 0;
        for (int k = 1; k <= classes; ++k) sum = sum + want(i, j, k);
        if (sum == 0.0f) continue;
        const float f = 1.0f / sum;
        for (int k = 1; k <= classes; ++k) want(i, j, k) = want(i, j, k) * f;
      }
    normalise_class_fractions(g, classes);
    // Compares the full storage, including the plane that is not a class.
    EXPECT_TRUE(std::equal(g.data(), g.data() + g.size(), want.data()));
  }
}

// A row of four cells; classes 1, water (2) and impervious (3).
struct WaterRun {
  WaterRun() {
    r.shape(1, 4);
    Store& st = r.run.st;
    st.classes.ntype = 2;
    create_class_arrays(r.run);
    // Sets a known start for all four planes, so that only the values given below count as cover.
    st.classes.classfrac.fill(0.0f);
    for (int j = 1; j <= 4; ++j) st.classes.classfrac(1, j, 2) = 100.0f;
    st.classes.classfrac(1, 2, 1) = 60.0f;
    st.classes.classfrac(1, 2, 2) = 40.0f;
    st.grids.ireach(1, 3) = 3;  // a lake cell of all water
    // elements in cells 1, 2, 3; cell 4 lies outside the basin
    r.network({{1, 1, 2}, {1, 2, 3}, {1, 3, 0}}, 2);
  }
  BlockRun r;
};

TEST(ClassFractions, AllWaterWithoutAReachGetsALittleLand) {
  WaterRun w;
  class_fractions(w.r.run);
  const Store& st = w.r.run.st;
  // Only cell 1 has an element, no reach and nothing but water: 0.01 moves from water to class 1,
  // and the sum stays 1.
  EXPECT_EQ(cell(st.classes.classfrac, 1, 1, 3), (std::vector<float>{0.01f, 0.99f, 0}));
  EXPECT_EQ(cell(st.classes.classfrac, 1, 2, 3),
            (std::vector<float>{60 * (1.0f / 100), 40 * (1.0f / 100), 0}));
  EXPECT_EQ(cell(st.classes.classfrac, 1, 3, 3), (std::vector<float>{0, 1, 0}));  // a lake
  EXPECT_EQ(cell(st.classes.classfrac, 1, 4, 3), (std::vector<float>{0, 1, 0}));  // no element
  EXPECT_EQ(w.r.console(),
            (Lines{" A grid with 100% water has not been assigned ",
                   " a reach number. Program will crash if you try", " to use a resume file",
                   " Hit enter to continue but you have been warned",
                   " grid,row,col           1           1           1",
                   "            1  grid(s) with 100% water has(ve)", "  not been assigned ",
                   " a reach number(s). The water class has been changed",
                   " 99% and class 1 has been changed to 1%",
                   " Hit enter to continue but you have been warned AGAIN!"}));
  EXPECT_EQ(w.r.info(),
            (Lines{" passed line 1375", " A grid with 100% water has not been assigned",
                   " (a) reach number. Program will crash ", " if you try to use a resume file",
                   " grid,row,col           1           1           1"}));
}

TEST(ClassFractions, TheWarningsComeOnceForAllCells) {
  WaterRun w;
  // The 40 percent of water left here normalises to 1, so the cell counts as all water although it
  // never held 100.
  w.r.run.st.classes.classfrac(1, 2, 1) = 0.0f;  // the second element's cell is all water too
  class_fractions(w.r.run);
  const Lines con = w.r.console();
  EXPECT_EQ(std::count(con.begin(), con.end(), " Hit enter to continue but you have been warned"),
            1);
  EXPECT_EQ(std::count(con.begin(), con.end(), " grid,row,col           2           1           2"),
            1);
  EXPECT_EQ(std::count(con.begin(), con.end(), "            2  grid(s) with 100% water has(ve)"),
            1);
}

TEST(ClassFractions, CellsAreListedInElementOrder) {
  WaterRun w;
  Store& st = w.r.run.st;
  st.classes.classfrac(1, 2, 1) = 0.0f;  // all water: cells 1, 2 and 4 (cell 3 is a lake)
  // Clears the numbering left by the fixture's own network before another one is laid over the
  // same cells.
  st.network.rank.fill(0);
  // The elements now run from cell 4 back to cell 1. A search by column would list cell 1 first;
  // here it comes last, and element 2, the lake, is missing.
  w.r.network({{1, 4, 2}, {1, 3, 3}, {1, 2, 4}, {1, 1, 0}}, 3);
  class_fractions(w.r.run);
  Lines listed;
  for (const std::string& line : w.r.console())
    if (line.starts_with(" grid,row,col")) listed.push_back(line);
  EXPECT_EQ(listed, (Lines{" grid,row,col           1           1           4",
                           " grid,row,col           3           1           2",
                           " grid,row,col           4           1           1"}));
}

TEST(ClassFractions, BasinCellsWithoutAnyCoverAreReported) {
  WaterRun w;
  Store& st = w.r.run.st;
  // A reach in cell 1 silences the water warning, so the console holds the cover warning alone.
  st.grids.ireach(1, 1) = 1;
  for (int k = 1; k <= 3; ++k) {
    st.classes.classfrac(1, 2, k) = 0.0f;  // element 2, in the basin
    st.classes.classfrac(1, 3, k) = 0.0f;  // element 3, the outlet
    st.classes.classfrac(1, 4, k) = 0.0f;  // no element
  }
  class_fractions(w.r.run);
  // Missing cover is reported but not repaired. The count is 1 because neither the outlet nor the
  // cell without an element is included.
  EXPECT_EQ(cell(st.classes.classfrac, 1, 2, 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(w.r.console(),
            (Lines{" Warning:           1 basin grid(s) without land cover",
                   " all classes 0; first grid,row,col           2           1           2"}));
  EXPECT_EQ(w.r.info().back(), " Warning: grid(s) without land cover:           1");
}

TEST(ClassFractions, NothingToFixGivesNoWarning) {
  WaterRun w;
  // Cell 1 was the one cell in need of a change; with a reach it keeps its water, and only the
  // progress line remains in the info records.
  w.r.run.st.grids.ireach(1, 1) = 1;
  class_fractions(w.r.run);
  EXPECT_TRUE(w.r.console().empty());
  EXPECT_EQ(w.r.info(), (Lines{" passed line 1375"}));
}

}  // namespace
}  // namespace wpp
