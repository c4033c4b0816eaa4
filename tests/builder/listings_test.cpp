#include "builder/listings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/stop.hpp"
#include "watershed_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;
using test::WatershedRun;

const std::string kColumns =
    " " + std::string("   n, next, row, col,   da,    bankfull, cha_slope,") +
    "     elv, ch_lenth,iak,int_slope,chnl,reach,frac,imperv" + " classes 1 -" + "           3";

TEST(Listings, TwoElementBasinAgainstHandWrittenFiles) {
  WatershedRun w;
  w.open_listings();
  write_listings(w.run);
  EXPECT_EQ(w.records("new_format.shd"),
            (Lines{
                "#",
                ":Created     :      19:49:16  17-12-2026",
                ":InputFileName      basin.map                     ",
                "#",
                ":CoordSys           UTM       ",
                ":datum1              NAD83     ",
                ":Zone               11        ",
                "#",
                ":xOrigin              500000.000",
                ":yOrigin             4800000.000",
                "#",
                ":xCount                        4",
                ":yCount                        3",
                ":xDelta                 1000.000",
                ":yDelta                 1000.000",
                "#",
                ":NominalGridSize_AL     1000.000",
                ":ContourInterval          10.000",
                ":ImperviousArea            0.000",
                ":ClassCount                    3",
                ":NumRiverClasses               1",
                ":ElevConversion            1.000",
                "#          ",
                ":TotalNumOfGrids               2",
                ":numGridsInBasin               1",
                ":DebugGridNo                   1",
                "#                   ",
                ":endHeader          ",
                " The ranks of each grid: highest = 1",
                kColumns,
                "    1    2    2    2       12.      0.50 0.0123456   120.500  1000.    1   0.02000"
                "    1    0    1.00 0.00 0.50 0.20 0.30",
                "    2    0    1    2     0.000   0.25000 0.0010000   100.300  1414.    1   0.01000"
                "    0    1    0.50 0.10 0.10 0.00 0.80",
            }));
  EXPECT_EQ(w.records("old_format.shd"),
            (Lines{
                "    2    3    4    0    0    0   12    0    0    1    2    1",
                "     1000. 10.0    1    3     map file used =  basin.map                     ",
                "    0    0    0    0",
                "    3    4             # rows & columns resp.",
                "    1    2    2       12.      0.50 0.0123456  120.5    1    2    1    2    0"
                " 1.00 0.00 0.50 0.20 0.30",
                "    2    1    2     0.000   0.25000 0.0010000  100.3    1    1    0    0    1"
                " 0.50 0.10 0.10 0.00 0.80",
            }));
  const Store& st = w.run.st;
  // what the watershed file takes from here
  EXPECT_FLOAT_EQ(st.network.int_slope(1), 0.020001f);
  EXPECT_EQ(st.network.newnext(2), 0);
  EXPECT_EQ(st.network.da(1, 2), 0.0f);  // the outlet of the first outlet entry
  EXPECT_EQ(st.classes.classfrac(1, 2, 2), 0.0f);
  EXPECT_FLOAT_EQ(st.classes.classfrac(1, 2, 3), 0.8f);
  const Lines con = w.console();
  EXPECT_EQ(test::section(con, ":xCount                        4", 2)[1],
            ":yCount                        3");
  EXPECT_EQ(test::section(con, " 2nd time", 6),
            (Lines{" 2nd time", " No. of rows removed north side =       0",
                   " No. of rows removed south side =       0",
                   " No. of columns removed west side =       0",
                   " No. of columns removed east side =       0", ""}));
}

