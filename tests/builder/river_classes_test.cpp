/*
 * Feeds small 3 x 4 maps to read_river_classes and checks what it leaves in the Store, on the
 * console and on disk. A test first gives a BlockRun its shape, then where needed a network, a map
 * and basin-number entries, because the reader takes its input from that shared run. Data flows
 * from the map's rows into grids.rivclass, from there to the largest class in channel.nrvr, and
 * through the elements' cells to channel.iak. Basin-number entries overwrite the grid between
 * those steps, which one test also checks alone through apply_basin_numbers.
 */
#include "builder/river_classes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Element;
using test::Lines;
using test::rows_of;
using test::section;
using test::set_rows;
using test::stop_of;
using Rows = std::vector<std::vector<std::int32_t>>;

// Two branches on a 3 x 4 grid that join below both:
//
//   row 3:  1 . . 2        element 1 drains to 3, 2 to 4,
//   row 2:  . 3 4 .        3 and 4 to 5, 5 to the receiving element 6
//   row 1:  . 5 6 .
const std::vector<Element> kBranches = {{3, 1, 3}, {3, 4, 4}, {2, 2, 5},
                                        {2, 3, 5}, {1, 2, 6}, {1, 3, 0}};

// The river-class block of that grid: classes 1, 2 and 5 (3 and 4 occur nowhere), the
// receiving element's cell 1.
const Lines kClasses = {"River class", "1 0 0 2", "0 5 2 0", "0 1 1 0"};

// Entries are numbered from 2, since basin number 1 is what cells without an entry receive. The
// tail count is therefore one more than the number of entries: {3, 4} gives tailcount 3, with
// basin number 2 at element 3 and 3 at element 4. An empty list gives 0, not 1.
void give_entries(Store& st, const std::vector<int>& elements) {
  st.outlets.tailcount = elements.empty() ? 0 : static_cast<int>(elements.size()) + 1;
  for (std::size_t k = 0; k < elements.size(); ++k)
    st.outlets.basin_element(static_cast<int>(k) + 2) = elements[k];
}

