/*
 * Tests how chosen outlets are replaced by the elements they drain into. Most cases call
 * revise_outlets alone on a hand-built chain of five elements, where each receiver can be read off
 * the list of next elements; the last runs the whole analyse_network step on a small grid. A case
 * sets up the store with chain and then choose, makes the call, and compares the outlets, the info
 * file and the console. The stopping cases look at the output as well, because it shows how far
 * the work got before the stop.
 */
#include "builder/analyse_network.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Console;
using test::read_records;
using test::ScopedCwd;
using test::TempDir;

// Elements 1..5 west to east in one row; 1 drains into 2, 2 into 3, 3 into `third`;
// 4 and 5 are receiving elements (next 0).
void chain(Store& st, int third = 5) {
  // The basin is shaped and lastgrid created first, since the loop below and choose() write into
  // those arrays.
  test::shape_basin(st, 1, 5);
  create_lastgrid(st);
  for (int n = 1; n <= 5; ++n) {
    st.network.rank(1, n) = n;
    st.network.row(n) = 1;
    st.network.col(n) = n;
  }
  test::set_rows<int32_t>(st.network.next, {{2, 3, third, 0, 0}});
  // All five elements count in na, but only the three that drain onward in naa; the stop message
  // prints both numbers.
  st.network.na = 5;
  st.network.naa = 3;
}

// Needs lastgrid to exist, so it comes after create_lastgrid. The list counts from 0 and lastgrid
// from 1: {2, 1, 3} sets lastgrid(1) to 2. An empty list only sets the count to 0.
void choose(Store& st, const std::vector<int>& outlets) {
  st.outlets.no_outlets = static_cast<int>(outlets.size());
  for (std::size_t k = 0; k < outlets.size(); ++k)
    st.outlets.lastgrid(static_cast<int>(k) + 1) = outlets[k];
}

// The members are built in the order declared, so the temporary directory is already the current
// one when the constructor opens the info file by its bare name.
struct InfoFile {
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  Console con;
  InfoFile() { con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, 2048); }
  // Closes every unit first so that the records are complete on disk; call it only after the code
  // under test has finished writing.
  std::vector<std::string> records() {
    con.io.close_all();
    return read_records("wpp_info.txt");
  }
};

// Element 5 has no receiver (next is 0), so the expected 5 also shows that the default outlet is
// not moved on as a chosen one would be.
TEST(Outlets, NoOutletChosenMakesTheLastElementTheOnlyOutlet) {
  InfoFile f;
  Store st;
  chain(st);
  choose(st, {});
  revise_outlets(f.con.io, st);
  EXPECT_EQ(st.outlets.no_outlets, 1);
  EXPECT_EQ(st.outlets.lastgrid(1), 5);
  EXPECT_TRUE(f.records().empty());
  EXPECT_TRUE(f.con.out.str().empty());
}

// Along the chain 2 gives 3, 1 gives 2 and 3 gives 5; the unsorted input shows that each result
// stays in the place of its own outlet.
TEST(Outlets, EachOutletBecomesItsReceivingElement) {
  InfoFile f;
  Store st;
  chain(st);
  choose(st, {2, 1, 3});
  revise_outlets(f.con.io, st);
  EXPECT_EQ(st.outlets.no_outlets, 3);
  EXPECT_EQ(st.outlets.lastgrid(1), 3);
  EXPECT_EQ(st.outlets.lastgrid(2), 2);
  EXPECT_EQ(st.outlets.lastgrid(3), 5);
  EXPECT_EQ(f.records(),
            (std::vector<std::string>{" revised outlet grids to receiving grids:",
                                      "            1           2  >            3",
                                      "            2           1  >            2",
                                      "            3           3  >            5", ""}));
  EXPECT_TRUE(f.con.out.str().empty());
}

// In the first case outlet 3 already fails, yet the record for outlet 1 is still expected: the
// whole list is written to the info file before the run stops.
TEST(Outlets, OutletWithoutReceiverInTheWatershedIsReportedThenTheRunStops) {
  struct Case {
    const char* name;
    // A value of 6 lies one above na = 5, so the receiver is outside the watershed although the
    // outlet itself is a valid element.
    int third;  // next of element 3
    std::vector<int> outlets;
    std::vector<std::string> info;
    int bad_receiver;
  };
  const std::vector<Case> cases = {
      {"receiver beyond na",
       6,
       {3, 1},
       {" revised outlet grids to receiving grids:", "            1           3  >            6",
        "            2           1  >            2", ""},
       6},
      {"outlet is itself a receiving element",
       5,
       {1, 4},
       {" revised outlet grids to receiving grids:", "            1           1  >            2",
        "            2           4  >            0", ""},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InfoFile f;
    Store st;
    chain(st, c.third);
    choose(st, c.outlets);
    try {
      revise_outlets(f.con.io, st);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), "Program aborted");
      EXPECT_EQ(s.status, kExitStop);
    }
    EXPECT_EQ(f.records(), c.info);
    EXPECT_EQ(f.con.lines(),
              (std::vector<std::string>{" It looks like you have picked a lastgrid outside",
                                        " the original modelled watershed - in one of the ",
                                        " receiving grids. Please reselect more upstream",
                                        " na,naa,lastgrid           5           3" +
                                            format_text("(I12)", {c.bad_receiver}),
                                        ""}));
  }
}

