#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "common/stop.hpp"
#include "common/store.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

TEST(Store, Area17ZeroesItsMembersAndGivesRankASpareRowAndColumn) {
  test::Console con;
  Store st;
  st.xcount = 4;
  st.ycount = 3;
  create_area17(con.io, st);
  EXPECT_EQ(con.lines(), (std::vector<std::string>{" before allocating area17", " area17 allocated"}));
  EXPECT_EQ(st.rank.rows(), 4);
  EXPECT_EQ(st.rank.cols(), 5);
  EXPECT_EQ(st.rank(4, 5), 0);  // the spare row and column hold no element
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(st.elv(i, j), 0.0f);
      EXPECT_EQ(st.da(i, j), 0.0f);
      EXPECT_EQ(st.da_nca(i, j), 0.0f);
      EXPECT_EQ(st.ChnlSlope(i, j), 0.0f);
      EXPECT_EQ(st.rank(i, j), 0);
      EXPECT_EQ(st.frac_2d(i, j), 0.0f);
      EXPECT_EQ(st.next(i, j), 0);
      EXPECT_EQ(st.rivclass(i, j), 0);
      EXPECT_EQ(st.channels(i, j), 0);
      EXPECT_EQ(st.bankfull(i, j), 0.0f);
      EXPECT_EQ(st.ireach(i, j), 0);
      EXPECT_EQ(st.ChnlLength(i, j), 0.0f);
    }
  // element vectors have the cell count whatever na becomes
  EXPECT_EQ(st.row.size(), 12);
  EXPECT_EQ(st.newnum.size(), 12);
}

TEST(Store, MissingCountsGiveEmptyGridsWithoutFailing) {
  test::Console con;
  Store st;  // a header without :xCount or :yCount leaves both 0
  EXPECT_NO_THROW(create_area17(con.io, st));
  EXPECT_EQ(st.elv.size(), 0u);
  EXPECT_EQ(st.row.size(), 0);
  st.ycount = -5;
  st.xcount = 3;
  EXPECT_NO_THROW(create_area17(con.io, st));
  EXPECT_EQ(st.elv.size(), 0u);
}

TEST(Store, CountsTooLargeForMemoryStopWithTheStageText) {
  struct Case {
    int x, y;
  };
  for (Case c : {Case{2000000000, 2000000000}, Case{1000000, 1000000}, Case{2147483647, 2}}) {
    test::Console con;
    Store st;
    st.xcount = c.x;
    st.ycount = c.y;
    try {
      create_area17(con.io, st);
      FAIL() << "no stop for " << c.x << " x " << c.y;
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), "**Allocation failed for area17 in wppa l303**");
      EXPECT_EQ(s.status, kExitStop);
    }
  }
}

TEST(Store, Area4VectorsHaveExactlyNaEntries) {
  Store st;
  st.na = 7;
  create_area4(st);
  EXPECT_EQ(st.mndr_g.size(), 7);
  EXPECT_EQ(st.pwr_g.size(), 7);
  EXPECT_EQ(st.rivtype.size(), 8u);  // index 0 unused
  EXPECT_EQ(st.rivtype[7].size(), 10u);
  EXPECT_EQ(std::as_const(st.rivtype)[7].view(), std::string(10, ' '));
}

TEST(Store, RiverClassNamesReadBlankUntilWrittenAndSurviveGrowth) {
  Store st;
  st.na = 3;
  create_area4(st);
  st.rivtype[2] = "channel_with_a_long_name";
  EXPECT_EQ(st.rivtype[2].view(), "channel_wi");
  // the parameter reader needs room for nrvr names when nrvr exceeds na
  ASSERT_TRUE(st.rivtype.create(6, 10));
  EXPECT_EQ(st.rivtype.size(), 6u);
  EXPECT_EQ(std::as_const(st.rivtype)[2].view(), "channel_wi");
  EXPECT_EQ(std::as_const(st.rivtype)[5].view(), std::string(10, ' '));
  st.rivtype[5] = "lake";
  EXPECT_EQ(st.rivtype[5], "lake");
}

TEST(Store, GridsAndVectorsStartAtZero) {
  Store st;
  st.xcount = 300;
  st.ycount = 200;
  test::Console con;
  create_area17(con.io, st);
  for (const Grid<float>* g : {&st.elv, &st.ncaarea, &st.work_grid, &st.cellarea})
    EXPECT_TRUE(std::all_of(g->data(), g->data() + g->size(), [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(std::all_of(st.rank.data(), st.rank.data() + st.rank.size(),
                          [](std::int32_t v) { return v == 0; }));
  EXPECT_EQ(st.newnum(st.newnum.size()), 0);
}

TEST(Store, FileNameSlotsAreIndependent) {
  Store st;
  create_fln(st);
  st.fln_slot(2) = "basin_par.csv";
  st.fln_slot(99) = "dem.r2s";
  st.fln_slot(200) = "nca.r2s";
  EXPECT_EQ(st.fln_slot(2), "basin_par.csv");
  EXPECT_EQ(st.fln_slot(2).size(), 256u);
  EXPECT_EQ(st.fln_slot(99), "dem.r2s");
}

TEST(Store, LastgridStartsAtZero) {
  Store st;
  create_lastgrid(st);
  EXPECT_EQ(st.lastgrid.size(), 100);
  EXPECT_EQ(st.lastgrid(1), 0);
  EXPECT_EQ(st.lastgrid(100), 0);
}

}  // namespace
}  // namespace wpp