// Rows are listed from north to south, as in the map, so the first row is grid row 3. Each iak
// value is the class at its element's cell: element 3 lies at row 2, column 2 and gets 5.
TEST(RiverClasses, KeywordBlockGivesNrvrAndTheClassOfEveryElement) {
  BlockRun r;
  r.shape(3, 4);
  r.network(kBranches, 5);
  r.map(kClasses);
  const std::string separator = read_river_classes(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(rows_of(st.grids.rivclass, 3, 4), (Rows{{1, 0, 0, 2}, {0, 5, 2, 0}, {0, 1, 1, 0}}));
  EXPECT_EQ(st.channel.nrvr, 5);
  EXPECT_EQ(std::vector<std::int32_t>(st.channel.iak.data(), st.channel.iak.data() + 6),
            (std::vector<std::int32_t>{1, 2, 5, 2, 1, 0}));  // receiving elements get 0
  // The reader returns the block's heading record, padded to 80 characters.
  EXPECT_EQ(separator, padded("River class", 80));
  // a map without a basin-number tail: no warning, one pause
  EXPECT_EQ(r.console(), (Lines{"            4           3",
                                " No of river classes found in the map file =           5",
                                " This should match the number specified in the par file", "",
                                " Hit enter if ok"}));
  // Converted output belongs to the legacy mode 'R', so reading a keyword map must leave no such
  // file behind.
  EXPECT_FALSE(test::fs::exists(r.dir / "new_format.map"));
}

// No network is set here, so the maximum has to come from the grid's cells and not from the
// elements. The negative case shows that the result does not fall below 0.
TEST(RiverClasses, NrvrIsTheLargestClassOfTheWholeGrid) {
  struct Case {
    Lines rows;
    int nrvr;
  };
  for (const Case& c :
       {Case{{"1 1 1 1", "1 1 1 1", "1 1 1 1"}, 1},
        Case{{"0 0 0 0", "0 0 0 0", "0 0 0 9"}, 9},  // a cell outside the basin counts
        Case{{"0 -3 0 0", "0 0 0 0", "0 0 0 0"}, 0}}) {
    BlockRun r;
    r.shape(3, 4);
    r.map(test::join({"rc"}, c.rows));
    read_river_classes(r.run);
    EXPECT_EQ(r.run.st.channel.nrvr, c.nrvr) << c.rows[2];
  }
}

TEST(RiverClasses, LegacyRowsAreCopiedToTheConvertedMapAndTheConsole) {
  BlockRun r;
  r.shape(3, 4);
  r.network(kBranches, 5);
  // Legacy rows hold two characters per value with no separator needed. The last row, " 0 110 0",
  // splits into " 0", " 1", "10" and " 0", so its third value is 10; splitting it at blanks would
  // give 110 and one value too few.
  r.map({"River class", " 1 0 0 2", " 0 5 2 0", " 0 110 0"}, 'R');
  read_river_classes(r.run);
  EXPECT_EQ(rows_of(r.run.st.grids.rivclass, 3, 4),
            (Rows{{1, 0, 0, 2}, {0, 5, 2, 0}, {0, 1, 10, 0}}));
  EXPECT_EQ(r.run.st.channel.nrvr, 10);
  // The heading is padded in the converted map, while the value rows keep their text exactly.
  EXPECT_EQ(r.records("new_format.map"),
            (Lines{padded("River class", 80), " 1 0 0 2", " 0 5 2 0", " 0 110 0"}));
  EXPECT_EQ(section(r.console(), "            4           3", 5),
            (Lines{"            4           3", " 1 0 0 2", " 0 5 2 0", " 0 110 0",
                   " No of river classes found in the map file =          10"}));
}

TEST(RiverClasses, ARowThatCannotBeReadStops) {
  struct Case {
    Lines map;
    char mode;
    std::string message;  // with the row index, 1 = south
    std::string cause;    // after the row: the file's line and what went wrong
  };
  for (const Case& c : {
           Case{{"rc", "1 0 0 2", "0 x 2 0", "0 1 1 0"},
                ':',
                "  Problems reading the river class on line           2",
                "2 (1 = southern row), line 3: a value is not a whole number"},
           Case{{"rc", "1 0 0 2", "0 5 2 0"},
                ':',
                "  Problems reading the river class on line           1",
                "1 (1 = southern row): the file ends after line 3"},
           Case{{"rc", "1 0 0 2", "0 1.5 2 0", "0 1 1 0"},
                ':',
                "  Problems reading the river class on line           2",
                "2 (1 = southern row), line 3: a value is not a whole number"},
           Case{{"rc", " 1 0 0 2", " 0 5 2 0", " 0 1 x 0"},
                'R',
                "  Problems reading the river class on line           1",
                "1 (1 = southern row), line 4: a value is not a whole number"},
           Case{{"rc", "1 0 0 2", "0 1 2 0", "0 1 99999999999 0"},
                ':',
                "  Problems reading the river class on line           1",
                "1 (1 = southern row), line 4: the value 99999999999 is beyond the range of an "
                "INTEGER"},
       }) {
    SCOPED_TRACE(c.message);
    BlockRun r;
    r.shape(3, 4);
    r.map(c.map, c.mode);
    Stop s = stop_of([&] { read_river_classes(r.run); });
    const std::string detail = "the river class block in blocks.map, grid row " + c.cause;
    EXPECT_EQ(s.what(), " Program aborted: " + detail);
    EXPECT_EQ(s.status, kExitStop);
    // The reader's own message comes first, then the detail that the exception also carries, then
    // a blank line that ends the console output.
    EXPECT_EQ(test::lines_from(r.console(), c.message), (Lines{c.message, " " + detail, ""}));
  }
}

// An element's class must lie in 1..na to count as valid here. Bad values stay in iak as they were
// read, so later code can still meet a 0 or a 7 there.
TEST(RiverClasses, AnElementWithoutAValidClassIsReportedAndTheRunGoesOn) {
  BlockRun r;
  r.shape(3, 4);
  r.network(kBranches, 5);
  r.run.st.switches.iopt = 1;
  // element 3 lies on class 0, element 4 on class 7, beyond na = 6
  r.map({"rc", "1 0 0 2", "0 0 7 0", "0 1 1 0"});
  read_river_classes(r.run);
  EXPECT_EQ(r.run.st.channel.iak(3), 0);
  EXPECT_EQ(r.run.st.channel.iak(4), 7);
  // The receiving element 6 also has iak 0, but it produces no message, because the check concerns
  // the basin elements. The two reports come in element order, before the nrvr line.
  EXPECT_EQ(
      section(r.console(), " Hit enter if ok", 8),
      (Lines{" Hit enter if ok", " iak value not defined rank=           3           0",
             " please correct the map file", " Paused - hit enter to continue",
             " iak value not defined rank=           4           7", " please correct the map file",
             " Paused - hit enter to continue", " nrvr=           7"}));
}

// Entries spread against the flow: with number 2 on element 3, element 1 gets 2 as well because it
// drains there. Element 5 lies downstream of both entries in the first case and keeps 1.
TEST(RiverClasses, BasinNumbersSpreadUpstreamToTheNearestEntryDownstream) {
  struct Case {
    const char* what;
    std::vector<Element> elements;
    int naa;
    std::vector<int> entries;  // elements of basin numbers 2, 3, ...
    Rows expected;
  };
  for (const Case& c : {
           Case{"branches that join below both keep their own numbers",
                kBranches,
                5,
                {3, 4},
                {{2, 1, 1, 3}, {1, 2, 3, 1}, {1, 1, 1, 1}}},
           Case{"an entry upstream of another is taken over by it, its own cell included",
                kBranches,
                5,
                {5, 3},
                {{2, 1, 1, 2}, {1, 2, 2, 1}, {1, 2, 1, 1}}},
           Case{"an entry on a receiving element numbers everything that drains to it",
                kBranches,
                5,
                {6},
                {{2, 1, 1, 2}, {1, 2, 2, 1}, {1, 2, 2, 1}}},
           // without a receiving cell the last element was repaired to drain into na + 1
           Case{"a receiver beyond na gives no number",
                {{3, 1, 2}, {2, 2, 3}, {1, 3, 4}},
                3,
                {2},
                {{2, 1, 1, 1}, {1, 2, 1, 1}, {1, 1, 1, 1}}},
       }) {
    SCOPED_TRACE(c.what);
    BlockRun r;
    r.shape(3, 4);
    r.network(c.elements, c.naa);
    // A class that no case expects fills the grid beforehand, so a cell that was not reset to 1
    // would show up as 7.
    set_rows<std::int32_t>(r.run.st.grids.rivclass, {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}});
    give_entries(r.run.st, c.entries);
    apply_basin_numbers(r.con.io, r.run.st);
    EXPECT_EQ(rows_of(r.run.st.grids.rivclass, 3, 4), c.expected);
    // The count is one above the highest basin number given. It follows the entries and not the
    // grid: entries {5, 3} give 4, although number 3 has been taken over and the highest value
    // left in the grid is 2.
    EXPECT_EQ(r.run.st.channel.nrvr, static_cast<int>(c.entries.size()) + 2);
  }
}

