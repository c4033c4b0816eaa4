/*
 * Runs write_watershed_file on the two-element basin of WatershedRun and compares new_shd.r2c and
 * the console record by record. The file is a header up to :EndHeader and then the frames,
 * normally a title record followed by the rows of the window. Helpers build the expected header
 * and titles and cut a frame out by its title. The tests change a few values of the prepared basin
 * before the call: projection, split classes, window width, slopes. Those that end in an exception
 * put an earlier file in place first and check that it survives.
 */
#include "builder/watershed_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/listings.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "watershed_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;
using test::WatershedRun;

// The blank comment record of the header, a # filled with blanks to 40 columns.
const std::string H = padded("#", 40);

// Includes the :EndHeader record itself, so the size of the result is also the index of the first
// frame record. Without such a record the whole file comes back.
Lines header_of(const Lines& file) {
  Lines h;
  for (const std::string& r : file) {
    h.push_back(r);
    if (r.starts_with(":EndHeader")) break;
  }
  return h;
}

// The header of the hand-made basin: UTM, no class split.
Lines utm_header() {
  // The values are those set by WatershedRun: the class count 4 is three land-cover classes plus
  // the impervious one, and the nca fraction 0.5 appears as 50 percent. The test with split
  // classes edits this list by position, so a record added or removed here shifts its indices 15,
  // 26, 27 and 52.
  Lines h = {
      std::string(40, '#'),
      padded(":FileType r2c  ASCII  EnSim 1.0", 40),
      H,
      padded("# DataType               2D Rect Cell", 40),
      H,
      padded(":Application             RILLMARK", 40),
      padded(":Version                 10", 40),
      ":WrittenBy          " + padded("tester", 40),
      ":CreationDate       2026-12-17  19:49",
      H,
      "#" + std::string(39, '-'),
      ":SourceFileName     " + padded("basin.map", 40),
      ":NominalGridSize_AL     1000.000",
      ":ContourInterval          10.000",
      ":ImperviousArea            0.000",
      ":ClassCount                    4",
      ":NumRiverClasses               1",
      ":ElevConversion            1.000",
      ":TotalNumOfGrids               2",
      ":numGridsInBasin               1",
      ":DebugGridNo                   1",
      H,
      "#effective nca %           50.00000",
      "#center deltaX  km          1.00000",
      "#center deltaY  km          1.00000",
      H,
      ":Projection         UTM       ",
      ":Zone               11        ",
      ":Ellipsoid          NAD83     ",
      H,
      ":xOrigin               500000.00000",
      ":yOrigin              4800000.00000",
      H,
  };
  // Twenty attributes are fixed; the classes follow from number 21, so a file has 20 frames plus
  // one for each class column.
  for (const char* a : {"1 Rank",    "2 Next",       "3 DA",       "4 Bankfull", "5 ChnlSlope",
                        "6 Elev",    "7 ChnlLength", "8 IAK",      "9 IntSlope", "10 Chnl",
                        "11 Reach",  "12 GridArea",  "13 FetchNE", "14 FetchE",  "15 FetchSE",
                        "16 FetchS", "17 FetchSW",   "18 FetchW",  "19 FetchNW", "20 FetchN"})
    h.push_back(padded(std::string(":AttributeName ") + a, 30));
  for (const char* l :
       {":AttributeName 21 forest              ", ":AttributeName 22 wetland             ",
        ":AttributeName 23 water               ", ":AttributeName 24 impervious          "})
    h.push_back(l);
  for (const std::string& l :
       {H, std::string(":xCount                        4"),
        std::string(":yCount                        3"),
        std::string(":xDelta                  1000.00000"),
        std::string(":yDelta                  1000.00000"), H, padded(":EndHeader", 40)})
    h.push_back(l);
  return h;
}

// (A1, 1X, I5, 1X, A20) with a title shorter than its field: right-aligned
std::string title(const char* n, std::string_view t) {
  // The name must not exceed 20 characters, as the subtraction is unsigned. The number comes with
  // its own padding, for example "    1" for five columns.
  return std::string("# ") + n + " " + std::string(20 - t.size(), ' ') + std::string(t);
}

