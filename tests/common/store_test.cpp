/*
 * Runs the create functions on a fresh Store and checks the sizes and first contents of what they
 * allocate. The counts in geometry or network.na are set beforehand, since the sizes are taken
 * from them. create_basin_grids also reports its progress on the console and ends in a Stop when
 * memory cannot be had.
 */
#include "common/store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

TEST(Store, Area17ZeroesItsMembersAndGivesRankASpareRowAndColumn) {
  test::Console con;
  Store st;
  st.geometry.xcount = 4;
  st.geometry.ycount = 3;
  create_basin_grids(con.io, st);
  EXPECT_EQ(con.lines(),
            (std::vector<std::string>{" before allocating area17", " area17 allocated"}));
  // ycount + 1 = 4 rows and xcount + 1 = 5 columns.
  EXPECT_EQ(st.network.rank.rows(), 4);
  EXPECT_EQ(st.network.rank.cols(), 5);
  EXPECT_EQ(st.network.rank(4, 5), 0);  // the spare row and column hold no element
  // Indices start at 1, with the row (up to ycount) before the column (up to xcount).
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(st.grids.elv(i, j), 0.0f);
      EXPECT_EQ(st.network.da(i, j), 0.0f);
      EXPECT_EQ(st.network.da_nca(i, j), 0.0f);
      EXPECT_EQ(st.network.ChnlSlope(i, j), 0.0f);
      EXPECT_EQ(st.network.rank(i, j), 0);
      EXPECT_EQ(st.grids.frac_2d(i, j), 0.0f);
      EXPECT_EQ(st.network.next(i, j), 0);
      EXPECT_EQ(st.grids.rivclass(i, j), 0);
      EXPECT_EQ(st.grids.channels(i, j), 0);
      EXPECT_EQ(st.grids.bankfull(i, j), 0.0f);
      EXPECT_EQ(st.grids.ireach(i, j), 0);
      EXPECT_EQ(st.network.ChnlLength(i, j), 0.0f);
    }
  // element vectors have the cell count whatever na becomes
  EXPECT_EQ(st.network.row.size(), 12);
  EXPECT_EQ(st.network.newnum.size(), 12);
}

TEST(Store, MissingCountsGiveEmptyGridsWithoutFailing) {
  test::Console con;
  Store st;  // a header without :xCount or :yCount leaves both 0
  EXPECT_NO_THROW(create_basin_grids(con.io, st));
  EXPECT_EQ(st.grids.elv.size(), 0u);
  EXPECT_EQ(st.network.row.size(), 0);
  // A negative count must give an empty grid too, not a size worked out from -5 x 3. The same
  // store is used again, so a second call is covered as well.
  st.geometry.ycount = -5;
  st.geometry.xcount = 3;
  EXPECT_NO_THROW(create_basin_grids(con.io, st));
  EXPECT_EQ(st.grids.elv.size(), 0u);
}

TEST(Store, CountsTooLargeForMemoryStopWithTheStageText) {
  struct Case {
    int x, y;
  };
  // Each case strains the size differently: 4e18 cells, then 1e12 cells, then an xcount that is
  // already the largest 32-bit int, so that adding the spare column would overflow an int.
  for (Case c : {Case{2000000000, 2000000000}, Case{1000000, 1000000}, Case{2147483647, 2}}) {
    test::Console con;
    Store st;
    st.geometry.xcount = c.x;
    st.geometry.ycount = c.y;
    try {
      create_basin_grids(con.io, st);
      // FAIL leaves the whole test, so the cases after a missing stop are not run.
      FAIL() << "no stop for " << c.x << " x " << c.y;
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), "**Allocation failed for area17 in wppa l303**");
      EXPECT_EQ(s.status, kExitStop);
    }
  }
}

TEST(Store, Area4VectorsHaveExactlyNaEntries) {
  Store st;
  st.network.na = 7;
  create_channel_vectors(st);
  EXPECT_EQ(st.channel.mndr_g.size(), 7);
  EXPECT_EQ(st.channel.pwr_g.size(), 7);
  EXPECT_EQ(st.channel.rivtype.size(), 8u);  // index 0 unused
  EXPECT_EQ(st.channel.rivtype[7].size(), 10u);
  // Read through a const reference, so the blanks cannot come from an assignment made by the
  // check.
  EXPECT_EQ(std::as_const(st.channel.rivtype)[7].view(), std::string(10, ' '));
}

TEST(Store, RiverClassNamesReadBlankUntilWrittenAndSurviveGrowth) {
  Store st;
  st.network.na = 3;
  create_channel_vectors(st);
  st.channel.rivtype[2] = "channel_with_a_long_name";
  // The slot holds 10 characters, and the rest of the longer name is cut off.
  EXPECT_EQ(st.channel.rivtype[2].view(), "channel_wi");
  // the parameter reader needs room for nrvr names when nrvr exceeds na
  ASSERT_TRUE(st.channel.rivtype.create(6, 10));
  // create takes the number of entries, so 6 gives indices 0 to 5, up from the 4 entries made for
  // na = 3; entry 2 must keep its name.
  EXPECT_EQ(st.channel.rivtype.size(), 6u);
  EXPECT_EQ(std::as_const(st.channel.rivtype)[2].view(), "channel_wi");
  EXPECT_EQ(std::as_const(st.channel.rivtype)[5].view(), std::string(10, ' '));
  st.channel.rivtype[5] = "lake";
  EXPECT_EQ(st.channel.rivtype[5], "lake");
}

TEST(Store, GridsAndVectorsStartAtZero) {
  Store st;
  st.geometry.xcount = 300;
  st.geometry.ycount = 200;
  test::Console con;
  create_basin_grids(con.io, st);
  for (const Grid<float>* g :
       {&st.grids.elv, &st.grids.ncaarea, &st.network.ChnlLength, &st.grids.cellarea})
    EXPECT_TRUE(std::all_of(g->data(), g->data() + g->size(), [](float v) { return v == 0.0f; }));
  // rank is checked apart because its elements are integers; the run over its data also covers the
  // spare row and column.
  EXPECT_TRUE(std::all_of(st.network.rank.data(), st.network.rank.data() + st.network.rank.size(),
                          [](std::int32_t v) { return v == 0; }));
  // With indices from 1, size() is itself the last element.
  EXPECT_EQ(st.network.newnum(st.network.newnum.size()), 0);
}

// All three slots are written before any is read, so a write that spilled into another slot would
// show.
TEST(Store, FileNameSlotsAreIndependent) {
  Store st;
  create_fln(st);
  st.files.fln_slot(2) = "basin_par.csv";
  st.files.fln_slot(99) = "dem.r2s";
  st.files.fln_slot(200) = "nca.r2s";
  EXPECT_EQ(st.files.fln_slot(2), "basin_par.csv");
  EXPECT_EQ(st.files.fln_slot(2).size(), 256u);
  EXPECT_EQ(st.files.fln_slot(99), "dem.r2s");
}

TEST(Store, LastgridStartsAtZero) {
  Store st;
  create_lastgrid(st);
  EXPECT_EQ(st.outlets.lastgrid.size(), 100);
  EXPECT_EQ(st.outlets.lastgrid(1), 0);
  EXPECT_EQ(st.outlets.lastgrid(100), 0);
}

}  // namespace
}  // namespace wpp
