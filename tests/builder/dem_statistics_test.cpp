#include "builder/dem_statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "common/units.hpp"
#include "gridio/read_r2s.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// A basin as the cell geometry leaves it, in a working folder of its own.
struct Basin {
  Basin(int cols, int rows, float origin_x, float origin_y, float delta,
        const std::string& input = "")
      : cwd(dir.path()), con(input), run(con.io) {
    create_fln(run.st);
    run.st.geometry.xcount = cols;
    run.st.geometry.ycount = rows;
    run.st.geometry.xorigin = origin_x;
    run.st.geometry.yorigin = origin_y;
    run.st.geometry.xdelta = delta;
    run.st.geometry.ydelta = delta;
    run.ans.answer_dem = YesNoAnswer('y');
  }
  void write_dem(float origin_x, float origin_y, float delta,
                 const std::vector<std::vector<float>>& rows) {
    write_dem(origin_x, origin_y, delta, delta, rows);
  }
  void write_dem(float origin_x, float origin_y, float xdelta, float ydelta,
                 const std::vector<std::vector<float>>& rows) {
    std::string s = ":Projection UTM\r\n:Zone 11\r\n";
    s += ":xOrigin " + std::to_string(origin_x) + "\r\n";
    s += ":yOrigin " + std::to_string(origin_y) + "\r\n";
    s += ":xCount " + std::to_string(rows.empty() ? 0 : rows[0].size()) + "\r\n";
    s += ":yCount " + std::to_string(rows.size()) + "\r\n";
    s += ":xDelta " + std::to_string(xdelta) + "\r\n";
    s += ":yDelta " + std::to_string(ydelta) + "\r\n";
    s += ":endHeader\r\n";
    for (const auto& row : rows) {  // row 1 (south) first
      for (float v : row) s += " " + std::to_string(v);
      s += "\r\n";
    }
    test::write_file(dir / "dem.r2s", s);
  }
  // The sums that the step forms and releases, formed again from dem.r2s as it bins
  // the points.
  DemSums sums() const {
    test::Console quiet;
    GridHeader hdr;
    Grid<float> dem, elv_max;
    read_r2s(quiet.io, dem, hdr, kUnitDem, "dem.r2s");
    DemSums s;
    const int ny = run.st.geometry.ycount, nx = run.st.geometry.xcount;
    if (!s.elv_sum.create(ny, nx) || !s.elv_npts.create(ny, nx) || !elv_max.create(ny, nx))
      throw std::bad_alloc();
    elv_max.fill(-1000.0f);
    bin_dem_points(quiet.io, run.st.geometry, hdr, dem, s, elv_max);
    return s;
  }
  test::TempDir dir;
  test::ScopedCwd cwd;
  test::Console con;
  Run run;
};

template <class T>
std::vector<T> cells(const Grid<T>& g) {
  return std::vector<T>(g.data(), g.data() + g.size());
}

