/*
 * Drives read_nca_grid end to end through real files. A test sets the basin geometry in a Store,
 * writes an nca.r2s text into a temporary working directory, runs the reader, and then compares
 * the nca grid, the console lines, the written files or the failure text. NcaFile and pixel_file
 * build the input, and the ReadNcaGrid fixture holds the directory, console and Store that the
 * steps share. Geometry and input file must both be in place before run(). Tests that loop over
 * cases reuse the fixture, so what one case leaves behind is still there for the next unless the
 * loop resets it.
 */
#include "builder/nca_areas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "common/store.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using Rows = std::vector<std::vector<int>>;     // pixel rows, south first
using Cells = std::vector<std::vector<float>>;  // basin rows, south first

const char* kUtm = ":Projection         UTM\n:Ellipsoid          WGS84\n:Zone               17\n";

// An nca.r2s file as the EnSim writer lays it out.
struct NcaFile {
  std::string projection = kUtm;  // the projection record and its datum and zone records
  float xorigin = 0, yorigin = 0;
  // Counts are kept apart from data, so a test can make the header promise more or fewer pixels
  // than the records hold.
  int xcount = 0, ycount = 0;
  float xdelta = 1, ydelta = 1;
  std::string end_line = ":EndHeader";
  std::string data;  // the records after the end line

  std::string text() const {
    std::ostringstream s;
    s << "########################################\n"
         ":FileType r2s  ASCII  EnSim 1.0\n"
         "#\n"
         "# DataType               2D Rect Cell\n"
         "#\n"
         ":Application             EnSimHydrologic\n"
         ":Version                 2.1.23\n"
         ":WrittenBy          nk\n"
         ":CreationDate       2026-01-05  10:12\n"
         "#\n"
         "#---------------------------------------\n"
         "#\n"
      << projection << "#\n"
      << ":xOrigin            " << xorigin << "\n"
      << ":yOrigin            " << yorigin << "\n"
      << "#\n"
      << ":xCount             " << xcount << "\n"
      << ":yCount             " << ycount << "\n"
      << ":xDelta             " << xdelta << "\n"
      << ":yDelta             " << ydelta << "\n"
      << "#\n"
      << end_line << "\n"
      << data;
    return s.str();
  }
};

// Writes one record per row, each value preceded by a blank, so {0, 1} becomes " 0 1".
std::string rows_text(const Rows& rows) {
  std::string s;
  for (const auto& row : rows) {
    for (int v : row) s += " " + std::to_string(v);
    s += "\n";
  }
  return s;
}

// Uses one origin spacing for both directions and takes xcount from the first row, so the rows
// must be equally long. Empty rows give counts of 0 and no data, a blank form that callers fill in
// themselves.
NcaFile pixel_file(float xorigin, float yorigin, float delta, const Rows& rows) {
  NcaFile f;
  f.xorigin = xorigin;
  f.yorigin = yorigin;
  f.xdelta = f.ydelta = delta;
  f.ycount = static_cast<int>(rows.size());
  f.xcount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  f.data = rows_text(rows);
  return f;
}

class ReadNcaGrid : public ::testing::Test {
 protected:
  // cwd_ needs the path of dir_, so dir_ has to stay declared before it. Destruction runs in
  // reverse, which ends the working-directory scope before the temporary directory object goes.
  ReadNcaGrid() : cwd_(dir_.path()) { create_fln(st); }

