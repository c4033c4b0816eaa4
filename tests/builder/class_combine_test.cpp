/*
 * Checks how a table beside the map merges, reorders and renames the land-cover classes before the
 * later steps use them. A test fills four planes with values that show where they came from,
 * writes class_combine.csv or the older class_combine.txt, and calls combine_classes. That adds
 * the planes with the same new class, takes over the new names and lowers ntype to fit. A faulty
 * table must stop the run with the store as it was, while a line that is merely incomplete is
 * reported and skipped. Without a table the classes stay as they are and a warning is printed.
 */
#include "builder/class_combine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "builder/class_blocks.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::join;
using test::Lines;
using test::section;
using test::stop_of;

// A 2 x 2 grid with four map classes; plane c holds 10 c + the cell's position 1..4.
void four_classes(BlockRun& r) {
  r.shape(2, 2);
  Store& st = r.run.st;
  // Four classes, since ntype is one less than their number; the arrays are created from it and so
  // come after it.
  st.classes.ntype = 3;
  create_class_arrays(r.run);
  for (int c = 1; c <= 4; ++c) {
    st.classes.classname[static_cast<std::size_t>(c)] = "map" + std::to_string(c);
    // Cell (2, 1) of plane 3 gets 30 + 2 + 1 = 33, so an unmerged value tells both its plane and
    // its position.
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j)
        st.classes.classpct(i, j, c) = static_cast<float>(10 * c + 2 * (i - 1) + j);
  }
}

// Lists the cells in the order of their positions, row 1 first, so untouched plane 1 gives 11, 12,
// 13, 14.
std::vector<float> plane_values(const Store& st, int c) {
  std::vector<float> v;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) v.push_back(st.classes.classpct(i, j, c));
  return v;
}

// Puts the version line and the column headings before the data, so data line n is line n + 2 of
// the file, the number the messages use. The third and fourth columns hold the old and the new
// class, and the last one the name that is kept.
std::string csv(const Lines& data) {
  return test::crlf(join({"class_combine_version,2",
                          "old_class_name,new_class_name,old_class,new_class,new_class_name"},
                         data));
}

TEST(ClassCombine, MergesAndRenamesThePlanesAsTheTableSays) {
  BlockRun r;
  four_classes(r);
  // Classes 1 and 2 both go to 1, while 3 and 4 move down to 2 and 3.
  test::write_file(r.dir / "class_combine.csv",
                   csv({"g,g,1,1,a", "c,c,2,1,b", "f,f,3,2,c", "w,w,4,3,d"}));
  combine_classes(r.run);
  const Store& st = r.run.st;
  // The highest new class is 3, and ntype stays one below the number of classes.
  EXPECT_EQ(st.classes.ntype, 2);
  // The first cell is 11 + 21 = 32 and the last 14 + 24 = 38: merged percentages are added, not
  // averaged.
  EXPECT_EQ(plane_values(st, 1), (std::vector<float>{32, 34, 36, 38}));  // map planes 1 + 2
  EXPECT_EQ(plane_values(st, 2), (std::vector<float>{31, 32, 33, 34}));
  EXPECT_EQ(plane_values(st, 3), (std::vector<float>{41, 42, 43, 44}));
  EXPECT_EQ(st.classes.classname[1], "b");  // the last line naming a class wins
  EXPECT_EQ(st.classes.classname[2], "c");
  EXPECT_EQ(st.classes.classname[3], "d");
  EXPECT_EQ(st.classes.classpct.planes(), 4);  // the arrays keep the map's size

  const Lines con = r.console();
  EXPECT_EQ(section(con, " class_combine_version            2", 12),
            (Lines{" class_combine_version            2", "",
                   " Version 2 of the class_combine file found", "            1           1",
                   "            2           1", "            3           2",
                   "            4           3", "", " In class_combine.csv:",
                   " classes found =           4 new_class_count=           3", "",
                   " please check this table carefully"}));
  EXPECT_EQ(test::lines_from(con, " There will be           4  classes in the shd file"),
            (Lines{" There will be           4  classes in the shd file",
                   " class_combine_version" + std::string(29, ' '),
                   " old_class_name" + std::string(36, ' '),
                   "            1           1 a                   ",
                   "            2           1 b                   ",
                   "            3           2 c                   ",
                   "            4           3 d                   ", "",
                   " End of map file reached and classes combined", ""}));
  // The line of 45 exclamation marks belongs to the warning about the number of entries, which
  // four entries for four classes must not raise.
  EXPECT_EQ(std::count(con.begin(), con.end(), std::string(" ") + std::string(45, '!')), 0);

  const Lines info = r.info();
  EXPECT_EQ(
      section(info, " old_class  new_class (assigned)", 10),
      (Lines{" old_class  new_class (assigned)", "            1           1",
             "            2           1", "            3           2", "            4           3",
             "    Classes read:", "                             class no           1", "  11.  12.",
             "  13.  14.", "                             class no           2"}));
  // The combined planes are listed with row 2 first: 36 and 38 are positions 3 and 4. The planes
  // as read, above, start with row 1, so the two listings run in opposite directions.
  EXPECT_EQ(test::lines_from(info, " New class count classes"),
            (Lines{" New class count classes", "                          newclass no           1",
                   "  36.  38.", "  32.  34.", "                          newclass no           2",
                   "  33.  34.", "  31.  32.", "                          newclass no           3",
                   "  43.  44.", "  41.  42."}));
}

