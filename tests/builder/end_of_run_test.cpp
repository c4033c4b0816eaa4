/*
 * Runs the closing step of the builder on a small made-up river network and checks what it leaves
 * behind: the reach and river profile files, the console records and the stop, if there is one. A
 * fixture lays out the network and the store values the step depends on. A test may change some of
 * them, then calls end() and only afterwards reads files or console. The last test leaves the
 * network aside and measures the text banners directly.
 */
#include "builder/end_of_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"
#include "walk_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;

// Main river 1 -> 3 -> 5 -> 6 -> 7 into the receiving element 8, and the side branch
// 2 -> 4 joining it at 6; elements 1..8 west to east along row 1 of 1 km cells.
// Reach 1 holds elements 1 and 3, reach 2 elements 5, 6 and 7.
struct EndRun : test::BlockRun {
  // next[n - 1] is the element that n drains into, 0 for none, and naa is the number of elements
  // that drain on, 7 of the 8 by default. One outlet and no drop errors are the values that lead
  // to the river profiles and the plain summary.
  explicit EndRun(const std::vector<int>& next = {3, 4, 5, 6, 6, 7, 8, 0}, int naa = 7)
      : test::BlockRun(test::enters(5)) {
    test::walk_network(run.st, next, naa);
    run.st.outlets.no_outlets = 1;
    run.st.network.nerr = 0;
  }
  // Reach 0 marks an element that belongs to no reach. The table has eight entries, one for each
  // element of the default network, so it does not suit a test that passes a shorter one.
  void reaches() {
    const int reach[] = {1, 0, 1, 0, 2, 2, 2, 0};
    for (int n = 1; n <= 8; ++n)
      run.st.grids.ireach(test::walk_row(n), test::walk_col(n)) = reach[n - 1];
  }
  // Runs the step; the stop it ends with, if any.
  std::string end(int* status = nullptr) {
    try {
      end_of_run(run);
    } catch (const Stop& s) {
      // Both ways out close the files before a test reads them back or takes their size. The
      // status is written only on a stop, so a caller's starting value of -1 survives when the
      // step simply returns.
      con.io.close_all();
      if (status) *status = s.status;
      return s.what();
    }
    con.io.close_all();
    return {};
  }
};

// Formats an expected row through write_list, so that the tests state numbers and not column
// widths. Each record handed to the callback replaces the one before, so the items must fit in one
// record: of a wrapped list only the last part would come back.
std::string record(Args items) {
  std::string r;
  write_list(std::span<const Arg>(items.begin(), items.size()), kWrapConsole,
             [&](std::string_view rec) { r = rec; });
  return r;
}

const Lines kClosing = {"", " Please see file wpp_info.txt for information re: this run"};

TEST(EndOfRun, SingleOutletWritesReachEndsProfilesAndTheSummary) {
  EndRun r;
  r.reaches();
  EXPECT_EQ(r.end(), "");
  // The row of a reach is the cell centre of its lowest element: reach 1 ends at element 3, x = (3
  // - 0.5) * 1000 = 2500, and reach 2 at element 7, x = 6500.
  EXPECT_EQ(r.records("1D_reach_locations.xyz"),
            (Lines{record({2500.0f, 500.0f, 1}), record({6500.0f, 500.0f, 2})}));

  // river 1 from the farthest element down, with its chainage and elevation
  const Lines river1 = {
      record({500.0f, 500.0f, 1, 5000.0f, 999.0f}), record({2500.0f, 500.0f, 1, 4000.0f, 997.0f}),
      record({4500.0f, 500.0f, 1, 3000.0f, 995.0f}), record({5500.0f, 500.0f, 1, 2000.0f, 994.0f}),
      record({6500.0f, 500.0f, 1, 1000.0f, 993.0f})};
  // Chainage grows by 1000 for each link up from the receiving element, which has no row itself.
  // Element 7 is at 1000 and element 1, five links up, at 5000, although its cell lies two columns
  // from that of element 3.
  EXPECT_EQ(r.records("river01.xyz"), river1);
  EXPECT_EQ(r.records("profil01.dat"), river1);
  // The side branch stops short of element 6, which river 1 already holds, but its chainage still
  // counts from the receiving element: 4 -> 6 -> 7 -> 8 is three links, so 3000.
  EXPECT_EQ(r.records("river02.xyz"), (Lines{record({1500.0f, 500.0f, 2, 4000.0f, 998.0f}),
                                             record({3500.0f, 500.0f, 2, 3000.0f, 996.0f})}));
  // fewer branches than rivers: the surplus files exist and are empty
  for (const char* f : {"river03.xyz", "profil03.dat", "river10.xyz", "profil10.dat"}) {
    // This must be an ASSERT, since taking the size of a missing file would throw.
    ASSERT_TRUE(test::fs::exists(r.dir / f)) << f;
    EXPECT_EQ(test::fs::file_size(r.dir / f), 0u) << f;
  }

  const Lines out = r.console();
  EXPECT_EQ(test::section(out, " If you have gotten this far, you probably will have", 8),
            (Lines{" If you have gotten this far, you probably will have",
                   " a good shd file - i.e. there will be a shd file", "",
                   " The rest of the program tends to work only if you have",
                   " a single watershed outlet", "", "",
                   " finished writing profil01.dat                                      "}));
  EXPECT_EQ(
      test::section(out, " finished writing river10.xyz                                       ", 1)
          .size(),
      1u);
  EXPECT_EQ(test::section(out, " No. of errors found in the map file =            0", 8),
            (Lines{" No. of errors found in the map file =            0",
                   " No. of errors found in the map file =            0",
                   " No. of errors found in the map file =            0", "",
                   " new_shd.r2c has been written",
                   " Please rename new_shd.r2c or replace the wshd_shd.r2c ", "", ""}));
  EXPECT_EQ(Lines(out.end() - 2, out.end()), kClosing);
}

