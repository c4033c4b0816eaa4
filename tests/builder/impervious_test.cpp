/*
 * Checks how impervious_share divides the impervious class, class 3 here, between itself and class
 * 1. A test sets up a BlockRun with five_cells, then supplies the share through SubBasinImpPc.txt
 * or through the header value in st.map.aimpr, and reads the class planes back after the call. The
 * file takes precedence over the header. Expected values repeat the single-precision arithmetic
 * term by term, because the planes are compared for exact equality.
 */
#include "builder/impervious.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "builder/class_blocks.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Lines;
using test::section;
using test::stop_of;

// One row of five cells with sub-basin numbers 0..4; three classes, class 1 at 10 %
// and the impervious class (3) at 50 % in every cell.
void five_cells(BlockRun& r) {
  r.shape(1, 5);
  Store& st = r.run.st;
  // Must be set before create_class_arrays; the impervious class is number ntype + 1, so 2 here
  // gives class 3.
  st.classes.ntype = 2;
  create_class_arrays(r.run);
  st.classes.classpct.fill(0.0f);
  for (int j = 1; j <= 5; ++j) {
    // Column j holds sub-basin j - 1, so the zero-based position in an expected vector is also the
    // sub-basin number.
    st.grids.rivclass(1, j) = j - 1;
    st.classes.classpct(1, j, 1) = 10.0f;
    st.classes.classpct(1, j, 3) = 50.0f;
  }
}

// Copies the row of class c from west to east, so two planes can be compared as plain vectors.
std::vector<float> plane_row(const Store& st, int c) {
  auto row = st.classes.classpct.row(1, c);
  return {row.begin(), row.end()};
}

TEST(Impervious, SubBasinSharesAreUsedUnderTheirOwnNumbers) {
  BlockRun r;
  five_cells(r);
  r.run.st.map.aimpr = 30.0f;  // not used when the file exists
  test::write_file(r.dir / "SubBasinImpPc.txt",
                   "subbasin  impervious %\r\n1 40\r\n2 0\r\n"
                   "4 100\r\n"       // the third line: kept for sub-basin 4 with a warning
                   "x 20\r\n"        // cannot be read
                   "7 10\r\n\r\n");  // no cell has sub-basin 7
  impervious_share(r.run);
  const Store& st = r.run.st;
  // sub-basin 0: unchanged; 1: keeps 40 %; 2: all moves to class 1; 3: no line, loses it; 4: keeps
  // all
  EXPECT_EQ(plane_row(st, 1), (std::vector<float>{10.0f, 10.0f + (1.0f - 0.01f * 40.0f) * 50.0f,
                                                  60.0f, 10.0f, 10.0f}));
  // For sub-basin 1, 20 of the 50 % stay and 30 go to class 1, making 40. Sub-basin 3 drops its 50
  // % without adding it to class 1, so its classes then sum to 10 instead of 60.
  EXPECT_EQ(plane_row(st, 3),
            (std::vector<float>{50.0f, 0.01f * 40.0f * 50.0f, 0.0f, 0.0f, 50.0f}));
  EXPECT_EQ(plane_row(st, 2), (std::vector<float>(5, 0.0f)));
  // With the file in use the header value stays a percentage; only the header route turns it into
  // a fraction.
  EXPECT_EQ(st.map.aimpr, 30.0f);
  EXPECT_EQ(r.console(),
            (Lines{"            1  0.4000000      0.6000000    ",
                   "            2  0.0000000E+00   1.000000    ",
                   " Warning: line           4 of SubBasinImpPc.txt is entry           3",
                   " but gives sub-basin           4 - used for sub-basin           4",
                   "            4   1.000000      0.0000000E+00",
                   " Warning: line           5 of SubBasinImpPc.txt cannot be read and is not used",
                   " Warning: line           6 of SubBasinImpPc.txt is entry           5",
                   " but gives sub-basin           7 - used for sub-basin           7",
                   "            7  9.9999994E-02  0.9000000    ",
                   " Found            4  impervious area entries",
                   " Paused - hit enter to continue 99999"}));
}