  // Changes the geometry alone. An nca grid left in st by an earlier run stays until the reader
  // replaces it.
  void basin(int xcount, int ycount, float xorigin, float yorigin, float delta) {
    st.geometry.xcount = xcount;
    st.geometry.ycount = ycount;
    st.geometry.xorigin = xorigin;
    st.geometry.yorigin = yorigin;
    st.geometry.xdelta = st.geometry.ydelta = delta;
  }
  void write_nca(const std::string& text) { test::write_file(dir_ / "nca.r2s", text); }
  // An exception from read_nca_grid skips the flush and goes straight to the caller.
  void run() {
    read_nca_grid(con.io, st);
    con.io.flush();
  }
  // The stop text of a run that must stop.
  std::string stop_text() {
    // The status check is non-fatal, so the text is returned for comparison even when the status
    // is wrong. An exception of an unrelated type passes through and fails the test. A run that
    // finishes records a failure and yields an empty text.
    try {
      run();
    } catch (const Stop& s) {
      EXPECT_EQ(s.status, kExitStop);
      return s.what();
    }
    ADD_FAILURE() << "the run did not stop";
    return {};
  }
  // The grid counts from 1 and the vectors from 0, hence the i - 1 and j - 1; row 1 is the
  // southern one. Sizes are asserted before indexing so that a wrong shape cannot read past
  // expected. A failed assertion leaves this helper but not the test that called it. An empty
  // expected still requires the grid to exist, with 0 rows.
  void expect_nca(const Cells& expected) {
    ASSERT_TRUE(st.grids.nca.exists());
    ASSERT_EQ(st.grids.nca.rows(), static_cast<int>(expected.size()));
    for (int i = 1; i <= st.grids.nca.rows(); ++i) {
      ASSERT_EQ(st.grids.nca.cols(), static_cast<int>(expected[i - 1].size()));
      for (int j = 1; j <= st.grids.nca.cols(); ++j)
        EXPECT_FLOAT_EQ(st.grids.nca(i, j), expected[i - 1][j - 1])
            << "cell (" << i << ", " << j << ")";
    }
  }

  test::TempDir dir_;
  test::ScopedCwd cwd_;
  test::Console con;
  Store st;
};

// The final empty entry is the blank line after the frame. A full run prints these same lines
// first, so the dialogue test starts from a copy.
const std::vector<std::string> kBanner = {
    " ********************************************************",
    " *                                                      *",
    " *           RILLMARK hydrological model suite          *",
    " *                                                      *",
    " *        non_ca - non-contributing areas of WPP        *",
    " *                                                      *",
    " *       first written 2009, last revised 2026          *",
    " *                                                      *",
    " *   resamples nca.r2s onto the basin grid as nca       *",
    " ********************************************************",
    "",
};

TEST_F(ReadNcaGrid, MissingFileClearsTheSubtractionAfterTheBannerAlone) {
  basin(2, 2, 0, 0, 1);
  // Set to true beforehand, so the false checked below can come only from the run.
  st.grids.nca_subtract = true;
  run();
  EXPECT_FALSE(st.grids.nca_subtract);
  EXPECT_EQ(st.files.fln_slot(200), "nca.r2s");
  EXPECT_FALSE(st.grids.nca.exists());
  EXPECT_EQ(con.lines(), kBanner);
  EXPECT_FALSE(test::fs::exists(dir_ / "nca.xyz"));
}