// More than one outlet is a stop with the normal exit status, not an error. The reach file is
// already there by then, and stays empty although reaches are set, while no river file has been
// created.
TEST(EndOfRun, TwoOutletsEndNormallyWithAnEmptyReachFile) {
  EndRun r;
  r.reaches();
  r.run.st.outlets.no_outlets = 2;
  int status = -1;
  EXPECT_EQ(r.end(&status), "Normal ending @ 3807");
  EXPECT_EQ(status, kExitNormal);
  EXPECT_TRUE(test::fs::exists(r.dir / "1D_reach_locations.xyz"));
  EXPECT_EQ(test::fs::file_size(r.dir / "1D_reach_locations.xyz"), 0u);
  EXPECT_FALSE(test::fs::exists(r.dir / "river01.xyz"));
  const Lines out = r.console();
  EXPECT_EQ(test::section(out, " There is more than one outlet", 5),
            (Lines{" There is more than one outlet", " so river profiles are not computed", "", "",
                   " DISCLAIMER"}));
  EXPECT_EQ(out.back(), " Please see wpp_info.txt for information re: this run");
}

// Drop errors do not stop the step: end() still returns an empty text, and only the advice after
// the count changes.
TEST(EndOfRun, DropErrorsAskForTheInfoFile) {
  EndRun r;
  r.run.st.network.nerr = 2;
  EXPECT_EQ(r.end(), "");
  EXPECT_EQ(test::section(r.console(), " No. of errors found in the map file =            2", 7),
            (Lines{" No. of errors found in the map file =            2",
                   " No. of errors found in the map file =            2",
                   " No. of errors found in the map file =            2", "",
                   "  ********* please check the wpp_info.txt file **********",
                   "  ********* please check the wpp_info.txt file **********",
                   "  ********* please check the wpp_info.txt file **********"}));
}

TEST(EndOfRun, WetlandSplitIsRecalledFirst) {
  EndRun r;
  r.run.ans.split = 0.25f;
  EXPECT_EQ(r.end(), "");
  const Lines out = r.console();
  // Guards the iterator arithmetic below. The split is entered as a fraction and shown as a
  // percentage, 0.25 as 25.
  ASSERT_GE(out.size(), 7u);
  EXPECT_EQ(Lines(out.begin(), out.begin() + 7),
            (Lines{"", " The value entered for \"split\" =          25",
                   " Another land cover class was be added to the", " new_shd.r2c file",
                   " Please ensure that the par & sdc files are modified",
                   " to accomodate the extra wetland class", ""}));
}