TEST(ClassCombine, TableFaultsStopBeforeAnyPlaneIsMoved) {
  struct Case {
    const char* what;
    std::string file, text, stop;
  };
  const std::string csv_file = "class_combine.csv";
  for (const Case& c : {
           Case{"version", csv_file, "class_combine_version,3\r\nheading\r\ng,g,1,1,a\r\n",
                "Program aborted: class_combine.csv line 1: version 3 found, only version 2 can be "
                "read"},
           Case{"new class 0", csv_file, csv({"g,g,1,1,a", "c,c,2,0,b", "f,f,3,2,c", "w,w,4,3,d"}),
                "Program aborted: class_combine.csv line 4: new_class 0 is outside 1..4 "
                "(classCount of the map)"},
           Case{"new class above the map's", csv_file, csv({"g,g,1,1,a", "c,c,2,5,b"}),
                "Program aborted: class_combine.csv line 4: new_class 5 is outside 1..4 "
                "(classCount of the map)"},
           Case{"old class above the map's", csv_file, csv({"g,g,1,1,a", "c,c,5,2,b"}),
                "Program aborted: class_combine.csv line 4: old_class 5 is above 4 (classCount of "
                "the map)"},
           Case{"no usable line", csv_file, csv({"g/x,g,1,1,a", "", "  "}),
                "Program aborted: class_combine.csv has no usable data line"},
           Case{"two classes", csv_file, csv({"g,g,1,1,a", "c,c,2,1,b", "f,f,3,2,c", "w,w,4,2,d"}),
                "Program aborted: class_combine.csv line 5: the highest new_class is 2, at least 3 "
                "classes are needed "
                "after combining"},
           Case{"version 1 file", "class_combine.txt", "1 1 a\r\n2 7 b\r\n",
                "Program aborted: class_combine.txt line 2: new_class 7 is outside 1..4 "
                "(classCount of the map)"},
       }) {
    SCOPED_TRACE(c.what);
    BlockRun r;
    four_classes(r);
    test::write_file(r.dir / c.file, c.text);
    Stop s = stop_of([&] { combine_classes(r.run); });
    EXPECT_EQ(s.what(), c.stop);
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(r.run.st.classes.ntype, 3);
    // The table that leaves two classes sends map class 2 into plane 1. Had it been applied before
    // the check, the first cell would hold 11 + 21 = 32 and not 11.
    EXPECT_EQ(plane_values(r.run.st, 1), (std::vector<float>{11, 12, 13, 14}));
  }
}

