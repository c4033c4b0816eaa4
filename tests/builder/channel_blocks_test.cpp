/*
 * Checks the reading and echoing of the contour, channel and reach number blocks, the echo of the
 * river classes, and the wind fetch computed from the reach numbers. The three blocks are read in
 * that fixed order from one map fragment, each as a title line followed by its rows from north to
 * south. What was read is checked in the grids, and its echo in the info file or, for the legacy
 * layout, in new_format.map. Steps that must stop are run through stop_of, which hands back the
 * Stop they throw so that its text and exit status can be compared.
 */
#include "builder/channel_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "builder/river_classes.hpp"
#include "builder/wind_fetch.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Element;
using test::join;
using test::Lines;
using test::rows_of;
using test::section;
using test::set_rows;
using test::stop_of;
using Rows = std::vector<std::vector<std::int32_t>>;

// The second record spaces the columns by echo_step: with a step of 2 the four columns give 0 2 4
// 6. Each row record starts with the same kind of distance and the row number, so the northern row
// 3 starts with (3 - 1) * 2 = 4 and 3.
TEST(RemainingBlocks, RiverClassEchoLeadsWithTheColumnOfTheLastBasinElement) {
  struct Case {
    int naa;
    std::string numbers;  // the column-number record
  };
  // Without basin elements there is no col(naa) to show, and the leading number is 5, one past the
  // four columns.
  for (const Case& c : {Case{2, "   3   3   1   2   3   4"},  // col(naa) = 3
                        Case{0, "   5   5   1   2   3   4"}}) {
    BlockRun r;
    r.shape(3, 4);
    r.network({{3, 1, 2}, {2, 3, 3}, {1, 3, 0}}, 2);
    // This has to follow network(), which sets naa itself; the elements stay in place in both
    // cases.
    r.run.st.network.naa = c.naa;
    r.run.st.geometry.echo_step = 2;
    set_rows<std::int32_t>(r.run.st.grids.rivclass, {{1, 0, 0, 2}, {0, 5, 12, 0}, {0, 1, -1, 0}});
    echo_river_classes(r.run, padded("River class", 80));
    EXPECT_EQ(r.info(), (Lines{padded("River class", 80), c.numbers, "   5   5   0   2   4   6",
                               "   4   3   1   0   0   2", "   2   2   0   5  12   0",
                               "   0   1   0   1  -1   0"}));
  }
}

const Lines kContours = {"Contours", "0 1 2 0", "0 3 4 0", "0 0 0 0"};
const Lines kChannels = {"Channels", "0 1 1 0", "0 2 5 0", "0 0 0 0"};
const Lines kReaches = {"Reach number", "0 0 0 0", "0 7 7 0", "0 0 0 0"};

// The leading 5 and the row of zeros hold only for a run without a network and with echo_step at
// 0, as in the test below.
Lines echo_of(const std::string& title, const Lines& rows) {
  return join({padded(title, 80), "   5   5   1   2   3   4", "   5   5   0   0   0   0"}, rows);
}