TEST(EndOfRun, OutletCellInsideTheNetworkIsReportedAndStops) {
  EndRun r;
  r.run.st.grids.frac_2d(1, 5) = 0.0f;  // element 5 drains into 6
  int status = -1;
  EXPECT_EQ(r.end(&status), "Program aborted in WPP @ 3836");
  EXPECT_EQ(status, kExitStop);
  const Lines out = r.console();
  EXPECT_EQ(Lines(out.begin(), out.begin() + 5),
            (Lines{" ERROR:", " A grid with frac = 0.0 and with a downstream grid",
                   " with frac > 0 is found in row            1  and col            5",
                   " in grid #            5",
                   " Next grid row           1 col           5 Nex           6"}));
  EXPECT_EQ(out.back(), "");
  EXPECT_EQ(out[out.size() - 2], " All receiving grids must be at the same elv.");
  // The check on the fractions comes before any output file is opened, so this stop leaves no
  // reach file, unlike the one for two outlets.
  EXPECT_FALSE(test::fs::exists(r.dir / "1D_reach_locations.xyz"));
}

// River 1 takes elements 1 and 2, hence two records. The next branch, element 3, meets no element
// of river 1 but runs straight into element 4, and the step stops there, naming that element,
// before the second river's file exists.
TEST(EndOfRun, BranchIntoTheReceivingElementStopsAfterRiverOne) {
  // 1 -> 2 -> 4 and 3 -> 4, 4 the receiving element
  EndRun r({2, 4, 4, 0}, 3);
  int status = -1;
  EXPECT_EQ(r.end(&status), "Program ended in wpp @ 2953");
  EXPECT_EQ(status, kExitStop);
  EXPECT_EQ(r.records("river01.xyz").size(), 2u);
  EXPECT_FALSE(test::fs::exists(r.dir / "river02.xyz"));
  EXPECT_EQ(test::section(r.console(), " There seems to be a problem in", 3),
            (Lines{" There seems to be a problem in",
                   " grid no           4  row           1  column            4",
                   " Check for -ve slope or missing data"}));
}

TEST(EndOfRun, ExtractedSubWatershedFinishesItsProfiles) {
  // whole map: 1 -> 3 -> 5 -> 6 -> 8 with 2 -> 4 -> 5 and 7 -> 8; the sub-watershed
  // keeps 1, 3, 5, 6 (new numbers 1..4), 6 its receiving element
  EndRun r({3, 4, 5, 5, 6, 8, 8, 0}, 7);
  // The flags go by old element number. Unlike in the whole map, the receiving element 6 now has a
  // row, at chainage 0, while the coordinates and elevations remain those of the old cells.
  test::extract(r.run.st, {true, false, true, false, true, true, false, false});
  EXPECT_EQ(r.end(), "");
  EXPECT_EQ(r.records("river01.xyz"), (Lines{record({500.0f, 500.0f, 1, 3000.0f, 999.0f}),
                                             record({2500.0f, 500.0f, 1, 2000.0f, 997.0f}),
                                             record({4500.0f, 500.0f, 1, 1000.0f, 995.0f}),
                                             record({5500.0f, 500.0f, 1, 0.0f, 994.0f})}));
  EXPECT_EQ(r.console().back(), kClosing.back());
}

TEST(EndOfRun, UnopenableProfileFileIsNamedAndStops) {
  for (const char* name : {"profil03.dat", "river03.xyz"}) {
    EndRun r;
    // A directory of the same name makes opening the file fail. The status number after "ios = "
    // is left out of the comparison, so only the text up to it is fixed.
    std::filesystem::create_directory(r.dir / name);
    EXPECT_EQ(r.end(), "Program aborted @ 992, can`t open chainage.dat file") << name;
    const Lines out = r.console();
    // the name stands apart from the status that follows it
    EXPECT_TRUE(out.back().starts_with(std::string(" Unable to open file ") + name + " ios = "))
        << out.back();
  }
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

TEST(EndOfRun, BannersAreFramedAtTheirWidths) {
  // Both function pointers have the same type, which lets the two tuples share one braced list.
  // The unsigned literals match the type family of size().
  for (const auto& [write, rows, width] :
       {std::tuple{&write_short_banner, 9u, 55u}, std::tuple{&write_long_banner, 12u, 56u}}) {
    test::Console con;
    write(con.io);
    const test::Lines out = con.lines();
    ASSERT_EQ(out.size(), rows);
    for (const std::string& l : out) {
      // The length has to be settled first, because the next check indexes into the line.
      ASSERT_EQ(l.size(), width + 1) << l;  // after the record's leading blank
      EXPECT_EQ(l[1], '*');
      EXPECT_EQ(l.back(), '*');
    }
  }
  test::Console con;
  write_disclaimer(con.io);
  const test::Lines out = con.lines();
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out[0], " DISCLAIMER");
  EXPECT_EQ(out[9], "");
  EXPECT_EQ(out[12], "");
}

}  // namespace
}  // namespace wpp