// The whole console dialogue of a run, the info-file heading and nca.xyz.
TEST_F(ReadNcaGrid, ConsoleInfoHeadingAndPointFileOfARun) {
  basin(3, 2, 100, 200, 10);
  st.grids.nca_subtract = true;
  // The info unit has to be open before the run for the heading to land in this file.
  con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, 2048);
  // 3 x 2 pixels of the basin's own size: the north row and the east column fall outside
  write_nca(pixel_file(100, 200, 10, {{0, 1, 4}, {7, 7, 7}}).text());
  run();
  EXPECT_TRUE(st.grids.nca_subtract);  // left as the caller set it

  // The limits in the dialogue follow from origin plus count times delta: 100 + 3 * 10 = 130 to
  // the east and 200 + 2 * 10 = 220 to the north.
  std::vector<std::string> expected = kBanner;
  for (const char* l : {
           "",
           " nca.r2s file found",
           " non-contributing areas will be subtracted from frac for",
           " for each cell",
           " You can not subtract nca from frac if you want to split",
           " land cover classes into contributing & non-contributing",
           "",
           " opened input file:nca.r2s                                 ",
           "",
           " :Projection                   UTM       ",
           " :Ellipsoid                    WGS84     ",
           " :Zone                                   17",
           " #                             ",
           " :xOrigin                         100.0000    ",
           " :yOrigin                         200.0000    ",
           " :xCount                                  3",
           " :yCount                                  2",
           " :xDelta                          10.00000    ",
           " :yDelta                          10.00000    ",
           "  reading the nca file ",
           " Grid extents of non-contributing areas:",
           " xorigin_nca   100.0000    ",
           " eastlimit   130.0000    ",
           " yorigin_nca   200.0000    ",
           " northlimit   220.0000    ",
           "",
           "  counting pixels ",
           "  calculating the nca on each cell ",
           "  writing the nca.xyz file ",
           " nca.xyx written",
           "",
           "  done computing non contributing areas",
       })
    expected.push_back(l);
  EXPECT_EQ(con.lines(), expected);

  // Pixel (1, 1) has its north-east corner at (110, 210), one cell from the origin each way, so it
  // lands in cell (2, 2); its value 0 makes that fraction 1 / 1. Pixel (1, 2) lands in cell (2,
  // 3), but its value 1 does not count. The first row and first column receive no pixel and stay
  // 0.
  expect_nca({{0, 0, 0}, {0, 1, 0}});
  // Closes the units before the info file is read back, so its records are complete on disk.
  con.io.close_all();
  EXPECT_EQ(test::read_records(dir_ / "wpp_info.txt"),
            (std::vector<std::string>{"    class   col  row   total   # in class"}));
  // one record per cell, south row first, at the cell centres
  EXPECT_EQ(test::read_records(dir_ / "nca.xyz"),
            (std::vector<std::string>{
                "    105.0000       205.0000      0.0000000E+00",
                "    115.0000       205.0000      0.0000000E+00",
                "    125.0000       205.0000      0.0000000E+00",
                "    105.0000       215.0000      0.0000000E+00",
                "    115.0000       215.0000       1.000000    ",
                "    125.0000       215.0000      0.0000000E+00",
            }));
}

// The cell index is the corner's distance from the basin origin divided by the cell size,
// truncated, plus 1. The fraction is the counted pixels over all pixels landing in that cell. In
// these cases 0, 3 and 5 count and 1 does not.
TEST_F(ReadNcaGrid, EachPixelCountsInTheCellOfItsNorthEastCorner) {
  struct Case {
    const char* what;
    int xcount, ycount;  // basin, origin (0, 0)
    float delta;
    float pixel_origin, pixel_delta;
    Rows pixels;
    Cells nca;
  };
  // ten pixels per cell side: pixel row or column 10 has its corner on the boundary
  // and belongs to the cell to the north or east; value 0 marks it
  Rows ten(20, std::vector<int>(20, 1));
  // Index 9 is pixel 10, whose corner is at exactly 10. Cell (1, 1) therefore gets 9 x 9 pixels,
  // all 1. Cell (1, 2) gets 9 rows of columns 10 to 19, with 9 zeros in 90. Cell (2, 2) gets 10 x
  // 10 pixels with 10 + 10 - 1 = 19 zeros. Pixel 20 has its corner at 20 and falls outside.
  for (int k = 0; k < 20; ++k) ten[9][k] = ten[k][9] = 0;
  // pixels of 6 around a basin of 10: corners at -10 (outside), -4, 2, 8 (row or
  // column 1) and 14 (row or column 2)
  Rows south_west = {
      {0, 0, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 3},
  };
  // In the south-west case a corner at -4 gives -0.4, which truncates to 0 and so to cell 1;
  // rounding down would put it outside. Cell (1, 1) then holds 3 x 3 pixels with a single 0,
  // giving 1/9, and the lone 3 fills cell (2, 2). In the far case the position is about 1e29, too
  // large for an int, so it has to be ruled out before it is used as an index.
  const std::vector<Case> cases = {
      {"the basin's own cells: pixel (i, j) lands in cell (i + 1, j + 1)",
       3,
       3,
       1,
       0,
       1,
       {{0, 1, 9}, {5, 1, 9}, {0, 0, 0}},
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}},
      {"ten pixels per cell side",
       2,
       2,
       10,
       0,
       1,
       ten,
       {{0.0f, 9.0f / 90.0f}, {9.0f / 90.0f, 19.0f / 100.0f}}},
      {"corners less than a cell south-west of the origin",
       2,
       2,
       10,
       -16,
       6,
       south_west,
       {{1.0f / 9.0f, 0}, {0, 1}}},
      {"a grid far outside the basin", 2, 2, 10, 1.0e30f, 1, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store fresh;
    // A new Store gives each case an empty start. It replaces the one the fixture prepared, so
    // create_fln has to be called again before the run.
    st = std::move(fresh);
    create_fln(st);
    basin(c.xcount, c.ycount, 0, 0, c.delta);
    write_nca(pixel_file(c.pixel_origin, c.pixel_origin, c.pixel_delta, c.pixels).text());
    run();
    expect_nca(c.nca);
  }
}

