#include "builder/cell_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "builder/nca_areas.hpp"
#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// A run over a store with the basin grids of `x` columns and `y` rows and every
// basin share set to `share`.
struct GeometryRun {
  GeometryRun(const char* coordsys, int x, int y, float xdelta, float ydelta, float yorigin = 0.0f,
              float share = 0.5f) {
    Store& st = run.st;
    name_projection(st.geometry, coordsys);
    st.geometry.xcount = x;
    st.geometry.ycount = y;
    st.geometry.xdelta = xdelta;
    st.geometry.ydelta = ydelta;
    st.geometry.yorigin = yorigin;
    create_basin_grids(con.io, st);
    st.grids.frac_2d.fill(share);
  }
  test::Console con;
  wpp::Run run{con.io};
};

TEST(CellGeometry, ProjectedMapsHaveOneCellSizeEverywhere) {
  GeometryRun g("UTM", 4, 3, 1000.0f, 1000.0f);
  cell_geometry(g.run);
  const Store& st = g.run.st;
  EXPECT_EQ(st.geometry.al, 1000.0f);
  EXPECT_EQ(st.geometry.echo_step, 1);
  EXPECT_EQ(st.geometry.cell_dx_km, 1.0f);
  EXPECT_EQ(st.geometry.cell_dy_km, 1.0f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(st.grids.cellarea(i, j), 1.0e6f);
      EXPECT_EQ(st.network.ChnlLength(i, j), 1000.0f);
      EXPECT_EQ(st.grids.frac_2d(i, j), 0.5e6f);
    }

  GeometryRun c("CARTESIAN", 2, 2, 30.0f, 20.0f);
  cell_geometry(c.run);
  EXPECT_EQ(c.run.st.grids.cellarea(2, 2), 600.0f);
  EXPECT_EQ(c.run.st.geometry.al, std::sqrt(600.0f));
  EXPECT_EQ(c.run.st.geometry.echo_step, 0);  // cells under a kilometre
  EXPECT_FLOAT_EQ(c.run.st.geometry.cell_dx_km, 0.03f);
  EXPECT_FLOAT_EQ(c.run.st.geometry.cell_dy_km, 0.02f);
}

// The length of a degree of latitude and of longitude on the WGS 84 ellipsoid, as the
// geodetic tables give them (km).
struct DegreeLengths {
  double latitude, km_per_degree_latitude, km_per_degree_longitude;
};
constexpr DegreeLengths kDegreeLengths[] = {
    {0.0, 110.574, 111.320}, {15.0, 110.649, 107.551}, {30.0, 110.852, 96.486},
    {45.0, 111.132, 78.847}, {60.0, 111.412, 55.800},  {75.0, 111.618, 28.902},
};

TEST(CellGeometry, GeographicCellsHaveTheAreaOfTheirRowsNorthernEdge) {
  // a cell of one minute by one minute whose northern edge lies on the tabled latitude
  const float d = 1.0f / 60.0f;
  for (const DegreeLengths& t : kDegreeLengths) {
    SCOPED_TRACE(t.latitude);
    GeometryRun g("LATLONG", 1, 1, d, d, static_cast<float>(t.latitude) - d);
    cell_geometry(g.run);
    const double want = t.km_per_degree_latitude * t.km_per_degree_longitude * 1.0e6 * d * d;
    // the series the program sums holds the ellipsoid to about one part in 10 000
    EXPECT_NEAR(g.run.st.grids.cellarea(1, 1), want, want * 2e-4);
  }
}

TEST(CellGeometry, GeographicCellsShrinkNorthwardAndSetTheLengthsAndShares) {
  const float d = 1.0f / 60.0f;
  GeometryRun g("LATLONG", 3, 4, d, d, 45.0f);
  cell_geometry(g.run);
  const Store& st = g.run.st;
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(st.grids.cellarea(i, j), st.grids.cellarea(i, 1));
      EXPECT_EQ(st.network.ChnlLength(i, j), std::sqrt(st.grids.cellarea(i, 1)));
      EXPECT_EQ(st.grids.frac_2d(i, j), 0.5f * st.grids.cellarea(i, 1));
    }
    if (i > 1) {
      EXPECT_LT(st.grids.cellarea(i, 1),
                st.grids.cellarea(i - 1, 1));  // northern cells are smaller
    }
  }
  EXPECT_EQ(st.geometry.al, std::sqrt(st.grids.cellarea(2, 1)));  // the middle cell
  EXPECT_EQ(st.geometry.echo_step, 1);
  // the cell sizes at the middle row's northern edge, 45 degrees and 2 minutes: a
  // minute of longitude there is about 1.3139 km, of latitude 1.8522 km
  EXPECT_NEAR(st.geometry.cell_dx_km, 78.8135 / 60.0, 2e-4);
  EXPECT_NEAR(st.geometry.cell_dy_km, 111.1330 / 60.0, 2e-4);
}

