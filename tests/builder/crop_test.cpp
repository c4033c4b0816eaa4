/*
 * Checks how blank rows and columns around the kept cells of a grid are counted, trimmed and
 * confirmed on the console, and how the window that remains is cleared. The plain functions run
 * over tables of cases, while the question is driven through CropRun, whose typed answers are
 * fixed at construction and taken in order by ask_cropping. Results are read back from the four
 * crop counts in the run's store and from the console lines. The clearing test sets those counts
 * itself, because clear_output_window works from them. Rows count from the south, so a south
 * margin starts at row 1.
 */
#include "builder/crop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Lines;

// A grid of ny x nx cells whose kept cells (rank > 0) fill rows r1..r2 and columns
// c1..c2, with a blank hole inside and one kept cell alone at (r1, c2) so that the
// extent is not a plain rectangle.
void kept_area(BlockRun& b, int ny, int nx, int r1, int r2, int c1, int c2) {
  // The grid is sized here, before any rank is written. Only the sign of a rank matters to the
  // margins, so the values are just a running count.
  b.shape(ny, nx);
  Store& st = b.run.st;
  int n = 0;
  // Row r1, column c1 and row r2 are filled completely and pin the extent; further in, a cell is
  // kept only when row plus column is a multiple of 3. With r1 = c1 = 2, cell (3, 3) is kept and
  // (3, 4) is blank.
  for (int i = r1; i <= r2; ++i)
    for (int j = c1; j <= c2; ++j)
      if (i == r1 || j == c1 || i == r2 || (i + j) % 3 == 0) st.network.rank(i, j) = ++n;
  // The loop has already numbered this corner as its last cell, so it moves on to the next number
  // and the earlier one goes unused.
  st.network.rank(r2, c2) = ++n;
}

TEST(Crop, BlankMarginsAroundTheKeptCellsAndTheMarginOfTwoThatStays) {
  struct Case {
    int ny, nx, r1, r2, c1, c2;
    Margins blank, crop;  // south, north, west, east
  };
  const std::vector<Case> cases = {
      {10, 12, 2, 9, 2, 11, {1, 1, 1, 1}, {0, 0, 0, 0}},
      {10, 12, 3, 8, 3, 10, {2, 2, 2, 2}, {0, 0, 0, 0}},
      {20, 22, 6, 15, 6, 17, {5, 5, 5, 5}, {3, 3, 3, 3}},
      {20, 22, 2, 18, 6, 19, {1, 2, 5, 3}, {0, 0, 3, 1}},
      {30, 5, 10, 20, 1, 5, {9, 10, 0, 0}, {7, 8, 0, 0}},  // window rows 8..22
      {4, 4, 1, 4, 1, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ny << "x" << c.nx << " rows " << c.r1 << ".." << c.r2);
    BlockRun b;
    kept_area(b, c.ny, c.nx, c.r1, c.r2, c.c1, c.c2);
    // Columns are passed before rows here, the reverse of shape(ny, nx); the oblong cases would
    // show a swap, the 4 x 4 one would not.
    const Margins blank = blank_margins(b.run.st.network.rank, c.nx, c.ny);
    EXPECT_EQ(blank, c.blank);
    EXPECT_EQ(keep_margin(blank), c.crop);
  }
  // With no kept cell at all there is no extent to measure from, and the result must be default
  // margins, not the full width of the grid.
  BlockRun empty;
  empty.shape(6, 7);
  empty.run.st.network.rank(3, 3) = -4;  // a dropped element counts as blank
  EXPECT_EQ(blank_margins(empty.run.st.network.rank, 7, 6), Margins{});
  // the store's counts are 2-byte integers: a wider margin removes what they hold
  EXPECT_EQ(as_crop_count(40000), 32767);
  EXPECT_EQ(as_crop_count(7), 7);
}