TEST_F(ReadNcaGrid, PixelRowsAreFreeFormAndEachStartsOnANewRecord) {
  struct Case {
    const char* what;
    std::string data;
    Cells nca;
  };
  // pixel rows {0, 1, 9}, {5, 1, 9}, {0, 0, 0} over the basin's own 3 x 3 cells
  const Cells plain = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}};
  // In the second case row 1 is gathered from two records and the trailing 4 4 is dropped; row 2
  // continues across a blank record to its 9. In the slash case pixel (2, 2) ends up 0, which
  // counts and makes cell (3, 3) equal 1. Had the 1 of the previous row been kept, that cell would
  // be 0.
  const std::vector<Case> cases = {
      {"one record per row", " 0 1 9\n 5 1 9\n 0 0 0\n", plain},
      {"rows spanning records, extra values discarded", " 0\n 1,9 4 4\n 5 1\n\n 9\n 0 0 0\n",
       plain},
      {"a slash leaves the rest of the row 0, not the row before",
       " 0 1 9\n 5 /\n 0 0 0\n",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    basin(3, 3, 0, 0, 1);
    // Starts with no rows, then sets counts and records by hand, because pixel_file can only write
    // one record per row.
    NcaFile f = pixel_file(0, 0, 1, {});
    f.xcount = f.ycount = 3;
    f.data = c.data;
    write_nca(f.text());
    run();
    expect_nca(c.nca);
  }
}