// A 3 x 3 basin of 100 m cells at the origin and a 5 x 5 DEM of 50 m cells whose
// south-west corner lies 25 m outside: by their south-west edges its first row and
// column fall outside the basin and the rest covers basin rows 1-2 and columns 1-2
// with four points each (by their centres the points would fall one cell further);
// basin row 3 and column 3 are reached by no point.
TEST(DemStatistics, MeansAndMaximaPerBasinCell) {
  Basin b(3, 3, 0.0f, 0.0f, 100.0f);
  const float out = 9999.0f;  // outside the basin: never counted
  b.write_dem(-25.0f, -25.0f, 50.0f,
              {
                  {out, out, out, out, out},
                  {out, 10.0f, 20.0f, 0.0f, -5.0f},
                  {out, 30.0f, 40.5f, -1.0f, 0.0f},
                  {out, 100.0f, 0.0f, 7.0f, 8.0f},
                  {out, -3.0f, 200.0f, 1.0f, 2.0f},
              });
  dem_statistics(b.run);
  const Store& st = b.run.st;

  // cell (1,1): 10 20 30 40.5; (1,2): 0 -5 -1 0 only; (2,1): 100 0 -3 200; (2,2): 7 8 1 2
  const DemSums sums = b.sums();
  EXPECT_EQ(cells(sums.elv_sum), (std::vector<float>{100.5f, 0, 0, 300, 18, 0, 0, 0, 0}));
  EXPECT_EQ(cells(sums.elv_npts), (std::vector<std::int32_t>{4, 1, 0, 2, 4, 0, 0, 0, 0}));
  EXPECT_EQ(cells(st.grids.elv_max),
            (std::vector<float>{40.5f, -1000, -1000, 200, 8, -1000, -1000, -1000, -1000}));
  EXPECT_EQ(cells(st.grids.elv_mean),
            (std::vector<float>{25.125f, 0, -999, 150, 4.5f, -999, -999, -999, -999}));
  EXPECT_EQ(st.files.fln_slot(99), "dem.r2s");
  EXPECT_EQ(b.run.hdr.Zone, 11);  // the DEM's header stays in the record
  EXPECT_EQ(b.run.ans.answer_dem.given(), 'y');

  const auto lines = b.con.lines();
  const std::vector<std::string> announcement = {
      "",
      " A DEM file has been found",
      " so mean grid elevations will be calculated",
      " and written to a files: elev_means.r2c",
      " These mean elevations will be used for lapse rate",
      " adjustments to temperature & precip if left in",
      " the basin directory",
      "",
      " reading dem.r2s file",
  };
  ASSERT_GT(lines.size(), announcement.size() + 7);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), announcement);
  EXPECT_TRUE(lines[9].starts_with(" opened unit =")) << lines[9];
  // five DEM rows: no progress line
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
            (std::vector<std::string>{
                " last value read in " + padded("dem.r2s", 40),
                "",
                "    100.0000       50.00000       100.0000       50.00000    ",
                " no points in the dem.r2s file:           9",
                " calculating means",
                " Done calculating mean elevations",
                "",
            }));
}

// elv_max.r2c and elv_means.r2c give the elevations under F8.2: a DEM value they cannot
// hold (the no-data value 3.4e38 of many GIS) stops the run naming the cell it falls in,
// whereas the largest value they hold passes.
TEST(DemStatistics, AnElevationThatTheSideGridsCannotHoldStopsNamingItsCell) {
  for (const float v : {3.4e38f, 99999.99f}) {
    SCOPED_TRACE(v);
    Basin b(3, 3, 0.0f, 0.0f, 100.0f);
    b.write_dem(-25.0f, -25.0f, 50.0f,
                {
                    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                    {0.0f, 10.0f, 20.0f, 0.0f, 0.0f},
                    {0.0f, 30.0f, 40.0f, 1.0f, 0.0f},
                    {0.0f, 100.0f, 0.0f, 7.0f, v},
                    {0.0f, 3.0f, 200.0f, 1.0f, 2.0f},
                });
    if (v < 1.0e5f) {
      EXPECT_NO_THROW(dem_statistics(b.run));
      EXPECT_EQ(b.run.st.grids.elv_max(2, 2), v);
      continue;
    }
    test::expect_abort_naming(
        [&] { dem_statistics(b.run); }, b.con,
        "the highest dem.r2s elevation of the cell in grid row 2 (1 = southern row), column 2, "
        "3.4e+38, cannot be written in elv_max.r2c (F8.2: -9999.99 to 99999.99): the DEM "
        "values there are too large");
  }
}

// A DEM at the basin's origin with a quarter of its cell size: 16 points per cell;
// the expected count is five by five.
TEST(DemStatistics, QuarterCellsGiveSixteenPointsAndProgressLines) {
  Basin b(2, 5, 1000.0f, 5000.0f, 100.0f);
  std::vector<std::vector<float>> dem(20, std::vector<float>(8));
  for (auto& row : dem)
    for (int c = 1; c <= 8; ++c) row[static_cast<std::size_t>(c - 1)] = static_cast<float>(c);
  b.write_dem(1000.0f, 5000.0f, 25.0f, dem);
  dem_statistics(b.run);
  const Store& st = b.run.st;
  const DemSums sums = b.sums();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(sums.elv_npts(i, 1), 16);
    EXPECT_EQ(sums.elv_npts(i, 2), 16);
    EXPECT_EQ(sums.elv_sum(i, 1), 40.0f);  // four rows of 1 2 3 4
    EXPECT_EQ(sums.elv_sum(i, 2), 104.0f);
    EXPECT_EQ(st.grids.elv_mean(i, 1), 2.5f);
    EXPECT_EQ(st.grids.elv_mean(i, 2), 6.5f);
    EXPECT_EQ(st.grids.elv_max(i, 1), 4.0f);
    EXPECT_EQ(st.grids.elv_max(i, 2), 8.0f);
  }

  std::vector<std::string> progress;
  for (const auto& l : b.con.lines())
    if (l.starts_with(" doing row")) progress.push_back(l);
  std::vector<std::string> expected;
  for (int r = 2; r <= 20; r += 2) {  // every twentieth / 10 = 2nd row
    std::string n = std::to_string(r);
    expected.push_back(" doing row" + std::string(12 - n.size(), ' ') + n + " /          20");
  }
  EXPECT_EQ(progress, expected);
  const auto lines = b.con.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " no points in the dem.r2s file:          25"),
            lines.end());
}