TEST(ClassCombine, HeadLinesThatCannotBeReadStop) {
  struct Case {
    std::string text, stop;
    Lines console;
  };
  // The first text has a label but no number, so the version is shown as 0. The second has a valid
  // version line and then ends, so reading the headings gives iostat -1, the end of the file.
  for (const Case& c :
       {Case{"class_combine_version\r\n",
             "Progran aborted in wpp @ 1410",
             {" class_combine_version            0",
              " Error on first line of the class_combine.csv file"}},
        Case{"label,2\r\n",
             "Progran aborted in wpp @ 1416",
             {" class_combine_version            2",
              " Error on 2nd line of the class_combine.csv file", " iostat =           -1"}}}) {
    BlockRun r;
    four_classes(r);
    test::write_file(r.dir / "class_combine.csv", c.text);
    Stop s = stop_of([&] { combine_classes(r.run); });
    EXPECT_EQ(s.what(), c.stop);
    const Lines con = r.console();
    // Only the leading records are compared; the test leaves open what may follow them.
    EXPECT_EQ(Lines(con.begin(), con.begin() + static_cast<std::ptrdiff_t>(c.console.size())),
              c.console);
  }
}

// A line that lacks a value must not fill it from the next line, nor keep one from the line
// before. Otherwise the skipped entries would add planes to the wrong class.
TEST(ClassCombine, LinesThatEndEarlyAreReportedAndNeverBorrowFromTheirNeighbours) {
  BlockRun r;
  four_classes(r);
  test::write_file(
      r.dir / "class_combine.csv",
      csv({"g,g,1,1,grass", "crops/tilled,c,2,1,crops",  // a slash before the numbers: not used
           "f,f,3,2,trees/shrubs",                       // a slash in the name ends the name
           "o,o,0,2,other",                              // old class 0: nothing added, name taken
           "w,w,4,3",                                    // no name: not used
           "x,x,4,3,wet", "", ""}));                     // blank lines at the end
  combine_classes(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.classes.ntype, 2);
  // The crops line would have added map class 2 here. As it is skipped, that class goes nowhere
  // and plane 1 keeps 11 to 14.
  EXPECT_EQ(plane_values(st, 1), (std::vector<float>{11, 12, 13, 14}));
  EXPECT_EQ(plane_values(st, 2), (std::vector<float>{31, 32, 33, 34}));
  EXPECT_EQ(plane_values(st, 3), (std::vector<float>{41, 42, 43, 44}));
  EXPECT_EQ(st.classes.classname[1], "grass");
  // The line for trees named class 2 first, but the later line with old class 0 replaces the name
  // without adding to the plane.
  EXPECT_EQ(st.classes.classname[2], "other");
  EXPECT_EQ(st.classes.classname[3], "wet");
  const Lines con = r.console();
  // The slash ends the line before its numbers, so both classes are shown as 0, not as the 1 and 1
  // of the grass line.
  EXPECT_EQ(
      section(con, " Error in version 2 class_combine.csv file", 6),
      (Lines{" Error in version 2 class_combine.csv file",
             " Check there are no blanks in the names", " Last looked at data line #           2",
             " line           4 of class_combine.csv is not used", "",
             "            0           0"}));
  EXPECT_EQ(section(con, " Last looked at data line #           4", 4),
            (Lines{" Last looked at data line #           4",
                   " line           7 of class_combine.csv is not used", "",
                   "            4           3"}));
  // The 4 counts the entries used, including the one with old class 0; the two skipped lines are
  // left out.
  EXPECT_EQ(section(con, " In class_combine.csv:", 2),
            (Lines{" In class_combine.csv:",
                   " classes found =           4 new_class_count=           3"}));
  EXPECT_EQ(section(con, " Error in version 2 class_combine.csv file", 1).size(), 1u);
  // Exactly two reports: the blank lines at the end of the table are passed over silently.
  EXPECT_EQ(std::count(con.begin(), con.end(), " Error in version 2 class_combine.csv file"), 2);
  // four entries for four map classes: no warning
  EXPECT_EQ(std::count(con.begin(), con.end(), std::string(" ") + std::string(45, '!')), 0);
}