TEST_F(ReadNcaGrid, HeaderEchoFollowsTheProjection) {
  struct Case {
    const char* projection;
    std::vector<std::string> echo;  // the records echoed before the origins
  };
  // LatLong is accepted beside LATLONG and echoed in capitals. The Zone record is echoed only for
  // UTM, and CARTESIAN here has no ellipsoid record either.
  const std::vector<Case> cases = {
      {kUtm,
       {" :Projection                   UTM       ", " :Ellipsoid                    WGS84     ",
        " :Zone                                   17", " #                             "}},
      {":Projection  LATLONG\n:Ellipsoid   NAD83\n",
       {" :Projection                   LATLONG   ", " :Ellipsoid                    NAD83     ",
        " #                             "}},
      {":Projection  LatLong\n:Ellipsoid   NAD83\n",
       {" :Projection                   LATLONG   ", " :Ellipsoid                    NAD83     ",
        " #                             "}},
      {":Projection  CARTESIAN\n",
       {" :Projection                   CARTESIAN ", " #                             "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projection);
    // Empties the captured console. Otherwise the search below would find the opening line of the
    // first case again.
    std::ostringstream().swap(con.out);
    basin(1, 1, 0, 0, 1);
    NcaFile f = pixel_file(0, 0, 1, {{0}});
    f.projection = c.projection;
    write_nca(f.text());
    run();
    const std::vector<std::string> lines = con.lines();
    const auto at = std::find(lines.begin(), lines.end(),
                              " opened input file:nca.r2s                                 ");
    ASSERT_NE(at, lines.end());
    // Skips the opening line and the blank after it, then takes one line more than the expected
    // echo. That extra line must be :xOrigin, which shows that no further projection record was
    // echoed.
    std::vector<std::string> echo(at + 2, at + 2 + static_cast<long>(c.echo.size()) + 1);
    std::vector<std::string> expected = c.echo;
    expected.push_back(" :xOrigin                        0.0000000E+00");
    EXPECT_EQ(echo, expected);
    // The only pixel has its corner at (1, 1), the far edge of the one-cell basin, so it falls
    // outside and the cell stays 0.
    expect_nca({{0}});
  }
}

TEST_F(ReadNcaGrid, UnknownProjectionStops) {
  // Matching is not simply case-insensitive: latlong and Utm stop the run, although LatLong is
  // accepted.
  for (const char* projection : {"POLAR", "latlong", "Utm"}) {
    SCOPED_TRACE(projection);
    std::ostringstream().swap(con.out);
    basin(1, 1, 0, 0, 1);
    NcaFile f = pixel_file(0, 0, 1, {{0}});
    f.projection = std::string(":Projection  ") + projection + "\n:Ellipsoid   NAD83\n";
    write_nca(f.text());
    EXPECT_EQ(stop_text(), "Program aborted in non_ca@ 89");
    const std::vector<std::string> lines = con.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  Valid format (UTM, CARTESIAN, or LATLONG) not found");
    // The name is reported in a field of 10 characters, so POLAR is followed by five blanks.
    EXPECT_EQ(lines.back(), " coordsys found=" + padded(projection, 10));
  }
}

TEST_F(ReadNcaGrid, UnreadableFilesEndTheRunWithADiagnostic) {
  struct Case {
    const char* what;
    NcaFile file;
    const char* diagnostic;
  };
  // With no exact :EndHeader to end the header, the reader runs on through the pixel rows to the
  // end of the file.
  NcaFile lower_case_end = pixel_file(0, 0, 1, {{0, 1}, {1, 1}});
  lower_case_end.end_line = ":endHeader";
  NcaFile truncated = pixel_file(0, 0, 1, {{0, 1}, {1, 1}});
  truncated.ycount = 3;
  NcaFile decimal = pixel_file(0, 0, 1, {});
  decimal.xcount = decimal.ycount = 2;
  decimal.data = " 1 0\n 1 0.5\n";
  NcaFile bad_zone = pixel_file(0, 0, 1, {{1}});
  bad_zone.projection = ":Projection  UTM\n:Ellipsoid  WGS84\n:Zone  17N\n";
  const std::vector<Case> cases = {
      {"the end line is case-sensitive", lower_case_end,
       "wpp: end of file while reading the nca.r2s header (unit 200, file nca.r2s)"},
      {"fewer pixel rows than the header says", truncated,
       "wpp: end of file while reading the nca.r2s pixel rows (unit 200, file nca.r2s)"},
      {"a pixel that is not a whole number", decimal,
       "wpp: value not of its variable's type while reading the nca.r2s pixel rows (unit 200, "
       "file nca.r2s), line 27: 0.5"},
      {"a zone that is not a whole number", bad_zone,
       "wpp: value not of its variable's type while reading the value of :Zone in the nca.r2s "
       "header (unit 200, file nca.r2s): 17N"},
  };
  // Console and Store are shared by the cases, so a failed read must leave unit 200 fit to open
  // the next file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    basin(2, 2, 0, 0, 1);
    write_nca(c.file.text());
    try {
      run();
      ADD_FAILURE() << "the run went on";
    } catch (const IoFailure& e) {
      EXPECT_STREQ(e.what(), c.diagnostic);
    }
  }
}

TEST_F(ReadNcaGrid, OpenAndAllocationFailuresStopWithTheirTexts) {
  // a folder of that name exists but cannot be opened as a file
  test::fs::create_directory(dir_ / "nca.r2s");
  basin(2, 2, 0, 0, 1);
  EXPECT_EQ(stop_text(), "Program aborted in non_da @ 49");
  const std::vector<std::string> lines = con.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            " problems opening file= nca.r2s                                 ");
  EXPECT_EQ(lines.back(), "");

  // The folder has to go before a regular file can take its name.
  test::fs::remove(dir_ / "nca.r2s");
  write_nca(pixel_file(0, 0, 1, {{1}}).text());
  // A million by a million is 10^12 cells, far more than can be allocated. The pixel file itself
  // is valid, so the run gets as far as the allocation.
  basin(1000000, 1000000, 0, 0, 1);
  EXPECT_EQ(stop_text(), "**Allocation failed for nca in non_da @ 57**");
}