// The refusals are tried in a fixed order: sign, then the blank margin, then what is left of the
// extent. A count of 6 with 4 removed opposite uses up all 10 rows and is refused, whereas 4 with
// 3 leaves 3 and passes.
TEST(Crop, TypedCountsAreRefusedWhenNegativeBeyondTheBlankMarginOrLeavingNothing) {
  struct Case {
    std::int32_t count, blank, opposite, extent;
    std::string refusal;
  };
  const std::string rows = "The number of rows to remove in the south";
  // An empty refusal means the count is accepted. In the last case the two removed counts add up
  // to more than 32 bits hold; a wrapped sum would be negative and let the count through.
  const std::vector<Case> cases = {
      {0, 0, 0, 10, ""},
      {4, 4, 3, 10, ""},
      {-1, 4, 0, 10, rows + " (-1) can not be negative"},
      {5, 4, 0, 10,
       rows + " (5) is larger than the 4 blank ones on that side: it would cut elements of the "
              "watershed"},
      {6, 9, 4, 10, rows + " (6) leaves none of the 10 with the 4 removed on the other side"},
      {2147483647, 2147483647, 2147483647, 10,
       rows + " (2147483647) leaves none of the 10 with the 2147483647 removed on the other side"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        crop_count_refusal("rows to remove in the south", c.count, c.blank, c.opposite, c.extent),
        c.refusal);
}

// All that the console shows when the answer is not to crop, closing blank line included.
const Lines kQuestion = {" Would you like to remove blank rows & columns  y/n?",
                         " Answer `n` if you want to use precit & tgd domain set up",
                         " for the whole map file domain",
                         " Answer `y` if you have created or will set up the ",
                         " the precip & tgd files to match the sub-basin domain",
                         ""};

// Kept cells in rows 6..15 and columns 6..17 of 20 x 22: margins of 5 on every side.
struct CropRun : BlockRun {
  explicit CropRun(const std::string& answers) : BlockRun(answers) {
    kept_area(*this, 20, 22, 6, 15, 6, 17);
  }
  // The order south, north, west, east has to match Margins, which is filled by position.
  Margins counts() const {
    const Store& st = run.st;
    return {st.geometry.crop_south, st.geometry.crop_north, st.geometry.crop_west,
            st.geometry.crop_east};
  }
};

// North comes first here, as on the console, unlike in Margins; each count is right-aligned in
// eight columns.
Lines summary(int north, int south, int west, int east) {
  return {" No. of rows removed north side =" + format_text("(I8)", {north}),
          " No. of rows removed south side =" + format_text("(I8)", {south}),
          " No. of columns removed west side =" + format_text("(I8)", {west}),
          " No. of columns removed east side =" + format_text("(I8)", {east})};
}

TEST(Crop, OnlyALowerCaseYesCrops) {
  struct Case {
    const char* answers;
    Margins counts;
  };
  // Only the first letter decides: "yes" crops like "y", and the second line accepts the computed
  // counts, 5 blank less 2 on each side. A capital "Y" is taken as no.
  for (const Case& c : {Case{"Y\n", {}}, Case{"n\n", {}}, Case{"yes\ny\n", {3, 3, 3, 3}}}) {
    SCOPED_TRACE(c.answers);
    CropRun r(c.answers);
    r.run.st.geometry.crop_north = 4;  // a value left over is reset
    ask_cropping(r.run);
    EXPECT_EQ(r.counts(), c.counts);
    // A run that crops goes on to print its counts and ask again, so only the others end at the
    // question.
    if (c.counts == Margins{}) {
      EXPECT_EQ(r.console(), kQuestion);
    }
  }
}

// The reported xcount and ycount stay those of the whole grid; only the last lines give the
// window, 22 - 3 - 3 = 16 columns by 20 - 3 - 3 = 14 rows.
TEST(Crop, AcceptedCountsAreReportedWithTheWindowSize) {
  CropRun r("y\ny\n");
  ask_cropping(r.run);
  EXPECT_EQ(r.counts(), (Margins{3, 3, 3, 3}));
  Lines expected =
      test::join(kQuestion, {"", "", " Grid size for the .shd file has been reduced by", ""});
  expected = test::join(expected, summary(3, 3, 3, 3));
  expected =
      test::join(expected, {"", " Do you wish to proceed with these numbers? y/n",
                            " Use  n  if setting up a sub-basin and wish to use",
                            " the same domain as the whole shd file and use the",
                            " same precip & temperature files ", " xcount=          22",
                            " ycount=          20", "", " There will now be           16  columns",
                            "                             14  rows and",
                            " This is done to reduce the size of the output files", ""});
  EXPECT_EQ(r.console(), expected);
}

TEST(Crop, TypedCountsReplaceTheComputedOnesAndARefusedCountIsAskedAgain) {
  // In order: crop, reject the computed counts, north 1, south -2 and 6 (both refused), south 5,
  // west 0, east 2. South 5 passes although 3 was computed, since the limit is the blank margin
  // itself.
  CropRun r("y\nn\n1\n-2\n6\n5\n0\n2\n");
  ask_cropping(r.run);
  EXPECT_EQ(r.counts(), (Margins{5, 1, 0, 2}));
  const Lines console = r.console();
  // Only the refused side is asked again; the accepted north count is kept and not asked for
  // twice.
  EXPECT_EQ(
      test::section(console, " Use same numbers as for the whole domain", 12),
      (Lines{" Use same numbers as for the whole domain", "",
             " How many rows to remove in the north?", " How many rows to remove in the south?",
             " The number of rows to remove in the south (-2) can not be negative",
             " How many rows to remove in the south?",
             " The number of rows to remove in the south (6) is larger than the 5 blank ones on "
             "that side: it would cut elements of the watershed",
             " How many rows to remove in the south?", " How many columns to remove in the west?",
             " How many colums to remove in the east?", " xcount=          22",
             " ycount=          20"}));
  EXPECT_NE(std::find(console.begin(), console.end(), " There will now be           20  columns"),
            console.end());
}

// A refused count leads to another question, so input that ends there would otherwise hide the
// reason; the stop must carry the refusal, not an end-of-file message.
TEST(Crop, EndOfInputAfterARefusedCountStopsWithTheRefusal) {
  CropRun r("y\nn\n9\n");
  try {
    ask_cropping(r.run);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(),
                 "The number of rows to remove in the north (9) is larger than the 5 blank ones on "
                 "that side: it would cut elements of the watershed");
    EXPECT_EQ(s.status, kExitStop);
  }
}