// Matches a whole record, trailing blanks included, not a part of one.
bool has(const Lines& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// The title counts as a record of the section, hence rows + 1. In the result index 0 is the title,
// 1 the first grid row and 2 the second.
Lines frame(const Lines& file, const std::string& title, std::size_t rows = 3) {
  return test::section(file, title, rows + 1);
}

TEST(WatershedFile, HeaderAndFramesOfASmallBasin) {
  WatershedRun w;
  internal_slopes(w.run.st);
  write_watershed_file(w.run);
  const Lines file = w.records("new_shd.r2c");
  EXPECT_EQ(header_of(file), utm_header());
  // 24 frames of a title and three rows
  EXPECT_EQ(file.size(), utm_header().size() + 24 * 4);
  // Rows run from row 1 upward, so the outlet, element 2 at (1, 2), comes before element 1 at (2,
  // 2).
  EXPECT_EQ(frame(file, title("    1", "Rank")),
            (Lines{title("    1", "Rank"), "    0    2    0    0", "    0    1    0    0",
                   "    0    0    0    0"}));
  // Element 1 in row 2 drains into element 2.
  EXPECT_EQ(frame(file, title("    2", "NextGrid"))[2], "    0    2    0    0");
  // under E12.7 a positive value has no zero before the point; rows end in the
  // group's blank
  EXPECT_EQ(frame(file, title("    3", "DrainageArea"))[1],
            " .0000000E+00 .1340000E+02 .0000000E+00 .0000000E+00 ");
  EXPECT_EQ(frame(file, title("    4", "BabnkfullArea"))[2],
            "      0.000      0.500      0.000      0.000 ");
  EXPECT_EQ(frame(file, title("    9", "IntSlope")),
            (Lines{title("    9", "IntSlope"), "  0.0000000  0.0000000  0.0000000  0.0000000 ",
                   "  0.0000000  0.0200010  0.0000000  0.0000000 ",
                   "  0.0000000  0.0000000  0.0000000  0.0000000 "}));
  EXPECT_EQ(frame(file, title("   10", "Chnl"))[2], "   0   1   0   0");
  EXPECT_EQ(frame(file, title("   12", "GridArea"))[1],
            " .0000000E+00 .5000000E+06 .0000000E+00 .0000000E+00 ");
  // fetch in metres: cell widths times al
  const std::string fetch = "# " + padded("fetch_2d", 20);
  // The eight fetch frames carry the direction number after the name instead of a frame number in
  // front. Direction 1 at (1, 2) is 2.0 cells of 1000 m, so 2000; direction 8 at (2, 2) is 1.5
  // cells, so 1500.
  EXPECT_EQ(frame(file, fetch + "    1")[1], "        0.     2000.        0.        0.");
  EXPECT_EQ(frame(file, fetch + "    8")[2], "        0.     1500.        0.        0.");
  EXPECT_EQ(w.run.st.grids.ftch(1, 2, 1), 2000.0f);  // kept multiplied
  EXPECT_EQ(frame(file, "#    21 forest              ")[2],
            "    0.000    0.500    0.000    0.000 ");
  EXPECT_EQ(frame(file, "#    24 impervious          ")[1],
            "    0.000    0.100    0.000    0.000 ");

  const Lines con = w.console();
  EXPECT_EQ(test::section(con, "  frame=            2  written", 2)[1],
            "  frame=            4  written");  // frame 3 is not announced without nca areas
  EXPECT_EQ(test::section(con, "  frame=           24  written", 3),
            (Lines{"  frame=           24  written", " new_shd.r2c written", ""}));
}

TEST(WatershedFile, GeographicSplitClassesWithoutFrameHeaders) {
  WatershedRun w;
  Store& st = w.run.st;
  name_projection(st.geometry, "LATLONG");
  st.switches.frame_header_switch = false;
  st.grids.nca_subtract = true;
  // Differs from the 13.4 in da at this cell, so frame 3 shows which of the two grids was written.
  st.network.da_nca(1, 2) = 6.7f;
  ASSERT_TRUE(st.grids.nca.create(3, 4));
  st.grids.nca.fill(0.0f);
  // A quarter of element 1 does not contribute. Its forest fraction 0.5 is split into 0.5 x 0.75 =
  // 0.375 for frame 21 and 0.5 x 0.25 = 0.125 for frame 22.
  st.grids.nca(2, 2) = 0.25f;
  w.run.ans.nsplit = 2;
  write_watershed_file(w.run);
  const Lines file = w.records("new_shd.r2c");
  const Lines head = header_of(file);
  Lines want = utm_header();
  // Four class columns plus the two split ones.
  want[15] = ":ClassCount                    6";
  want[26] = ":Projection         LATLONG   ";
  want.erase(want.begin() + 27);  // no zone line
  // With the zone record gone, 32 records and the 20 fixed attributes stand before the class
  // names, which puts the four unsplit names at 52 to 55. They give way to six, where each split
  // class is followed directly by its nca part.
  want.erase(want.begin() + 52, want.begin() + 56);
  want.insert(
      want.begin() + 52,
      {":AttributeName 21 forest              ", ":AttributeName 22 nca_forest              ",
       ":AttributeName 23 wetland             ", ":AttributeName 24 nca_wetland             ",
       ":AttributeName 25 water               ", ":AttributeName 26 impervious          "});
  EXPECT_EQ(head, want);
  const Lines data(file.begin() + static_cast<std::ptrdiff_t>(head.size()), file.end());
  // 20 fixed frames and 6 class frames of three rows. Without titles, row r of frame f is at (f -
  // 1) * 3 + r - 1, the form used in the indices below.
  EXPECT_EQ(data.size(), 26u * 3);
  for (const std::string& r : data) EXPECT_FALSE(r.starts_with("#")) << r;
  // frame 3 from the drainage areas without the non-contributing areas
  EXPECT_EQ(data[2 * 3 + 0], " .0000000E+00 .6700000E+01 .0000000E+00 .0000000E+00 ");
  // frames 21 and 22: the contributing and the non-contributing share of class 1
  EXPECT_EQ(data[20 * 3 + 1], "    0.000    0.375    0.000    0.000 ");
  EXPECT_EQ(data[21 * 3 + 1], "    0.000    0.125    0.000    0.000 ");
  EXPECT_EQ(data[25 * 3 + 0], "    0.000    0.100    0.000    0.000 ");  // impervious
  const Lines con = w.console();
  EXPECT_FALSE(has(con, "#    21 forest              "));
  EXPECT_TRUE(has(con, "# nca_forest              "));  // whatever the switch says
  EXPECT_TRUE(has(con, "# nca_wetland             "));
  EXPECT_TRUE(has(con, "  frame=            3  written"));
  EXPECT_TRUE(has(con, " end of writing split classes"));
  // before the rows of the first split frame: the window, then each row's number
  EXPECT_EQ(test::section(con, "       0      0           3           4", 4),
            (Lines{"       0      0           3           4",
                   "            1           1           1           4",
                   "            2           1           1           4",
                   "            3           1           1           4"}));
}

TEST(WatershedFile, ElementNumberFieldsWidenWithTheElementCount) {
  struct Case {
    std::int32_t na_new;
    int width;
  };
  // The width is one more than the digits of the count, but at least 5: 9999 gives 5, 10000 gives
  // 6 and 1000000 gives 8. The extra column keeps neighbouring numbers apart.
  for (const Case& c :
       {Case{9999, 5}, Case{10000, 6}, Case{99999, 6}, Case{100000, 7}, Case{1000000, 8}}) {
    const RowLayout f = element_number_layout(c.na_new);
    EXPECT_EQ(f.edit, RowLayout::Edit::integer);
    EXPECT_EQ(f.w, c.width) << c.na_new;
    EXPECT_EQ(f.per_record, 999);
  }
  // the largest numbers still stand apart
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  con.io.open(41, "rows.txt", OpenStatus::unknown);
  R2cWriter out(con.io, 41);
  const std::int32_t v[] = {100000, 99999, 1};
  // The width is 7 here, so even the six-digit number keeps a blank before it.
  out.row(std::span<const std::int32_t>(v), element_number_layout(100000));
  // Closed before reading back, so that no record is still held by the unit.
  con.io.close(41);
  EXPECT_EQ(test::read_records(dir / "rows.txt"), (Lines{" 100000  99999      1"}));
}

// A window wider than 999 columns that reaches the last column: every row of a frame
// goes on over a second record, and the rank grid's spare column is never written.
TEST(WatershedFile, WideWindowRowsContinueAndStopAtTheLastColumn) {
  WatershedRun w;
  Store& st = w.run.st;
  // Replaces the 3 by 4 grids of the fixture. The class fractions and the fetch are not covered by
  // this call and are brought to the same extent by hand below.
  test::shape_basin(st, 2, 1200);
  EXPECT_TRUE(st.classes.classfrac.create(2, 1200, 5));
  st.classes.classfrac.fill(0.0f);
  st.grids.ftch = Fetch{2, 1200, {}, {}};
  // No elements at all: the rank grid is filled directly, and a count of 0 keeps its fields at the
  // smallest width, 5.
  st.network.na = st.network.naa = st.network.na_new = 0;
  st.geometry.crop_west = 150;  // the window: columns 151..1200
  for (int i = 1; i <= 2; ++i) {
    st.network.rank(i, 1200) = 7;
    // Five digits fill the field, so a spare column written by mistake would show at the end of
    // the row.
    st.network.rank(i, 1201) = 88888;  // the spare column
  }
  write_watershed_file(w.run);
  const Lines file = w.records("new_shd.r2c");
  // Two rows of two records each, plus the title. The window has 1200 - 150 = 1050 columns, so a
  // row is 999 values and then 51.
  const Lines rank = frame(file, title("    1", "Rank"), 4);
  ASSERT_EQ(rank.size(), 5u);
  EXPECT_EQ(rank[1].size(), 999u * 5);
  // The second record holds the remaining 51 values: 50 zeros and the 7 of column 1200.
  std::string last;
  for (int k = 0; k < 50; ++k) last += "    0";
  EXPECT_EQ(rank[2], last + "    7");
  EXPECT_EQ(rank[4], rank[2]);
  EXPECT_EQ(file.size(), header_of(file).size() + 24 * 5);
  EXPECT_TRUE(has(header_of(file), ":xCount                     1050"));
}

struct SlopeCase {
  // Becomes part of the test name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* input;
  float slope;  // in frame 5 at the element
};

class NegativeSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(NegativeSlopes, DialogueBetweenFramesFourAndFive) {
  WatershedRun w(GetParam().input);
  // The one negative slope that counts, as this cell holds element 1. What becomes of it depends
  // on the answer.
  w.run.st.network.ChnlSlope(2, 2) = -0.002f;
  w.run.st.network.ChnlSlope(3, 3) = -0.5f;  // outside the basin: not counted, not raised
  write_watershed_file(w.run);
  EXPECT_FLOAT_EQ(w.run.st.network.ChnlSlope(2, 2), GetParam().slope);
  EXPECT_EQ(w.run.st.network.ChnlSlope(3, 3), -0.5f);
  const Lines file = w.records("new_shd.r2c");
  // Values are 11 characters wide, so offset 11 is column 2 of row 2, the cell of element 1.
  EXPECT_EQ(frame(file, title("    5", "ChnlSlope"))[2].substr(11, 11),
            GetParam().slope > 0 ? "  0.0001000" : " -0.0020000");
  const Lines con = w.console();
  const Lines asked = test::section(con, " -ve slopes found", 6);
  EXPECT_EQ(asked.back(), " and accept responsibility  y/n");
  // The closing notice appears only when the slope was really raised.
  EXPECT_EQ(has(con, " -ve slopes eliminated"), GetParam().slope > 0);
}

// Only a small y raises the slope, to the minimum of 0.0001 set in the fixture. A capital Y leaves
// it at -0.002, just like n.
INSTANTIATE_TEST_SUITE_P(Answers, NegativeSlopes,
                         ::testing::Values(SlopeCase{"y", "y\n\n", 0.0001f},
                                           SlopeCase{"upper_Y", "Y\n", -0.002f},
                                           SlopeCase{"n", "n\n", -0.002f}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The file is written under a name of its own and takes its name when complete: a
// run that ends on the way leaves the earlier file as it was, and nothing else.
TEST(WatershedFile, EndOfInputAtTheSlopeQuestionLeavesTheEarlierFile) {
  WatershedRun w("");
  // A slope of exactly zero raises the question as well. With no console input the read fails
  // there, in the middle of the file.
  w.run.st.network.ChnlSlope(2, 2) = 0.0f;
  test::write_file(w.dir / "new_shd.r2c", "earlier\r\n");
  EXPECT_THROW(write_watershed_file(w.run), IoFailure);
  EXPECT_EQ(test::read_file(w.dir / "new_shd.r2c"), "earlier\r\n");
  // The partial file must be gone and its unit closed, or a later run would meet the remains.
  EXPECT_FALSE(test::fs::exists(w.dir / temporary_name("new_shd.r2c")));
  EXPECT_FALSE(w.con.io.is_open(kUnitWatershed));
}

// The checks that can stop the step come before the file is opened: a good file from
// an earlier run stays as it was.
TEST(WatershedFile, StopsLeaveAnEarlierFileInPlace) {
  // The fixture has three land-cover classes, so 4 is one too many and -1 is below zero. A count
  // of 1 is in range but needs the nca grid, which the fixture does not create.
  struct Case {
    int nsplit;
    const char* stop_text;
  };
  for (const Case& c : {Case{4, "Program aborted in WPP @ 2504"},
                        Case{-1, "Program aborted in WPP @ 2504"}, Case{1, "nca not allocated"}}) {
    WatershedRun w;
    test::write_file(w.dir / "new_shd.r2c", "earlier\r\n");
    w.run.ans.nsplit = c.nsplit;
    try {
      write_watershed_file(w.run);
      ADD_FAILURE() << "no stop for nsplit " << c.nsplit;
    } catch (const Stop& s) {
      EXPECT_EQ(std::string(s.what()), c.stop_text);
    }
    EXPECT_EQ(test::read_file(w.dir / "new_shd.r2c"), "earlier\r\n");
  }
}

}  // namespace
}  // namespace wpp
