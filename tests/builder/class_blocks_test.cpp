/*
 * Checks how the class blocks of a map become names and percentage planes in the store, and how
 * the run stops on a map it cannot use. Most tests shape a small grid, set ntype, create the class
 * arrays, write a map and read its blocks; the arrays must exist before anything is read into
 * them. What was read is then looked up in the store, in the console and info records, or in the
 * text and status of the Stop. The last test takes another path: it writes a map with a full
 * header and checks only the class count given there.
 */
#include "builder/class_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::join;
using test::Lines;
using test::section;
using test::stop_of;

// A run on a 2 x 3 grid with three land-cover classes and their arrays.
void three_classes(BlockRun& r) {
  r.shape(2, 3);
  // ntype is one less than the number of classes: 2 gives classpct three planes and classfrac
  // four. It has to be set, like the shape, before the arrays are created.
  r.run.st.classes.ntype = 2;
  create_class_arrays(r.run);
}

// Copies grid row i of plane c into a vector, so that a whole row can be compared with a literal.
// Row 1 is the southern row.
std::vector<float> plane_row(const Store& st, int i, int c) {
  auto row = st.classes.classpct.row(i, c);
  return {row.begin(), row.end()};
}

TEST(ClassBlocks, ClassArraysHaveOnePlanePerClassAndOneMoreForTheSplit) {
  BlockRun r;
  three_classes(r);
  const Store& st = r.run.st;
  EXPECT_EQ(st.classes.classpct.rows(), 2);
  EXPECT_EQ(st.classes.classpct.cols(), 3);
  EXPECT_EQ(st.classes.classpct.planes(), 3);
  EXPECT_EQ(st.classes.classfrac.planes(), 4);
  EXPECT_EQ(st.classes.classname.size(), 5u);  // names 1..4
  // The unset name equals "" and yet has 20 characters, so comparing names disregards the padding.
  // That lets the tests compare with a plain "grass".
  EXPECT_EQ(st.classes.classname[4], "");
  EXPECT_EQ(st.classes.classname[4].size(), 20u);
}

TEST(ClassBlocks, ClassArraysBeyondTheMachineStop) {
  BlockRun r;
  r.shape(100, 100);
  // On 10,000 cells this asks for about 2 x 10^13 floats, some 80 terabytes, in one array. ntype +
  // 2 still fits a 32-bit int, so the plane count itself does not overflow.
  r.run.st.classes.ntype = 2000000000;
  Stop s = stop_of([&] { create_class_arrays(r.run); });
  // Both sides are C strings, for which EXPECT_EQ would compare the pointers and not the text.
  EXPECT_STREQ(s.what(), "**Allocation failed  in wpp @1197**");
  EXPECT_EQ(s.status, kExitStop);
}

// A block is a name line and then the grid rows from north to south: "0 100 40" of grass goes to
// row 2, "0 12 0" to row 1. Only the first word of the water line becomes the name.
const Lines kKeywordClasses = {
    "grass",      "0 100 40", "0 12 0", "water     trailing words are ignored", "0 0 60", "0 88 0",
    "impervious", "0 0 0",    "0 0 100"};

// A free-form row that leaves a value unread (a null value, or a slash that ends the
// row) gives that cell the value the class before had there, as the whole-number rows
// of one class block are read over those of the block before.
TEST(ClassBlocks, AValueARowLeavesUnreadIsThePreviousClasssValue) {
  BlockRun r;
  three_classes(r);
  r.map({"grass", "0 100 40", "0 12 0", "water", "0,,60", "0 88 0", "impervious", "0 0 0", "7 /"});
  read_class_blocks(r.run);
  const Store& st = r.run.st;
  // In "0,,60" the null value keeps the 100 that grass has in that cell, while 60 replaces its 40.
  EXPECT_EQ(plane_row(st, 2, 2), (std::vector<float>{0, 100, 60}));
  // The slash after 7 ends the row, so cells 2 and 3 keep 88 and 0 from row 1 of water.
  EXPECT_EQ(plane_row(st, 1, 3), (std::vector<float>{7, 88, 0}));
}