// An extraction keeps fewer elements: both headers count na_new - 1 draining
// elements; a kept element whose receiver is not positive is reported; a dropped
// element (rank 0) has no row; a drainage area of exactly 10 takes the narrow fields.
TEST(Listings, ExtractionCountsAndNarrowFields) {
  WatershedRun w;
  Store& st = w.run.st;
  st.network.na = 3;
  st.network.naa = 2;
  st.network.row(3) = 3, st.network.col(3) = 4;  // a third, dropped element
  st.network.rank(3, 4) = 0;
  st.network.newnum(3) = 0;
  st.network.newnext(1) = 0;
  st.network.na_new = 2;
  st.network.da(2, 2) = 10.0f;
  st.outlets.lastgrid(1) = 0;  // no outlet entry: no drainage area is cleared
  w.open_listings();
  write_listings(w.run);
  const Lines shd = w.records("new_format.shd");
  EXPECT_EQ(test::section(shd, ":TotalNumOfGrids               2", 2)[1],
            ":numGridsInBasin               1");
  EXPECT_EQ(shd.size(), 32u);  // two element rows
  EXPECT_EQ(shd[30].substr(20, 20), "    10.000   0.50000");
  EXPECT_EQ(shd[31].substr(20, 10), "       13.");  // above 10: the wide fields
  EXPECT_EQ(w.records("old_format.shd")[0].substr(55), "    1");
  EXPECT_EQ(test::section(w.console(), " For original rank =           1", 4),
            (Lines{" For original rank =           1", " The new rank =           1",
                   " & the new next rank =           0", " the new next rank can not be =< 0"}));
}

TEST(Listings, OldFormatExtentLine) {
  struct Case {
    const char* coordsys;
    std::int16_t south, west;
    const char* line3;
  };
  const std::vector<Case> cases = {
      {"UTM", 2, 3, "    2    0    3    0"},
      {"CARTESIAN", 0, 0, "    0    0    0    0"},
      // no input sets the legacy extent: four times -1, then zero degrees and minutes
      {"LATLONG", 0, 0, "   -1   -1   -1   -1    0    0    0    0    0    0    0    0  0.5  0.3"},
  };
  for (const Case& c : cases) {
    WatershedRun w;
    Store& st = w.run.st;
    name_projection(st.geometry, c.coordsys);
    st.geometry.crop_south = c.south;
    st.geometry.crop_west = c.west;
    if (st.geometry.coordsys == "LATLONG") st.geometry.xdelta = 0.3f, st.geometry.ydelta = 0.5f;
    w.open_listings();
    write_listings(w.run);
    EXPECT_EQ(w.records("old_format.shd")[2], c.line3) << c.coordsys;
    EXPECT_EQ(test::lines_from(w.console(), " Old extent of the grid in minutes:").size(),
              w.console().size())
        << "no extent lines without cropping";
  }
}

// A cropped geographic map moves the legacy extent (0 on every side) by the removed
// margins (in minutes) and shows it on the console; with debug level 2 the step
// pauses three times.
TEST(Listings, CroppedGeographicExtentAndDebugPauses) {
  WatershedRun w("\n\n\n");
  Store& st = w.run.st;
  name_projection(st.geometry, "LATLONG");
  st.geometry.xdelta = 0.3f, st.geometry.ydelta = 50.0f;
  st.geometry.crop_south = 2, st.geometry.crop_west = 3, st.geometry.crop_east = 1;
  st.switches.iopt = 2;
  w.open_listings();
  write_listings(w.run);
  // iymin 0 + trunc(2 x 50), jxmin 0 + trunc(3 x 0.3), jxmax 0 - trunc(0.3 x 1):
  // 100 minutes are 1 degree and 40 minutes
  EXPECT_EQ(w.records("old_format.shd")[2],
            "   -1   -1   -1   -1    1   40    0    0    0    0    0    0 50.0  0.3");
  const Lines con = w.console();
  // the texts begin with a blank of their own after the record's blank
  EXPECT_EQ(test::section(con, "  Old extent of the grid in minutes:", 4),
            (Lines{"  Old extent of the grid in minutes:",
                   "            0           0           0           0",
                   "  New extent of the grid in minutes:",
                   "          100           0           0           0"}));
  for (const char* p : {"12", "13", "14"})
    EXPECT_EQ(test::section(con, std::string(" Paused - hit enter to continue ") + p, 1).size(), 1u)
        << p;
}