TEST_F(ReadNcaGrid, APixelGeometryThatCannotSizeOrPlaceThePixelsStops) {
  // The origin and delta of a case go to both x and y, and the expected text names the x record,
  // so the order in which the reader checks them matters. The upper count limit is one below the
  // largest 32-bit int. NaN needs its own check because every ordered comparison with it is false.
  struct Case {
    int xcount, ycount;
    float delta, origin;
    std::string stop;  // after "Program aborted: "
  };
  for (const Case& c : {
           // The 536 bytes in the third case are the 526 of the header plus 10 for two rows of " 1
           // 1". They change with any edit to NcaFile::text().
           Case{0, 0, 1, 0,
                ":xCount 0 in nca.r2s: the grid needs a whole number of columns from 1 to "
                "2147483646"},
           Case{
               2, -2, 1, 0,
               ":yCount -2 in nca.r2s: the grid needs a whole number of rows from 1 to 2147483646"},
           // a small file whose header promises a grid of gigabytes
           Case{100000, 100000, 1, 0,
                "nca.r2s (536 bytes) cannot hold a grid of 100000 x 100000 cells "
                "(:xCount 100000, :yCount 100000)"},
           Case{2, 2, 0, 0, ":xDelta 0 in nca.r2s: the cell size must be a number above 0"},
           Case{2, 2, -1, 0, ":xDelta -1 in nca.r2s: the cell size must be a number above 0"},
           Case{2, 2, 1, std::numeric_limits<float>::quiet_NaN(),
                ":xOrigin nan in nca.r2s: the value must be a number"},
       }) {
    SCOPED_TRACE(c.stop);
    basin(2, 2, 0, 0, 1);
    NcaFile f = pixel_file(c.origin, c.origin, c.delta, {{1, 1}, {1, 1}});
    f.xcount = c.xcount;
    f.ycount = c.ycount;
    write_nca(f.text());
    EXPECT_EQ(stop_text(), "Program aborted: " + c.stop);
  }
}

// Counts and geometries that give no pixel a cell: nca is 0 everywhere and nothing
// is read or counted out of bounds.
TEST_F(ReadNcaGrid, DegenerateCountsAndDeltasGiveNoCounts) {
  struct Case {
    const char* what;
    int xcount, ycount;  // basin, origin (0, 0)
    float delta;
    float pixel_origin;  // pixels of 1
    int xcount_nca, ycount_nca;
    std::string data;
    Cells nca;
  };
  const Cells zero = {{0, 0}, {0, 0}};
  // The pixels are all 0, a value that counts, so one placed in a cell by mistake would show up as
  // a fraction above 0. For the basins without cells the expected grid exists but has 0 rows, also
  // when the counts are negative.
  const std::vector<Case> cases = {
      // (pixel counts below 1 stop the run: see below)
      // corners at 0 and 1 give a position not a number, and an infinite one
      {"a basin delta of zero", 2, 2, 0, -1, 2, 2, " 0 0\n 0 0\n", zero},
      // corners half a cell south-west of the origin truncate to row and column 0
      {"a basin without cells", 0, 0, 1, -1.5f, 2, 2, " 0 0\n 0 0\n", {}},
      {"a basin of negative counts", -2, -3, 1, -1.5f, 2, 2, " 0 0\n 0 0\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    basin(c.xcount, c.ycount, 0, 0, c.delta);
    // The pixel size stays 1 while the basin's delta varies, so the zero delta reaches the
    // division by cell size and not the header checks.
    NcaFile f = pixel_file(c.pixel_origin, c.pixel_origin, 1, {});
    f.xcount = c.xcount_nca;
    f.ycount = c.ycount_nca;
    f.data = c.data;
    write_nca(f.text());
    run();
    expect_nca(c.nca);
  }
}

}  // namespace
}  // namespace wpp