TEST(CellGeometry, GeographicGridsOfOneRowOrColumnOrNoCellsAtAll) {
  const float d = 0.5f;
  {
    GeometryRun g("LATLONG", 3, 1, d, d, 10.0f);  // one row: no row ycount / 2
    cell_geometry(g.run);
    EXPECT_EQ(g.run.st.geometry.al, std::sqrt(g.run.st.grids.cellarea(1, 1)));
  }
  {
    GeometryRun g("LATLONG", 1, 4, d, d, 10.0f);  // one column
    cell_geometry(g.run);
    EXPECT_EQ(g.run.st.geometry.al, std::sqrt(g.run.st.grids.cellarea(2, 1)));
  }
  {
    GeometryRun g("UTM83", 0, 0, d, d, 10.0f);
    EXPECT_NO_THROW(cell_geometry(g.run));
    EXPECT_GT(g.run.st.geometry.al, 0.0f);
  }
}

// Sizes and shares that each pass the header and the block reads may still give a
// cell area or a basin area beyond the range of a REAL, or a cell area of 0: every
// share and ratio would then be infinite or not a number. The run stops naming what
// to fix, before anything is ranked or written.
TEST(CellGeometry, AnAreaBeyondTheRangeOfARealOrOfZeroStops) {
  struct Case {
    const char* coordsys;
    float delta;
    float share;  // at row 2, column 3
    std::string where;
  };
  const std::string fix_sizes = ": check :xDelta, :yDelta in basin.map";
  for (const Case& c : {
           Case{"UTM", 1000.0f, 3.4e36f,
                "the basin area of the cell in grid row 2 (1 = southern row), column 3 is beyond "
                "the range of "
                "a REAL: its basin fraction in basin.map is too large"},
           Case{"LATLONG", 0.01f, 3.4e36f,
                "the basin area of the cell in grid row 2 (1 = southern row), column 3 is beyond "
                "the range of "
                "a REAL: its basin fraction in basin.map is too large"},
           Case{"UTM", 1.0e20f, 0.5f, "the cell area is beyond the range of a REAL" + fix_sizes},
           Case{"CARTESIAN", 1.0e-30f, 0.5f, "the cell area is 0" + fix_sizes},
           Case{"LATLONG", 1.0e30f, 0.5f,
                "the cell area of grid row 1 (1 = southern row) is beyond the range of a REAL: "
                "check :xDelta, "
                ":yDelta and :yOrigin in basin.map"},
           // rows of 15 degrees from 45 north: the northern edge of row 3 is the pole, where
           // the series of the degree lengths gives a width below 0
           Case{"LATLONG", 15.0f, 0.5f,
                "the cell area of grid row 3 (1 = southern row) is below 0: check :xDelta, "
                ":yDelta and :yOrigin in basin.map"},
       }) {
    SCOPED_TRACE(c.where);
    GeometryRun g(c.coordsys, 4, 3, c.delta, c.delta, 45.0f);
    g.run.ans.mapfile = "basin.map";
    g.run.st.grids.frac_2d(2, 3) = c.share;
    test::expect_abort_naming([&] { cell_geometry(g.run); }, g.con, c.where);
  }
}

TEST(CellGeometry, TheMinimumSlopeIsClamped) {
  struct Case {
    float given, kept;
  };
  for (Case c : {Case{0.0f, 1.0e-7f}, Case{-1.0f, 1.0e-7f}, Case{5.0f, 1.0f}, Case{1.0f, 1.0f},
                 Case{0.0001f, 0.0001f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0e-7f}}) {
    GeometryRun g("UTM", 1, 1, 1.0f, 1.0f);
    g.run.ans.min_allowed_slope = c.given;
    cell_geometry(g.run);
    EXPECT_EQ(g.run.ans.min_allowed_slope, c.kept) << c.given;
  }
}

// ---------------------------------------------------------------- non-contributing areas

TEST(NcaAreas, TheReducedAreaOfEachCell) {
  struct Case {
    float fraction, nca, frac, expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Case c :
       {Case{0.5f, 1.0f, 1.0e6f, 0.5e6f},  // half of an all non-contributing cell
        Case{1.0f, 0.25f, 1.0e6f, 0.75e6f}, Case{0.5f, 1.0f, 0.0f, 1.0f},  // never below 1 m²
        Case{1.0f, 1.0f, 1.0e6f, 1.0f}, Case{0.0f, 1.0f, 2.0e6f, 2.0e6f},  // 0 % takes nothing off
        Case{0.5f, nan, 1.0e6f, 1.0f}}) {  // a not-a-number product gives 1
    Store st;
    st.geometry.ycount = st.geometry.xcount = 1;
    test::Console con;
    create_basin_grids(con.io, st);
    st.grids.nca.create(1, 1);
    st.grids.nca(1, 1) = c.nca;
    st.grids.frac_2d(1, 1) = c.frac;
    st.grids.nca_fraction = c.fraction;
    compute_ncaarea(st.grids);
    EXPECT_EQ(st.grids.ncaarea(1, 1), c.expected) << c.fraction << " " << c.nca << " " << c.frac;
  }
}