// A number out of range stops the run, unlike an unreadable line, which is only warned about. The
// text nan counts as a number here and so stops too.
TEST(Impervious, PercentagesOutsideZeroToHundredStop) {
  struct Case {
    const char* file;  // SubBasinImpPc.txt, none when empty
    float aimpr;
    const char* stop;
  };
  for (const Case& c :
       {Case{"head\r\n1 40\r\n2 150\r\n", 0.0f,
             "Program aborted: SubBasinImpPc.txt line 3: impervious percentage 150 is outside "
             "0..100"},
        Case{"head\r\n1 -5\r\n", 0.0f,
             "Program aborted: SubBasinImpPc.txt line 2: impervious percentage -5 is outside "
             "0..100"},
        Case{"head\r\n1 nan\r\n", 0.0f,
             "Program aborted: SubBasinImpPc.txt line 2: impervious percentage nan is outside "
             "0..100"},
        Case{"", 120.5f,
             "Program aborted: the map header's :imperviousArea 120.5 is above 100 %"}}) {
    SCOPED_TRACE(c.stop);
    BlockRun r;
    five_cells(r);
    r.run.st.map.aimpr = c.aimpr;
    if (*c.file) test::write_file(r.dir / "SubBasinImpPc.txt", c.file);
    Stop s = stop_of([&] { impervious_share(r.run); });
    EXPECT_EQ(s.what(), std::string(c.stop));
    EXPECT_EQ(s.status, kExitStop);
    // In the first case the valid line for sub-basin 1 comes before the bad one, yet its cell
    // still holds 50: no share is applied before the stop.
    EXPECT_EQ(plane_row(r.run.st, 3), (std::vector<float>(5, 50.0f)));
  }
}

// A file that exists but is empty is not treated as absent: there is no fallback to the header,
// and the failure is an IoFailure, not a Stop.
TEST(Impervious, AnEmptySubBasinFileEndsTheRunWithADiagnostic) {
  BlockRun r;
  five_cells(r);
  test::write_file(r.dir / "SubBasinImpPc.txt", "");
  EXPECT_THROW(impervious_share(r.run), IoFailure);
}

// Unlike the file route, this one also changes the cell with sub-basin 0. With 30 %, class 3 keeps
// 15 and class 1 rises to 45, so the sum stays 60.
TEST(Impervious, HeaderImperviousAreaAppliesToEveryCell) {
  BlockRun r;
  five_cells(r);
  r.run.st.map.aimpr = 30.0f;
  impervious_share(r.run);
  const Store& st = r.run.st;
  const float a = 0.01f * 30.0f;
  EXPECT_EQ(st.map.aimpr, a);
  EXPECT_EQ(plane_row(st, 1), (std::vector<float>(5, 10.0f + (1.0f - a) * 50.0f)));
  EXPECT_EQ(plane_row(st, 3), (std::vector<float>(5, a * 50.0f)));
  EXPECT_EQ(r.console(),
            (Lines{" Note:    impervious area > 0 in the header",
                   "           70 % of the impervious class (urban)",
                   " has been subtracted from class           3", " and added to class 1",
                   " Class 1 should be a land cover compatible with",
                   " the pervious areas in urban areas (eg. grass)", ""}));
}

// A header value left unset means no split at all, whereas a file entry of 0 moves the whole class
// to class 1.
TEST(Impervious, NoFileAndNoHeaderAreaChangeNothing) {
  BlockRun r;
  five_cells(r);
  impervious_share(r.run);
  EXPECT_EQ(plane_row(r.run.st, 1), (std::vector<float>(5, 10.0f)));
  EXPECT_EQ(plane_row(r.run.st, 3), (std::vector<float>(5, 50.0f)));
  EXPECT_TRUE(r.console().empty());
}

}  // namespace
}  // namespace wpp