TEST(DemStatistics, MissingDemSwitchesTheOptionOffAfterAWarning) {
  Basin b(2, 3, 0.0f, 0.0f, 100.0f, "\n");
  dem_statistics(b.run);
  EXPECT_EQ(b.run.ans.answer_dem.given(), 'n');
  EXPECT_EQ(b.con.lines(), (std::vector<std::string>{
                               "",
                               " WARNING:",
                               " The file dem.r2s is NOT found",
                               " so the elv_means.r2c file can not be created.",
                               " The implication is that lapse rate computations will",
                               " be based on the channel elevations and not the mean",
                               " grid elevations",
                               "",
                               " answer_dem =n",
                               " Program pause in wpp @ 1017 - hit enter to continue",
                           }));
  EXPECT_FALSE(b.run.st.grids.elv_mean.exists());
}

TEST(DemStatistics, WithoutTheOptionNothingIsRead) {
  for (bool present : {true, false}) {
    Basin b(2, 3, 0.0f, 0.0f, 100.0f);
    b.run.ans.answer_dem = YesNoAnswer('n');
    if (present) b.write_dem(0.0f, 0.0f, 50.0f, {{1, 2}});
    dem_statistics(b.run);
    EXPECT_EQ(b.con.out.str(), "") << present;
    EXPECT_EQ(b.run.ans.answer_dem.given(), 'n');
    EXPECT_FALSE(b.run.st.grids.elv_mean.exists()) << present;
  }
}

TEST(DemStatistics, ADemWithoutAPositiveCellSizeStops) {
  struct Case {
    float xdelta, ydelta;
  };
  for (Case c : {Case{0.0f, 50.0f}, Case{50.0f, 0.0f}, Case{-50.0f, 50.0f}, Case{50.0f, -1.0f}}) {
    Basin b(2, 2, 0.0f, 0.0f, 100.0f);
    b.write_dem(0.0f, 0.0f, c.xdelta, c.ydelta, {{1, 2}, {3, 4}});
    try {
      dem_statistics(b.run);
      FAIL() << c.xdelta << " " << c.ydelta;
    } catch (const Stop& s) {
      EXPECT_NE(std::string(s.what()).find(" in dem.r2s: the cell size must be a number above 0"),
                std::string::npos)
          << s.what();
      EXPECT_EQ(s.status, kExitStop);
    }
    EXPECT_FALSE(b.run.st.grids.elv_mean.exists());
  }
}

// Points whose basin index cannot be formed (a basin without a cell size, a DEM far
// away) are skipped like any point outside the basin.
TEST(DemStatistics, PointsWithoutABasinCellAreSkipped) {
  struct Case {
    const char* what;
    float basin_delta, dem_origin;
  };
  const Case cases[] = {
      {"basin cell size 0", 0.0f, 0.0f},
      {"DEM beyond the integer range of basin indexes", 100.0f, 1.0e15f},
      {"DEM west and south of the basin", 100.0f, -1.0e6f},
  };
  for (const Case& c : cases) {
    Basin b(2, 2, 0.0f, 0.0f, c.basin_delta);
    b.write_dem(c.dem_origin, c.dem_origin, 50.0f, {{1, 2}, {3, 4}});
    dem_statistics(b.run);
    EXPECT_EQ(cells(b.sums().elv_npts), (std::vector<std::int32_t>{0, 0, 0, 0})) << c.what;
    EXPECT_EQ(cells(b.run.st.grids.elv_mean), (std::vector<float>{-999, -999, -999, -999}))
        << c.what;
  }
}

}  // namespace
}  // namespace wpp