TEST(RemainingBlocks, ContourChannelAndReachBlocksAreReadAndEchoed) {
  BlockRun r;
  r.shape(3, 4);
  r.map(join(join(kContours, kChannels), kReaches));
  read_channel_blocks(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(rows_of(st.grids.contours, 3, 4), (Rows{{0, 1, 2, 0}, {0, 3, 4, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(rows_of(st.grids.channels, 3, 4), (Rows{{0, 1, 1, 0}, {0, 2, 5, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(rows_of(st.grids.ireach, 3, 4), (Rows{{0, 0, 0, 0}, {0, 7, 7, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(r.info(),
            join(join(echo_of("Contours", {"   0   3   0   1   2   0", "   0   2   0   3   4   0",
                                           "   0   1   0   0   0   0"}),
                      echo_of("Channels", {"   0   3   0   1   1   0", "   0   2   0   2   5   0",
                                           "   0   1   0   0   0   0"})),
                 echo_of("Reach number", {"   0   3   0   0   0   0", "   0   2   0   7   7   0",
                                          "   0   1   0   0   0   0"})));
  EXPECT_TRUE(r.console().empty());
}

// The literal blank of (999(" ", I2)) is written once more after the last value: the
// record ends at the next field that would need a value.
TEST(RemainingBlocks, LegacyBlocksAreCopiedUnderTheirOwnTemplates) {
  // Legacy rows are fixed fields of two characters, with no separator needed: " 0 112" reads as 0,
  // 1, 12 and "1010 0" as 10, 10, 0.
  BlockRun r;
  r.shape(2, 3);
  r.map({"Contours", " 0 112", " 3 4 0", "Channels", " 0 1 1", " 2 5 0", "Reach number", " 0 0 0",
         "1010 0"},
        'C');
  read_channel_blocks(r.run);
  EXPECT_EQ(rows_of(r.run.st.grids.contours, 2, 3), (Rows{{0, 1, 12}, {3, 4, 0}}));
  EXPECT_EQ(rows_of(r.run.st.grids.ireach, 2, 3), (Rows{{0, 0, 0}, {10, 10, 0}}));
  EXPECT_EQ(r.records("new_format.map"),
            (Lines{padded("Contours", 80), "  0  1 12 ", "  3  4  0 ", padded("Channels", 80),
                   " 0 1 1", " 2 5 0", padded("Reach number", 80), "  0  0  0 ", " 10 10  0 "}));
}

TEST(RemainingBlocks, ARowThatCannotBeReadStopsWithItsBlocksMessage) {
  struct Case {
    Lines map;
    char mode;
    std::string message;  // with the row index, 1 = south
    std::string detail;   // the block, the row, the file's line and the cause
  };
  const Lines bad_contours = {"Contours", "0 1 2 0", "0 3 x 0", "0 0 0 0"};
  // Even 1.0 is refused, since these blocks hold whole numbers only.
  const Lines bad_channels = {"Channels", "0 1 1.0 0", "0 2 5 0", "0 0 0 0"};
  const Lines short_reaches = {"Reach number", "0 0 0 0", "0 7 7 0"};
  for (const Case& c : {
           Case{bad_contours, ':', "  Problems reading the no countours on line           2",
                "the contour block in blocks.map, grid row 2 (1 = southern row), line 3: a value "
                "is not a "
                "whole number"},
           Case{join(kContours, bad_channels), ':',
                "  Problems reading the no channels on line           3",
                "the channel block in blocks.map, grid row 3 (1 = southern row), line 6: a value "
                "is not a "
                "whole number"},
           Case{join(join(kContours, kChannels), short_reaches), ':',
                "  Problems reading the reach no on line           1",
                "the reach number block in blocks.map, grid row 1 (1 = southern row): the file "
                "ends after "
                "line 11"},
           Case{
               {"Contours", " 0 1 2 0", " 0 3 4 0", " 0 0 0 0", "Channels", " 0 1 1 0", " 0 2 x 0"},
               'C',
               "  Problems reading the no channels on line           2",
               "the channel block in blocks.map, grid row 2 (1 = southern row), line 7: a value is "
               "not a "
               "whole number"},
       }) {
    SCOPED_TRACE(c.message);
    BlockRun r;
    r.shape(3, 4);
    r.map(c.map, c.mode);
    Stop s = stop_of([&] { read_channel_blocks(r.run); });
    EXPECT_EQ(s.what(), " Program aborted: " + c.detail);
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(test::lines_from(r.console(), c.message), (Lines{c.message, " " + c.detail, ""}));
  }
}

TEST(RemainingBlocks, TheWindFetchRunsOverTheReachesJustRead) {
  BlockRun r;
  r.shape(3, 4);
  r.network({{2, 2, 2}, {2, 3, 3}, {1, 3, 0}}, 2);
  r.run.st.classes.ntype = 5;
  // The reach block must be read before wind_fetch, which works on the reach numbers it leaves in
  // the grid. The reachcount of 7 follows the reach number itself, as 7 is the only reach in the
  // block.
  r.map(join(join(kContours, kChannels), kReaches));
  read_channel_blocks(r.run);
  wind_fetch(r.run);
  EXPECT_EQ(r.console(), (Lines{" ntype=           5", " Gone to fetch",
                                " reachcount=           7  in ftch", " Back from fetch", ""}));
  // The sizes are asserted first so that the cells below are not looked up in a grid of another
  // shape.
  ASSERT_EQ(r.run.st.grids.ftch.rows, r.run.st.geometry.ycount);
  ASSERT_EQ(r.run.st.grids.ftch.cols, r.run.st.geometry.xcount);
  // The two cells of reach 7 lie side by side, so the same fetch appears in plane 2 of the western
  // cell and in plane 6 of the eastern one.
  EXPECT_EQ(r.run.st.grids.ftch(2, 2, 2), 1.5f);  // the reach goes on one cell east
  EXPECT_EQ(r.run.st.grids.ftch(2, 3, 6), 1.5f);
}

TEST(RemainingBlocks, FetchPlanesTooLargeForMemoryStopAfterTheReachCount) {
  BlockRun r;
  // The counts are set directly because shape() would try to create grids of this size itself.
  r.run.st.geometry.xcount = r.run.st.geometry.ycount =
      1000000;  // counts no machine holds nine planes of
  Stop s = stop_of([&] { wind_fetch(r.run); });
  EXPECT_STREQ(s.what(), "**Allocation failed  in fetch_2d @41**");
  EXPECT_EQ(s.status, kExitStop);
  // The missing "Back from fetch" shows that the stop came from inside the step.
  EXPECT_EQ(r.console(),
            (Lines{" ntype=           0", " Gone to fetch", " reachcount=           0  in ftch"}));
}

}  // namespace
}  // namespace wpp