// A contour interval and contour counts that are numbers each may give an internal
// slope beyond the range of a REAL over a small cell: the listings stop at the first
// element in rank order that has one, before they write a row.
TEST(Listings, AnInfiniteInternalSlopeStopsNamingTheCellBeforeWriting) {
  WatershedRun w;
  w.run.st.map.cintv = 3.0e38f;
  w.run.st.geometry.al = 1.0f;  // element 1 counts 2 contours, element 2 one
  w.open_listings();
  const Lines con = test::expect_abort_naming(
      [&] { write_listings(w.run); }, w.con,
      "the internal slope of the cell in grid row 2 (1 = southern row), column 2 (grid rank 1) "
      "is beyond the range of a REAL: :contourInterval times its contour count is too large "
      "for the cell size");
  EXPECT_EQ(con.size(), 2u);  // nothing else on the console
  EXPECT_TRUE(w.records("new_format.shd").empty());
  EXPECT_TRUE(w.records("old_format.shd").empty());
}

TEST(Listings, MoreClassesThanTheRowsHoldStopBeforeWriting) {
  WatershedRun w;
  w.run.st.classes.ntype = 98;
  w.open_listings();
  try {
    write_listings(w.run);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.status, kExitStop);
  }
  EXPECT_TRUE(w.records("new_format.shd").empty() || w.records("new_format.shd") == Lines{""});
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

std::string first_record(const Format& f, Args items) {
  return format_records(f, std::span<const Arg>(items.begin(), items.size())).at(0);
}

// The rows formed in place against the templates they stand for, on values that reach
// every field's edges: negatives, rounding ties, values too wide (asterisks), NaN and
// infinities, drainage areas on both sides of 10 km2, and 0 to 99 fractions.
TEST(Listings, RowsFormedInPlaceAreTheTemplatesRecords) {
  const Format& new_wide =
      format_of("(4I5, F10.0, F10.2, F10.7, F10.3, F7.0, I5, F10.5, 2I5, 3X, 99F5.2)");
  const Format& new_narrow =
      format_of("(4I5, F10.3, F10.5, F10.7, F10.3, F7.0, I5, F10.5, 2I5, 3X, 99F5.2)");
  const Format& old_wide = format_of("(3I5, F10.0, F10.2, F10.7, F7.1, 5I5, 99F5.2)");
  const Format& old_narrow = format_of("(3I5, F10.3, F10.5, F10.7, F7.1, 5I5, 99F5.2)");
  std::mt19937 g(7);
  const float specials[] = {0.0f,
                            -0.0f,
                            0.125f,
                            -0.5f,
                            9.995f,
                            10.0f,
                            10.5f,
                            1e6f,
                            -1e6f,
                            1e12f,
                            3.4e38f,
                            1e-20f,
                            0.005f,
                            99999.5f,
                            -9999.5f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
  const std::int32_t ints[] = {0, 1, -1, 9999, 99999, 100000, -9999, -10000, 2147483647};
  auto real = [&] {
    return g() % 3 == 0 ? specials[g() % std::size(specials)]
                        : std::ldexp(static_cast<float>(g() % 20001) - 10000.0f,
                                     static_cast<int>(g() % 30) - 20);
  };
  auto integer = [&] {
    return g() % 2 ? ints[g() % std::size(ints)] : static_cast<std::int32_t>(g() % 200000) - 100000;
  };
  for (int k = 0; k < 20000; ++k) {
    std::vector<float> fr(static_cast<std::size_t>(g() % 100));
    for (float& v : fr) v = g() % 4 ? static_cast<float>(g() % 1000) / 999.0f : real();
    const ListingRow r{integer(), integer(), integer(), integer(), real(),
                       real(),    real(),    real(),    real(),    integer(),
                       real(),    integer(), integer(), integer(), fr};
    const bool wide = r.da > 10.0f;
    char buf[kListingRowChars];
    const std::string new_row(buf, new_format_row(buf, r));
    const std::string old_row(buf, old_format_row(buf, r));
    const std::span<const float> f(fr);
    EXPECT_EQ(new_row,
              first_record(wide ? new_wide : new_narrow,
                           {r.newnum, r.newnext, r.row, r.col, r.da, r.bankfull, r.slope, r.elv,
                            r.length, r.rivclass, r.int_slope, r.channels, r.ireach, f}));
    EXPECT_EQ(old_row, first_record(wide ? old_wide : old_narrow,
                                    {r.newnum, r.row, r.col, r.da, r.bankfull, r.slope, r.elv,
                                     r.rivclass, r.contours, r.channels, r.newnext, r.ireach, f}));
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace wpp