TEST(ClassCombine, WithoutATableTheClassesStayAsTheMapGivesThem) {
  BlockRun r;
  four_classes(r);
  combine_classes(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.classes.ntype, 3);
  EXPECT_EQ(plane_values(st, 4), (std::vector<float>{41, 42, 43, 44}));
  EXPECT_EQ(st.classes.classname[4], "map4");
  const Lines con = r.console();
  const std::string bangs = " " + std::string(45, '!');
  // The whole console is compared, so no table may be echoed when none was read. The closing
  // message about combined classes still comes, although nothing was combined.
  EXPECT_EQ(con, (Lines{bangs,
                        bangs,
                        bangs,
                        " # of entries in the class_combine.csv file ",
                        " greater than the # of entries in the shd file",
                        "      =           4",
                        " # of entries in the shd file is determined by",
                        " the # of classes present in the land cover map",
                        " # of entries in the class_combine & shd file must",
                        " be the same. Please edit the class_combine file",
                        "",
                        bangs,
                        " LOOKS LIKE THERE MAY NOT BE A CLASS_COMBINE.CSV FILE",
                        "",
                        " YOU MAY CONTINUE WITHOUT ONE IF THE CLASSES ARE",
                        " ARRANGED IN THE PROPER ORDER IN THE MAP FILE",
                        " Hit enter to continue               @ 1708",
                        " please check this table carefully",
                        " Make sure the numbers march up with the table in the ",
                        " class_combine.csv file",
                        " Warning: / are read as commas so change to _",
                        " " + std::string(44, '*'),
                        " waiting.....",
                        "",
                        " End of map file reached and classes combined",
                        ""}));
}

// Both runs have the text table in place; the csv file, when present, must win over it entirely.
TEST(ClassCombine, TheOlderTextTableIsReadOnlyWithoutTheCsvFile) {
  for (bool with_csv : {false, true}) {
    SCOPED_TRACE(with_csv);
    BlockRun r;
    four_classes(r);
    // The older format has no version line and no headings, and its columns are the old class, the
    // new class and the name, split by blanks.
    test::write_file(r.dir / "class_combine.txt",
                     "1 1 one\r\n2 2 two\r\n3 3 three\r\n4 3 four\r\n");
    // The csv table reverses the order and has no line for map class 1, so the outcome cannot be
    // mistaken for that of the text table.
    if (with_csv)
      test::write_file(r.dir / "class_combine.csv", csv({"a,a,4,1,x", "b,b,3,2,y", "c,c,2,3,z"}));
    combine_classes(r.run);
    const Store& st = r.run.st;
    EXPECT_EQ(st.classes.ntype, 2);
    // In the text table classes 3 and 4 both go to 3, and the later name, "four", stays.
    EXPECT_EQ(st.classes.classname[3], with_csv ? "z" : "four");
    // The csv table sends map class 4 to 1, hence 41 to 44; the text table leaves class 1 in its
    // place.
    EXPECT_EQ(plane_values(st, 1), with_csv ? (std::vector<float>{41, 42, 43, 44})
                                            : (std::vector<float>{11, 12, 13, 14}));
    const Lines con = r.console();
    EXPECT_EQ(
        section(con, with_csv ? " In class_combine.csv:" : " In class_combine.txt:", 1).size(), 1u);
    // three entries for four map classes give the warning
    EXPECT_EQ(std::count(con.begin(), con.end(), std::string(" ") + std::string(45, '!')),
              with_csv ? 4 : 0);
  }
}

}  // namespace
}  // namespace wpp
