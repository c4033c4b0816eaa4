#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "builder/map_blocks.hpp"
#include "map_fixture.hpp"

namespace wpp {
namespace {

using test::crlf;
using test::join;
using test::MapRun;
using test::stop_of;

using Lines = std::vector<std::string>;

Lines header(int x, int y, const Lines& extra = {}, const char* projection = "UTM",
             const char* delta = "1000.0") {
  Lines h = {":Projection " + std::string(projection),
             ":xOrigin 0.0",
             ":yOrigin 0.0",
             ":xCount " + std::to_string(x),
             ":yCount " + std::to_string(y),
             ":xDelta " + std::string(delta),
             ":yDelta " + std::string(delta),
             ":classCount 3"};
  h = join(h, extra);
  h.push_back(":endHeader");
  return h;
}

// The three blocks of a 4 x 3 basin, rows from the north; an elevation row spans two
// lines.
const Lines kElevations = {":elevations", "300 310 320 330", "200 150", " 250 260",
                           "400 150 170 180"};
const Lines kFractions = {":fractions", "0 0 0 0", "0 100 50 0", "0 100 100 0"};
const Lines kDirections = {":directions", "0 0 0 0", "0 4 6 0", "0 8 2 0"};

Lines keyword_map(const Lines& head, const Lines& elv = kElevations, const Lines& frac = kFractions,
                  const Lines& dir = kDirections) {
  return join(join(join(head, elv), frac), dir);
}

template <class T>
std::vector<T> row(const Grid<T>& g, int i) {
  return {g.row(i).begin(), g.row(i).end()};
}

void expect_fixture_grids(const Store& st) {
  // converted by one half; the first of the two lowest cells, from the south-west, is 0
  EXPECT_EQ(row(st.grids.elv, 3), (std::vector<float>{150, 155, 160, 165}));
  EXPECT_EQ(row(st.grids.elv, 2), (std::vector<float>{100, 75, 125, 130}));
  EXPECT_EQ(row(st.grids.elv, 1), (std::vector<float>{200, 0, 85, 90}));
  EXPECT_EQ(st.map.elvconv, 1.0f);
  EXPECT_EQ(row(st.grids.frac_2d, 3), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(row(st.grids.frac_2d, 2), (std::vector<float>{0, 1, 0.5f, 0}));
  EXPECT_EQ(row(st.grids.frac_2d, 1), (std::vector<float>{0, 1, 1, 0}));
  EXPECT_EQ(row(st.grids.ddir, 3), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(row(st.grids.ddir, 2), (std::vector<std::int32_t>{0, 4, 6, 0}));
  EXPECT_EQ(row(st.grids.ddir, 1), (std::vector<std::int32_t>{0, 8, 2, 0}));
  EXPECT_EQ(st.geometry.cell_count, 12);
}

const Lines kEchoes = {
    "",
    " fraction of the elemement within the basin",
    "   5   5    1    2    3    4",
    "   5   5    0    0    0    0",
    "   0   3   0.   0.   0.   0.",
    "   0   2   0. 100.  50.   0.",
    "   0   1   0. 100. 100.   0.",
    "",
    " drainage directions",
    " 1=ne,2=e,3=se,4=s,5=sw,6=w,7=nw,8=n",
    "   5   5   1   2   3   4",
    "   5   5   0   0   0   0",
    "   0   3   0   0   0   0",
    "   0   2   0   4   6   0",
    "   0   1   0   8   2   0",
};

TEST(FirstBlocks, KeywordLayout) {
  MapRun r;
  r.write_map(crlf(keyword_map(header(4, 3, {":elevConversion 0.5"}))));
  r.through_first_blocks();
  expect_fixture_grids(r.run.st);
  EXPECT_EQ(r.info(), kEchoes);
  EXPECT_FALSE(Io::exists("new_format.map"));
}

TEST(FirstBlocks, LegacyLayoutReadsFixedColumnsAndCopiesEveryBlock) {
  MapRun r;
  const Lines blocks = {"elevations", " 300 310 320 330", " 200 150 250 260", " 400 150 170 180",
                        "fractions",  "   0   0   0   0", "   0 100  50   0", "   0 100 100   0",
                        "directions", " 0 0 0 0",         " 0 4 6 0",         " 0 8 2 0"};
  r.write_map(crlf(join(join({"legacy map"}, header(4, 3, {":elevConversion 0.5"})), blocks)));
  r.through_first_blocks();
  expect_fixture_grids(r.run.st);
  EXPECT_EQ(r.info(), kEchoes);
  Lines copy = r.records("new_format.map");
  Lines copied_blocks = test::lines_from(copy, ":endHeader          ");
  ASSERT_FALSE(copied_blocks.empty());
  copied_blocks.erase(copied_blocks.begin());
  EXPECT_EQ(
      copied_blocks,
      (Lines{padded("elevations", 80),  // values as read, before the conversion
             "  300.  310.  320.  330. ", "  200.  150.  250.  260. ", "  400.  150.  170.  180. ",
             padded("fractions", 80), "   0   0   0   0", "   0 100  50   0", "   0 100 100   0",
             padded("directions", 80), " 0 0 0 0", " 0 4 6 0", " 0 8 2 0"}));
}

TEST(FirstBlocks, ARowThatCannotBeReadStopsTheRun) {
  // Every block gives the row as its echo numbers it (1 = south), the file's line and
  // whether a value was unreadable or the file ended; the header takes lines 1 to 9,
  // the elevation block lines 10 to 14, the fractions 15 to 18, the directions 19 on.
  const Lines bad_elv = {":elevations", "300 x 320 330", "200 150 250 260", "400 150 170 180"};
  const Lines bad_frac = {":fractions", "0 y 0 0", "0 100 50 0", "0 100 100 0"};
  // a row one value short takes the next line's first value: the rows shift and the
  // last one runs into the separator of the next block
  const Lines short_frac = {":fractions", "0 0 0", "0 100 50 0", "0 100 100 0"};
  const Lines bad_dir = {":directions", "0 0.5 0 0", "0 4 6 0", "0 8 2 0"};
  struct Case {
    Lines map;
    std::string message;
    std::string detail;
  };
  const Lines head = header(4, 3);
  for (const Case& c : {
           Case{keyword_map(head, bad_elv), "  Problems reading the elevations on line           3",
                "the elevation block in basin.map, grid row 3 (1 = southern row), line 11: a value "
                "is "
                "not a number"},
           Case{keyword_map(head, kElevations, bad_frac),
                "  Problems reading the fractions in row           3",
                "the fraction block in basin.map, grid row 3 (1 = southern row), line 16: a value "
                "is not "
                "a number"},
           Case{keyword_map(head, kElevations, short_frac),
                "  Problems reading the fractions in row           1",
                "the fraction block in basin.map, grid row 1 (1 = southern row), line 19: a value "
                "is not "
                "a number"},
           Case{keyword_map(head, kElevations, kFractions, bad_dir),
                "  Problems reading the directions on line           3",
                "the drainage direction block in basin.map, grid row 3 (1 = southern row), line "
                "20: a "
                "value is not a whole number"},
           Case{keyword_map(head, kElevations, kFractions, {":directions", "0 0 0 0", "0 4 6 0"}),
                "  Problems reading the directions on line           1",
                "the drainage direction block in basin.map, grid row 1 (1 = southern row): the "
                "file ends "
                "after line 21"},
           Case{
               join(join({"legacy"}, head), {"elevations", " 300 310 320 330", " 200 1x0 250 260"}),
               "  Problems reading the elevations on line           2",
               "the elevation block in basin.map, grid row 2 (1 = southern row), line 13: a value "
               "is "
               "not a number"},
       }) {
    SCOPED_TRACE(c.message);
    MapRun r;
    r.write_map(crlf(c.map));
    Stop s = stop_of([&] { r.through_first_blocks(); });
    EXPECT_EQ(s.what(), " Program aborted: " + c.detail);
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(test::lines_from(r.con.lines(), c.message), (Lines{c.message, " " + c.detail, ""}));
  }
}

// Counts of 0 or below, and cell sizes of 0, stop the run at the header (see the
// map header's tests): no block is read from them.

TEST(FirstBlocks, ANegativeImperviousAreaBecomes100AfterAWarning) {
  MapRun r;
  r.write_map(crlf(keyword_map(header(4, 3, {":imperviousArea -3"}))));
  r.through_first_blocks();
  EXPECT_EQ(r.run.st.map.aimpr, 100.0f);
  EXPECT_EQ(r.run.st.map.elvconv, 1.0f);  // a missing conversion factor counts as 1.0
  EXPECT_EQ(row(r.run.st.grids.elv, 3), (std::vector<float>{300, 310, 320, 330}));
  EXPECT_EQ(
      test::lines_from(r.con.lines(), " WARNING"),
      (Lines{
          " WARNING", " imperviousArea < 0 in the map file", " This will be replaced by 100",
          " I.e. impervious area in the shd file will be = ", " to impervious area in the map file",
          " Please fix map file to desired value", " Hit enter to continue - ctrl C to stop"}));
}

TEST(FirstBlocks, LowestCell) {
  struct Case {
    const char* what;
    std::vector<float> elv;  // 3 x 1, from the south
    std::vector<float> expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float m = -5.0f - 0.001f;
  for (const Case& c : {
           Case{"all positive", {150, 200, 175}, {0, 200, 175}},
           Case{"a tie lowers the southern cell only", {160, 150, 150}, {160, 0, 150}},
           Case{"a negative minimum ends just above 0", {-2, -5, 3}, {-2, -5.0f - m, 3}},
           Case{"not-a-number never wins", {nan, 7, 9}, {nan, 0, 9}},
       }) {
    SCOPED_TRACE(c.what);
    Store st;
    st.map.elvconv = 1.0f;
    st.grids.elv.create(3, 1);
    for (int i = 1; i <= 3; ++i) st.grids.elv(i, 1) = c.elv[static_cast<std::size_t>(i - 1)];
    convert_elevations(st);
    for (int i = 1; i <= 3; ++i) {
      const float want = c.expected[static_cast<std::size_t>(i - 1)];
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(st.grids.elv(i, 1)));
      else
        EXPECT_EQ(st.grids.elv(i, 1), want) << "row " << i;
    }
  }
  EXPECT_NEAR(-5.0f - m, 0.001f, 1e-6f);
  Store empty;  // no cell at all
  EXPECT_NO_THROW(convert_elevations(empty));
}

// Elevations that are numbers may still leave the range of a REAL once converted: the
// run stops at the first such cell from the south-west, and the ranking never sees it.
TEST(FirstBlocks, AnElevationConvertedBeyondTheRangeOfARealStopsNamingItsCell) {
  MapRun r;
  r.write_map(crlf(keyword_map(header(4, 3, {":elevConversion 1e37"}))));
  test::expect_abort_naming(
      [&] { r.through_first_blocks(); }, r.con,
      "the elevation of the cell in grid row 1 (1 = southern row), column 1 times :elevConversion "
      "1e+37 in basin.map is beyond the range of a REAL");
}

// The watershed file gives elevations under F8.1: a converted elevation that the field
// cannot hold (the no-data value 3.4e38 of many GIS) stops the run at the row that
// holds it, naming the line; the largest and smallest values it holds pass.
TEST(FirstBlocks, AnElevationThatTheWatershedFileCannotHoldStopsNamingItsLine) {
  const std::string field =
      " cannot be written in the elevation frame of new_shd.r2c (F8.1: "
      "-99999.9 to 999999.9); a cell outside the basin has elevation 0";
  struct Case {
    const char* what;
    Lines elevations;
    Lines extra;       // header lines
    std::string stop;  // empty: the blocks are read
  };
  for (const Case& c : {
           Case{"a no-data value",
                {":elevations", "300 310 320 330", "200 3.4e38", " 250 260", "400 150 170 180"},
                {},
                "the elevation block in basin.map, grid row 2 (1 = southern row), column 2, line "
                "13: the elevation 3.4e+38" +
                    field},
           Case{"a conversion that leaves the field, not the range of a REAL",
                kElevations,
                {":elevConversion 1e36"},
                "the elevation block in basin.map, grid row 3 (1 = southern row), column 1, line "
                "12: the elevation 300 times :elevConversion 1e+36 = 2.9999998e+38" +
                    field},
           Case{"a value below the field",
                {":elevations", "300 310 320 330", "200 150", " 250 260", "400 150 -100000 180"},
                {},
                "the elevation block in basin.map, grid row 1 (1 = southern row), column 3, line "
                "14: the elevation -100000" +
                    field},
           Case{"a conversion that brings the values into the field",
                {":elevations", "3000000 310 320 330", "200 150", " 250 260", "400 150 170 180"},
                {":elevConversion 0.25"},
                ""},
           Case{"the largest and the smallest value of the field",
                {":elevations", "999999.9 310 320 330", "200 150", " 250 260",
                 "400 150 -99999.9 180"},
                {},
                ""},
       }) {
    SCOPED_TRACE(c.what);
    MapRun r;
    r.write_map(crlf(keyword_map(header(4, 3, c.extra), c.elevations)));
    if (c.stop.empty()) {
      EXPECT_NO_THROW(r.through_first_blocks());
      continue;
    }
    test::expect_abort_naming([&] { r.through_first_blocks(); }, r.con, c.stop);
  }
}

// A block of basin areas in km², marked by a negative north-west value.
TEST(FirstBlocks, AFractionBlockOfAreasGivesEachCellItsShareAndThenItsAreaInSquareMetres) {
  MapRun r;
  const Lines areas = {":areas", "-1 0 0 0", "0 0.25 0.125 0", "0 0.25 0.2 0"};
  r.write_map(crlf(keyword_map(header(4, 3, {}, "UTM", "500.0"), kElevations, areas)));
  r.through_first_blocks();
  const Store& st = r.run.st;
  EXPECT_EQ(row(st.grids.frac_2d, 3), (std::vector<float>{0, 0, 0, 0}));  // the marker
  EXPECT_EQ(row(st.grids.frac_2d, 2), (std::vector<float>{0, 1, 0.5f, 0}));
  EXPECT_EQ(row(st.grids.frac_2d, 1), (std::vector<float>{0, 1, 0.2f / 0.25f, 0}));
  // the echo shows the block as read
  const Lines info = r.info();
  EXPECT_EQ(info[4], "   0   3  -1.   0.   0.   0.");
  cell_geometry(r.run);
  EXPECT_EQ(row(st.grids.frac_2d, 2), (std::vector<float>{0, 250000, 125000, 0}));
  EXPECT_FLOAT_EQ(st.grids.frac_2d(1, 3), 200000.0f);
}

TEST(FirstBlocks, AnAreaBlockNeverGivesInfiniteOrNotANumberShares) {
  // (a cell size of 0 stops the run at the header, one whose area is 0 in a REAL at
  // the cell geometry)
  for (const char* delta : {"1e-20"}) {
    SCOPED_TRACE(delta);
    MapRun r;
    const Lines areas = {":areas", "-1 0 0 0", "0 0.25 1e30 0", "0 0.25 0.3 0"};
    r.write_map(crlf(keyword_map(header(4, 3, {}, "UTM", delta), kElevations, areas)));
    r.through_first_blocks();
    cell_geometry(r.run);
    for (float v : r.run.st.grids.frac_2d.row(2)) EXPECT_TRUE(std::isfinite(v)) << v;
    for (float v : r.run.st.grids.frac_2d.row(1)) EXPECT_TRUE(std::isfinite(v)) << v;
  }
}

TEST(FirstBlocks, AnAreaBlockOnAGeographicGridUsesEachRowsOwnArea) {
  MapRun r;
  // 1/60 degree cells at 45 N: a little under 2.5 km² each
  Lines head = {":Projection LATLONG", ":xOrigin -80.0",      ":yOrigin 45.0",       ":xCount 4",
                ":yCount 3",           ":xDelta 0.016666668", ":yDelta 0.016666668", ":endHeader"};
  const Lines areas = {":areas", "-1 0 0 0", "0 2.4 1.0 0", "0 2.4 0.5 0"};
  r.write_map(crlf(keyword_map(head, kElevations, areas)));
  r.through_first_blocks();
  cell_geometry(r.run);
  const Store& st = r.run.st;
  EXPECT_NEAR(st.grids.frac_2d(2, 2), 2.4e6f, 2.4e6f * 1e-5f);
  EXPECT_NEAR(st.grids.frac_2d(2, 3), 1.0e6f, 1.0e6f * 1e-5f);
  EXPECT_NEAR(st.grids.frac_2d(1, 3), 0.5e6f, 0.5e6f * 1e-5f);
  EXPECT_EQ(st.grids.frac_2d(3, 1), 0.0f);
}

}  // namespace
}  // namespace wpp