TEST(ClassBlocks, KeywordLayoutReadsNamesAndWholeNumberPercentages) {
  BlockRun r;
  three_classes(r);
  r.map(kKeywordClasses);
  // The return value is the last name line in 80 columns, wider than the 20 characters kept in
  // classname.
  const std::string last_class_line = read_class_blocks(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(last_class_line, padded("impervious", 80));  // for the bankfull step
  EXPECT_EQ(st.classes.classname[1], "grass");
  EXPECT_EQ(st.classes.classname[2], "water");
  EXPECT_EQ(st.classes.classname[3], "impervious");
  EXPECT_EQ(plane_row(st, 2, 1), (std::vector<float>{0, 100, 40}));
  EXPECT_EQ(plane_row(st, 1, 1), (std::vector<float>{0, 12.0f, 0}));
  EXPECT_EQ(plane_row(st, 1, 2), (std::vector<float>{0, 88, 0}));
  EXPECT_EQ(plane_row(st, 1, 3), (std::vector<float>{0, 0, 100}));
  EXPECT_EQ(r.console(),
            (Lines{" Reading the class names as listed in the attribute list",
                   " of the map file:", " map file class name:            1 grass               ",
                   " map file class name:            2 water               ",
                   " map file class name:            3 impervious          ",
                   " Finished reading the class list in the map file"}));
  // The row records carry the grid row, so they count down, 2 and then 1, in the order of the
  // file.
  EXPECT_EQ(r.info(),
            (Lines{" grass                class # read:             1", "   4   4    1    2    3",
                   "   4   4    0    0    0", "   0   2   0. 100.  40.", "   0   1   0.  12.   0.",
                   " water                class # read:             2", "   4   4    1    2    3",
                   "   4   4    0    0    0", "   0   2   0.   0.  60.", "   0   1   0.  88.   0.",
                   " impervious           class # read:             3", "   4   4    1    2    3",
                   "   4   4    0    0    0", "   0   2   0.   0.   0.", "   0   1   0.   0. 100.",
                   " map file read in", " map file read in", " map file read in"}));
  // The copy in the new format belongs to the legacy layout; a keyword map must not leave one
  // behind.
  EXPECT_FALSE(test::fs::exists(r.dir / "new_format.map"));
}

TEST(ClassBlocks, LegacyLayoutReadsFourColumnFieldsAndCopiesNamesAndRows) {
  BlockRun r;
  three_classes(r);
  // Mode 'L' marks the legacy layout, where a value is found by its columns: "   0 100  40" is cut
  // after columns 4, 8 and 12.
  r.map({"grass", "   0 100  40", "   0  12   0", "water", "   0   0  60", "   0  88   0",
         "impervious", "   0   0   0", "   0   0 100"},
        'L');
  read_class_blocks(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(plane_row(st, 2, 1), (std::vector<float>{0, 100, 40}));
  EXPECT_EQ(plane_row(st, 1, 3), (std::vector<float>{0, 0, 100}));
  EXPECT_EQ(r.records("new_format.map"),
            (Lines{" grass               ", "   0 100  40", "   0  12   0", " water               ",
                   "   0   0  60", "   0  88   0", " impervious          ", "   0   0   0",
                   "   0   0 100"}));
}

TEST(ClassBlocks, ARowThatCannotBeReadStopsNamingTheClass) {
  struct Case {
    const char* what;
    Lines map;
    char mode;
    std::string row;
    std::string detail;  // the block, the row as the echo counts it, the file's line, the cause
  };
  // the class name in 80 columns does not fit after the label: it takes a record of its own
  const Lines water = {"  in class= ", " water" + std::string(75, ' ')};
  for (const Case& c : {
           Case{
               "a decimal value",
               join({"grass", "0 100 40", "0 12 0", "water"}, {"0 0 60", "0 12.5 0"}), ':',
               "  Problems reading the class % on line           1",
               "the class % block of class 2 (water) in blocks.map, grid row 1 (1 = southern row), "
               "line 6: a value is not a whole number"},
           Case{
               "the end of the file",
               {"grass", "0 100 40", "0 12 0", "water", "0 0 60"},
               ':',
               "  Problems reading the class % on line           1",
               "the class % block of class 2 (water) in blocks.map, grid row 1 (1 = southern row): "
               "the file ends after line 5"},
           Case{
               "a legacy field",
               {"grass", "   0 100  40", "   0  12   0", "water", "   0 0.5   0"},
               'L',
               "  Problems reading the class % on line           2",
               "the class % block of class 2 (water) in blocks.map, grid row 2 (1 = southern row), "
               "line 5: a value is not a whole number"},
       }) {
    SCOPED_TRACE(c.what);
    BlockRun r;
    three_classes(r);
    r.map(c.map, c.mode);
    Stop s = stop_of([&] { read_class_blocks(r.run); });
    EXPECT_EQ(s.what(), " Program aborted: " + c.detail);
    EXPECT_EQ(s.status, kExitStop);
    // The console shows the same detail as the Stop, but without "Program aborted:" before it.
    EXPECT_EQ(test::lines_from(r.console(), c.row),
              join(join({c.row}, water), {" " + c.detail, ""}));
  }
}

// The end of the file where a name is due is fatal. The report sets the 2 classes found against
// the 3 expected, which is ntype + 1.
TEST(ClassBlocks, AMapThatEndsBeforeTheLastClassNameStops) {
  BlockRun r;
  three_classes(r);
  r.map({"grass", "0 100 40", "0 12 0", "water", "0 0 60", "0 88 0"});
  Stop s = stop_of([&] { read_class_blocks(r.run); });
  EXPECT_STREQ(s.what(), "Program aborted in wpp @ 1293");
  EXPECT_EQ(s.status, kExitStop);
  EXPECT_EQ(section(r.console(), " map file class name:            2 water               ", 6),
            (Lines{" map file class name:            2 water               ", " ios=          -1",
                   " premature end of file found in map file", " looking for class no. ii",
                   " no classes found =           2",
                   " classcount in the map file header =           3"}));
}

TEST(ClassBlocks, AnUnreadableClassNameIsReportedAndTheRunGoesOn) {
  BlockRun r;
  three_classes(r);
  // "0*" reads as a repeat count of zero, which free-form input does not allow. The read fails
  // with a positive ios, unlike the -1 at the end of a file, so the name stays empty and the rows
  // of the class are still read.
  r.map({"grass", "0 100 40", "0 12 0", "0*water", "0 0 60", "0 88 0", "impervious", "0 0 0",
         "0 0 100"});
  read_class_blocks(r.run);
  EXPECT_EQ(r.run.st.classes.classname[2], "");
  EXPECT_EQ(plane_row(r.run.st, 1, 2), (std::vector<float>{0, 88, 0}));
  const Lines con = r.console();
  // Stops the test here if the records indexed below, 3 to 5, are not there.
  ASSERT_GE(con.size(), 6u);
  // The number starts after the five characters of " ios="; its sign matters, not its exact value.
  EXPECT_TRUE(con[3].starts_with(" ios=") && std::stoi(con[3].substr(5)) > 0) << con[3];
  EXPECT_EQ(Lines(con.begin() + 4, con.begin() + 6),
            (Lines{" unknown error - program continues",
                   " map file class name:            2                     "}));
}

TEST(ClassBlocks, AMapHeaderWithFewerThanThreeClassesOrAnImpossibleCountStops) {
  struct Case {
    const char* count;  // the :classCount line, none when empty
    const char* stop;   // what the stop text holds; nullptr: no stop
  };
  for (const Case& c : {
           Case{":classCount 3", nullptr},
           Case{":classCount 2.9", "at least 3 land cover classes (:classCount), it gives 2.9"},
           Case{":classCount 1", "at least 3 land cover classes (:classCount), it gives 1"},
           Case{"", "at least 3 land cover classes (:classCount), it gives 0"},
           // shown as given, never as a count wrapped round to -2147483647
           Case{":classCount NaN", ":classCount NaN in basin.map: the value must be a number"},
           Case{":classCount 2147483647",
                ":classCount 2147483647 in basin.map: the file (199 bytes) cannot hold so many "
                "class blocks of 3 x 2 cells"},
       }) {
    SCOPED_TRACE(c.count);
    test::MapRun r;
    // These lines set the file size quoted in the last case: 83 characters up to :endHeader, 100
    // zeros and 8 line ends of 2 bytes make 199. Changing one of them changes the expected text.
    Lines head = {":Projection UTM", ":xCount 3", ":yCount 2", ":xDelta 1", ":yDelta 1"};
    if (*c.count) head.push_back(c.count);
    head.push_back(":endHeader");
    head.push_back(std::string(100, '0'));  // room for the blocks of three classes
    r.write_map(test::crlf(head));
    // The header must be read first, since it supplies the count. Both calls are in one lambda
    // because the test leaves open which of them stops the run.
    auto steps = [&] {
      r.through_header();
      require_land_cover_classes(r.run);
    };
    if (!c.stop) {
      EXPECT_NO_THROW(steps());
      continue;
    }
    Stop s = stop_of(steps);
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_NE(std::string(s.what()).find(c.stop), std::string::npos) << s.what();
    EXPECT_EQ(std::string(s.what()).find("-2147483647"), std::string::npos) << s.what();
  }
}

}  // namespace
}  // namespace wpp