// A 2 x 2 basin of 1000 m cells with 500 m pixels of nca.r2s, four to a cell, rows
// from the south: cell (1, 1) all non-contributing, cells (1, 2) and (2, 1) all
// contributing, cell (2, 2) one pixel in four non-contributing.
const char* kNcaFile =
    "########################################\n:FileType r2s  ASCII  EnSim 1.0\n#\n#\n#\n"
    ":Application EnSimHydrologic\n:Version 2.1.23\n:WrittenBy nk\n"
    ":CreationDate 2026-01-05  10:12\n#\n#\n#\n"
    ":Projection UTM\n:Ellipsoid WGS84\n:Zone 17\n#\n"
    ":xOrigin -500\n:yOrigin -500\n#\n:xCount 4\n:yCount 4\n:xDelta 500\n:yDelta 500\n#\n"
    ":EndHeader\n0 0 1 1\n0 0 1 1\n1 1 0 1\n1 1 1 1\n";

TEST(NcaAreas, TheNcaAnswerResamplesNcaR2sAndReducesTheCellAreas) {
  struct Case {
    float fraction;
    bool file;
    std::vector<float> expected;  // (1, 1), (1, 2), (2, 1), (2, 2); empty: nothing taken off
  };
  for (const Case& c : {Case{0.5f, true, {0.5e6f, 1.0e6f, 1.0e6f, 0.875e6f}},
                        Case{1.0f, true, {1.0f, 1.0e6f, 1.0e6f, 0.75e6f}},
                        Case{0.0f, true, {1.0e6f, 1.0e6f, 1.0e6f, 1.0e6f}},  // option 1 at 0 %
                        Case{0.5f, false, {}}}) {
    SCOPED_TRACE(c.fraction);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    if (c.file) test::write_file(dir / "nca.r2s", kNcaFile);
    GeometryRun g("UTM", 2, 2, 1000.0f, 1000.0f, 0.0f, 1.0f);
    create_fln(g.run.st);
    g.run.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
    cell_geometry(g.run);
    g.run.ans.adjust_frac = YesNoAnswer('y');
    g.run.st.grids.nca_fraction = c.fraction;
    g.run.st.grids.nca_subtract = true;
    prepare_nca_areas(g.run);
    const Store& st = g.run.st;
    EXPECT_EQ(st.grids.nca_subtract, c.file);
    const std::vector<float> got = {st.grids.ncaarea(1, 1), st.grids.ncaarea(1, 2),
                                    st.grids.ncaarea(2, 1), st.grids.ncaarea(2, 2)};
    EXPECT_EQ(got, c.expected.empty() ? std::vector<float>(4, 0.0f) : c.expected);
  }
}

TEST(NcaAreas, TheNcaAnswerWithoutNcaR2sWarnsThatNothingIsSubtracted) {
  // the answers may come from wpp_responses.txt, whose replay says nothing of the file
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  wpp::Run run(con.io);
  create_fln(run.st);
  con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
  run.ans.adjust_frac = YesNoAnswer('y');
  run.st.grids.nca_fraction = 0.5f;
  run.st.grids.nca_subtract = true;
  prepare_nca_areas(run);
  EXPECT_FALSE(run.st.grids.nca_subtract);
  const std::vector<std::string> warning = {
      " WARNING: non-contributing areas were asked for (adjust_frac = y)",
      " but there is no nca.r2s file in the working directory:",
      " nothing is subtracted from the cell areas for nca", ""};
  EXPECT_EQ(test::lines_from(con.lines(), warning[0]), warning);
  con.io.flush();
  EXPECT_EQ(test::read_records(test::written(dir / "wpp_info.txt")), warning);
}

TEST(NcaAreas, WithoutTheNcaAnswerNothingIsTakenOff) {
  test::Console con;
  wpp::Run run(con.io);
  run.ans.adjust_frac = YesNoAnswer('n');
  run.st.grids.nca_subtract = true;
  prepare_nca_areas(run);
  EXPECT_FALSE(run.st.grids.nca_subtract);
  EXPECT_EQ(con.lines(),
            (std::vector<std::string>{"", " frac will NOT be adjusted for nca",
                                      " but the class areas may be depending on your answer", ""}));
}

}  // namespace
}  // namespace wpp