// Each grid starts with one non-zero value, so a zero afterwards marks exactly the cells that were
// cleared.
TEST(Crop, WindowCellsOfNoKeptElementAreClearedAndNothingElse) {
  BlockRun b;
  b.shape(4, 5);
  Store& st = b.run.st;
  st.classes.ntype = 2;  // classes 1..3 are cleared, a fourth plane is not
  ASSERT_TRUE(st.classes.classfrac.create(4, 5, 4));
  st.classes.classfrac.fill(0.5f);
  // a fetch at the cleared cell (4, 2) toward SW
  st.grids.ftch = Fetch{4, 5, {3 * 5 + 1}, {{0, 0, 0, 0, 3.0f, 0, 0, 0}}};
  for (Grid<float>* g : {&st.network.da, &st.grids.bankfull, &st.network.ChnlSlope, &st.grids.elv,
                         &st.network.ChnlLength, &st.grids.frac_2d, &st.network.da_nca})
    test::set_all(*g, 7.0f);
  for (Grid<std::int32_t>* g : {&st.network.next, &st.grids.rivclass, &st.grids.channels,
                                &st.grids.ireach, &st.grids.contours})
    test::set_all(*g, 7);
  test::set_rows<std::int32_t>(st.network.rank, {{0, 0, 0, 0, 0},  //
                                                 {0, 1, 2, 0, 0},
                                                 {0, 0, 3, 0, 0},
                                                 {0, 0, 0, 0, 0}});
  // The north count is not set, so the window runs up to the northern row 4.
  st.geometry.crop_south = 1;  // window: rows 2..4, columns 2..4
  st.geometry.crop_west = 1;
  st.geometry.crop_east = 1;
  clear_output_window(b.run);
  // The maximum printed is not that of the ireach grid, whose kept cells hold 7 before and after
  // the call.
  EXPECT_EQ(b.console(), (Lines{" ireach_2d_max=           0"}));
  // Rows are written north first, as in the rank table above: the top line is row 4, and the
  // bottom line, row 1, lies outside the window.
  const std::vector<std::vector<float>> cleared = {{7, 0, 0, 0, 7},  //
                                                   {7, 7, 7, 0, 7},
                                                   {7, 0, 7, 0, 7},
                                                   {7, 7, 7, 7, 7}};
  for (const Grid<float>* g : {&st.network.da, &st.grids.bankfull, &st.network.ChnlSlope,
                               &st.grids.elv, &st.network.ChnlLength, &st.grids.frac_2d})
    EXPECT_EQ(test::rows_of(*g, 4, 5), cleared);
  const std::vector<std::vector<std::int32_t>> cleared_int = {{7, 0, 0, 0, 7},  //
                                                              {7, 7, 7, 0, 7},
                                                              {7, 0, 7, 0, 7},
                                                              {7, 7, 7, 7, 7}};
  for (const Grid<std::int32_t>* g :
       {&st.network.next, &st.grids.rivclass, &st.grids.channels, &st.grids.ireach})
    EXPECT_EQ(test::rows_of(*g, 4, 5), cleared_int);
  // Contours and da_nca were filled like the others but are not among the cleared grids, so the
  // blank cell (4, 2) keeps their values.
  EXPECT_EQ(st.grids.contours(4, 2), 7);
  EXPECT_EQ(st.network.da_nca(4, 2), 7.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(st.classes.classfrac(4, 2, k), 0.0f) << k;
  EXPECT_EQ(st.classes.classfrac(4, 2, 4), 0.5f);
  EXPECT_EQ(st.classes.classfrac(3, 2, 1), 0.5f);  // a kept element
  EXPECT_EQ(st.classes.classfrac(4, 1, 1), 0.5f);  // outside the window
  // The fetch was stored at offset 3 * 5 + 1 = 16, which is row 4, column 2 counted from zero,
  // with its value fifth in the list; clearing must leave it alone.
  EXPECT_EQ(st.grids.ftch(4, 2, 5), 3.0f);
}

}  // namespace
}  // namespace wpp