// The cases cover a number above na in second place, one just above na, and a negative one. In the
// first, outlet 2 is valid and would become 3, so finding it still at 2 shows that the whole list
// is checked before anything is revised.
TEST(Outlets, OutletNumberThatIsNoElementStopsBeforeAnyLookUp) {
  struct Case {
    std::vector<int> outlets;
    int k;  // the outlet named
  };
  for (const Case& c : {Case{{2, 9}, 2}, Case{{6}, 1}, Case{{-3}, 1}}) {
    InfoFile f;
    Store st;
    chain(st);
    choose(st, c.outlets);
    // The outlet number k counts from 1: for {2, 9} and k = 2 the refused element is 9.
    const int e = c.outlets[static_cast<std::size_t>(c.k - 1)];
    try {
      revise_outlets(f.con.io, st);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(s.what(), "Program aborted: outlet grid #" + std::to_string(c.k) + " = " +
                              std::to_string(e) + " is not a rank of the watershed (na = 5)");
      EXPECT_EQ(s.status, kExitStop);
    }
    // Not even the heading of the list is written here, unlike the stop over a bad receiver.
    EXPECT_TRUE(f.records().empty());
    EXPECT_EQ(st.outlets.lastgrid(1), c.outlets[0]) << "nothing revised";
    EXPECT_EQ(f.con.lines(), (std::vector<std::string>{
                                 " The outlet grid rank is not a rank of the watershed (1..na):",
                                 " outlet #,rank,na" + format_text("(3I12)", {c.k, e, 5})}));
  }
}

TEST(Outlets, NetworkStepRanksLinksAndRevisesWithTheRunsAnswers) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Console con(test::enters());
  // The qualified name is needed because the test body is a member of a class derived from
  // testing::Test, which has a member function called Run.
  wpp::Run run(con.io);
  Store& st = run.st;
  test::shape_basin(st, 3, 4);
  create_lastgrid(st);
  // The rows are listed from the highest down, so the 6 is cell (3,2) and the 1 is cell (1,3). The
  // elevations 6, 5, 4 and 1 give the ranks 1 to 4 in that order.
  test::set_rows<float>(st.grids.elv, {{0, 6, 0, 0},  //
                                       {0, 5, 4, 0},
                                       {0, 0, 1, 0}});
  test::set_all(st.grids.frac_2d, 1.0e6f);
  st.grids.frac_2d(1, 3) = 0.0f;                         // the outlet cell
  test::set_rows<int32_t>(st.grids.ddir, {{0, 0, 0, 0},  //
                                          {0, 2, 4, 0},
                                          {0, 0, 0, 0}});
  run.ans.min_allowed_slope = 0.01f;
  st.network.nerr = 0;
  // Elements are ranked only during the call below; 2 is the rank that cell (2,2) will receive.
  choose(st, {2});
  analyse_network(run);
  EXPECT_EQ(st.network.na, 4);
  EXPECT_EQ(st.network.naa, 3);
  EXPECT_EQ(st.network.nerr, 1);                 // element 1 at (3,2) has no direction
  EXPECT_EQ(st.network.ChnlSlope(2, 3), 0.01f);  // 0.003 raised to the run's minimum slope
  EXPECT_EQ(st.network.ChnlSlope(3, 2), -0.01f);
  EXPECT_EQ(st.outlets.lastgrid(1), 3);  // element 2 at (2,2) drains into 3 at (2,3)
  // Two cells of 1.0e6 each make 2.0: the cell itself and (2,2). Cell (3,2) has no direction and
  // so adds nothing.
  EXPECT_EQ(st.network.da(2, 3), 2.0f);
  // Both files go to the current directory, which is why the test first moves into a temporary
  // one.
  EXPECT_TRUE(std::filesystem::exists("next.xyz"));
  EXPECT_TRUE(std::filesystem::exists("rank_n2.xyz"));
}

}  // namespace
}  // namespace wpp