// Replacement has to happen before nrvr and iak are derived. The results are then 4 and {2, 3, 2,
// 3, 1, 0}, where the map's own classes would give 5 and {1, 2, 5, 2, 1, 0}.
TEST(RiverClasses, BasinNumbersReplaceTheMapsClassesWithAWarning) {
  BlockRun r;
  r.shape(3, 4);
  r.network(kBranches, 5);
  r.map(kClasses);
  give_entries(r.run.st, {3, 4});
  read_river_classes(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(rows_of(st.grids.rivclass, 3, 4), (Rows{{2, 1, 1, 3}, {1, 2, 3, 1}, {1, 1, 1, 1}}));
  EXPECT_EQ(st.channel.nrvr, 4);
  EXPECT_EQ(std::vector<std::int32_t>(st.channel.iak.data(), st.channel.iak.data() + 6),
            (std::vector<std::int32_t>{2, 3, 2, 3, 1, 0}));
  // After the warning each entry is echoed in three lines. For the first, "2 3" is basin number 2
  // at element 3, the next line adds that element's row 2 and column 2, and the third repeats
  // these with the number 2 at the end.
  EXPECT_EQ(
      section(r.console(), " WARNING:  !!!", 19),
      (Lines{" WARNING:  !!!", " Found entries to set the basin numbers",
             " at the end of the wpp_responses.txt file", " ALL BASIN NO`S WILL BE SET TO 1 !!!",
             " and then replaced by the entries in the ", " wpp_responses.txt file",
             " Save your old file if needed again", " Hit enter if ok   @ 1456",
             "            2           3", "            2           2           2",
             "            2           2           2           2", "            3           4",
             "            3           2           3",
             "            3           2           3           3",
             " No of river classes found in the map file =           4",
             " This should match the number specified in the par file", "", " Hit enter if ok"}));
}

TEST(RiverClasses, ABasinNumberEntryThatIsNoElementStopsBeforeAnythingChanges) {
  BlockRun r;
  r.shape(3, 4);
  r.network(kBranches, 5);
  r.map(kClasses);
  // These entries put basin number 2 at element 3, 3 at element 0 and 4 at element 7. The last two
  // fall outside 1..6; the exception names the first of them, while the console lists both.
  give_entries(r.run.st, {3, 0, 7});
  Stop s = stop_of([&] { read_river_classes(r.run); });
  EXPECT_EQ(s.status, kExitStop);
  EXPECT_STREQ(
      s.what(),
      "Program aborted: basin number 3 of wpp_responses.txt is set at rank 0, which is not a "
      "rank of the watershed (na = 6)");
  // The grid still holds the map's classes, so the entries are checked before the reset to 1 and
  // not while they are being applied.
  EXPECT_EQ(rows_of(r.run.st.grids.rivclass, 3, 4),
            (Rows{{1, 0, 0, 2}, {0, 5, 2, 0}, {0, 1, 1, 0}}));
  EXPECT_EQ(section(r.console(), " A basin number entry at the end of wpp_responses.txt", 5),
            (Lines{" A basin number entry at the end of wpp_responses.txt",
                   " names a grid that is not a rank of the watershed (1..na):",
                   " basin no,rank,na           3           0           6",
                   " basin no,rank,na           4           7           6", ""}));
}

}  // namespace
}  // namespace wpp
