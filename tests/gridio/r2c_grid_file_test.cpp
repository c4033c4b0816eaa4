/*
 * Writes small grids through R2cGridFile and compares the records on disk, the closing lines in
 * the logs and the stops on bad input with what is expected. SideGrid holds what one file needs: a
 * test adjusts its header, window or values, open() writes the header, and layer() writes the rows
 * until the last layer closes the file. Each case works in its own temporary folder, entered
 * before the file is opened, because the file names are relative. Logs are read only after
 * close_all(), while a grid whose last layer is written can be read at once.
 */
#include "gridio/r2c_grid_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "gridio/read_r2s.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::read_records;

constexpr int kUnit = 99;
// the side grids' layout: one blank and F8.2 per value, the whole row in one record
constexpr RowLayout kRow = rows::one_record(rows::x_F(8, 2));

// A grid and the grid-header record as the builder leaves them before a side grid.
struct SideGrid {
  // The window is 1-based and inclusive at both ends, so {1, rows, 1, cols} covers the whole grid,
  // and an extent of 0 gives an empty range such as 1 to 0.
  SideGrid(int rows, int cols, std::string_view file_name = "grid.r2c")
      : name(file_name), window{1, rows, 1, cols} {
    values.create(rows, cols);
    hdr.Projection = "UTM";
    hdr.Ellipsoid = "GRS80";
    hdr.Zone = 17;
    hdr.xOrigin = 500000.0f;
    hdr.yOrigin = 4800000.0f;
    hdr.xDelta = 1000.0f;
    hdr.yDelta = 1000.0f;
    // xCount counts columns and yCount rows; layer() stops when the window's size differs from
    // them.
    hdr.xCount = cols;
    hdr.yCount = rows;
    hdr.Name = "Mean elevation";
    hdr.WrittenBy = "rillmark/wpp";
    hdr.SourceFile = "dem.r2s";
    hdr.AttributeUnits = "masl";
  }
  // Opens the file and writes its header.
  void open(R2cLayers layers) { file.emplace(con.io, kUnit, name, hdr, layers, debug); }
  // open() must come first: file is empty until then, and dereferencing an empty optional is
  // undefined.
  void layer(int n) { file->layer(n, window, kRow, values); }
  // A side grid: a file of one class, which its only layer closes.
  void write_side_grid() {
    open(R2cLayers::classes(1));
    layer(1);
  }
  test::Console con{"\n\n"};
  std::string name;
  Window window;
  Grid<float> values;
  GridHeader hdr;
  bool debug = false;
  // Built by open() and not with the fixture, so that a test can still change hdr before the
  // header is written. As the last member it is destroyed first, while the console and the header
  // record it works on still exist.
  std::optional<R2cGridFile> file;
};

// Returns the records up to and including :endHeader, or all of them if that line is missing.
// Tests take the body as whatever follows header.size() records, so a file without the line shows
// an empty body.
std::vector<std::string> header_of(const std::vector<std::string>& recs) {
  auto end = std::find_if(recs.begin(), recs.end(),
                          [](const std::string& r) { return r.starts_with(":endHeader"); });
  return {recs.begin(), end == recs.end() ? end : end + 1};
}

// Matches by prefix, so a bare label such as ":Zone" finds the line whatever value follows; this
// is what makes the checks for absent lines strict.
bool has_line(const std::vector<std::string>& recs, std::string_view prefix) {
  return std::any_of(recs.begin(), recs.end(),
                     [&](const std::string& r) { return r.starts_with(prefix); });
}

TEST(R2cGridFile, SideGridMatchesTheExpectedFileLineByLine) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  SideGrid g(3, 2, "elv_means.r2c");
  g.values(1, 1) = 12.5f;
  g.values(1, 2) = -3.25f;
  g.values(2, 1) = 0.0f;
  // Two decimals force a rounding here: 1234.567 is written as 1234.57.
  g.values(2, 2) = 1234.567f;
  g.values(3, 1) = -999.0f;
  g.values(3, 2) = 100000.0f;  // too wide for F8.2
  g.write_side_grid();

  const std::string written = test::mask_dates(test::read_file(dir / "elv_means.r2c"));
  const std::string expected =
      test::read_file(test::source_dir() / "tests/gridio/data/side_grid_utm.r2c");
  // every record ends with CR LF; compare line by line for a readable failure
  auto split = [](const std::string& s) {
    // Cuts at each CR LF. Text after the last one is kept as a final piece, since substr with a
    // count near npos takes the rest: "a", CR LF, "b" gives two pieces. A text that ends in CR LF
    // gives no empty piece at the end.
    std::vector<std::string> out;
    for (std::size_t b = 0; b < s.size();) {
      std::size_t e = s.find("\r\n", b);
      out.push_back(s.substr(b, e - b));
      b = e == std::string::npos ? s.size() : e + 2;
    }
    return out;
  };
  // The split comparison cannot tell whether the last record has its CR LF, as both forms give the
  // same pieces; the comparison of the whole text below settles that.
  EXPECT_EQ(split(written), split(expected));
  EXPECT_EQ(written, expected);
  // the clock's date, not the mask, went into the file
  EXPECT_TRUE(
      has_line(read_records(dir / "elv_means.r2c"), ":CreationDate       2026-12-17  19:49"));
}

TEST(R2cGridFile, ClosingRecordsGoToTheInfoFileAndTheSideLog) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  SideGrid g(1, 1, "elv_max.r2c");
  // The info unit has to be open before the grid is closed, since the closing record is written to
  // it at that moment.
  g.con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
  g.write_side_grid();
  g.con.io.close_all();

  // In the side log a blank, the 72 characters of the name and "fr #" fill 77 columns. The next
  // number is 12 wide and would reach 89, past the limit of 80, so both numbers move to a third
  // record.
  const std::string name72 = padded("elv_max.r2c", 72);
  EXPECT_EQ(read_records(dir / "wpp_info.txt"),
            (std::vector<std::string>{" Closed unit           99  Filename=  " + name72 +
                                      "fr #           1           1"}));
  // the side log wraps at 80 columns: the long name goes on a record of its own
  EXPECT_EQ(read_records(dir / "wpp_side_log.txt"),
            (std::vector<std::string>{" Info: Closed unit           99  Filename= ",
                                      " " + name72 + "fr #", "            1           1"}));
}

TEST(R2cGridFile, HeaderLinesFollowTheRecord) {
  struct Case {
    const char* what;
    // A plain function pointer suffices because none of the lambdas captures anything; each
    // changes the fixture before the file is opened.
    void (*set)(SideGrid&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The projection is compared with regard to case: LatLong gets an ellipsoid line and LATLONG
  // does not. Conversion, weight and heat deficit start from the fixture's defaults, so each case
  // changes only what it tests.
  const Case cases[] = {
      {"UTM: ellipsoid and zone",
       [](SideGrid&) {},
       {":Ellipsoid          GRS80", ":Zone                             17"},
       {}},
      {"UTM83 counts as UTM",
       [](SideGrid& g) { g.hdr.Projection = "UTM83"; },
       {":Ellipsoid", ":Zone"},
       {}},
      {"LatLong: ellipsoid only",
       [](SideGrid& g) { g.hdr.Projection = "LatLong"; },
       {":Ellipsoid          GRS80"},
       {":Zone"}},
      {"LATLONG: neither",
       [](SideGrid& g) { g.hdr.Projection = "LATLONG"; },
       {},
       {":Ellipsoid", ":Zone"}},
      {"CARTESIAN: neither",
       [](SideGrid& g) { g.hdr.Projection = "CARTESIAN"; },
       {},
       {":Ellipsoid", ":Zone"}},
      {"no unit conversion at 0", [](SideGrid&) {}, {}, {":UnitConversion"}},
      {"a negative unit conversion is written",
       [](SideGrid& g) { g.hdr.UnitConversion = -1.5f; },
       {":UnitConversion            -1.500000"},
       {}},
      {"snow water equivalent carries the heat deficit",
       [](SideGrid& g) {
         // The heat deficit line hangs on this exact name; the next case shows that the shorter
         // "Snow Water" does not bring it.
         g.hdr.Name = "Snow Water Equivalent";
         g.hdr.InitHeatDeficit = 2.25f;
       },
       {":InitHeatDeficit" + std::string(12, ' ') + "2.250000"},
       {}},
      {"another name has no heat deficit",
       [](SideGrid& g) { g.hdr.Name = "Snow Water"; },
       {},
       {":InitHeatDeficit"}},
      {"weight",
       [](SideGrid& g) { g.hdr.Weight = -3; },
       {":Weight used                      -3"},
       {}},
      {"source file of 30 characters stands right-aligned under A40",
       [](SideGrid& g) { g.hdr.SourceFile = "abcdefghijklmnopqrstuvwxyz0123"; },
       {":SourceFile" + std::string(29, ' ') + "abcdefghijklmnopqrstuvwxyz0123"},
       {}},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the grid.r2c of one case from being read as the result of
    // the next.
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    SideGrid g(1, 1);
    c.set(g);
    g.write_side_grid();
    const auto header = header_of(read_records(dir / "grid.r2c"));
    for (const auto& p : c.present) EXPECT_TRUE(has_line(header, p)) << c.what << ": " << p;
    for (const auto& a : c.absent) EXPECT_FALSE(has_line(header, a)) << c.what << ": " << a;
  }
}

TEST(R2cGridFile, AttributeBlockRepeatsTheCountAndIsUsedOnce) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  SideGrid g(1, 1);
  // A count of 2 writes the name and units pair twice, and both copies carry the number 2, not 1
  // and 2.
  g.hdr.nattributes = 2;
  g.hdr.AttributeName = "Elevation";
  g.open(R2cLayers::classes(1));
  // Writing the header resets the count in the caller's own record, so the fixture's hdr changes
  // on open().
  EXPECT_EQ(g.hdr.nattributes, 0);
  g.layer(1);
  const auto header = header_of(read_records(dir / "grid.r2c"));
  const std::string name_line = ":AttributeName          2     " + padded("Elevation", 40);
  const std::string units_line = ":AttributeUnits         2     " + padded("masl", 40);
  EXPECT_EQ(std::count(header.begin(), header.end(), name_line), 2);
  EXPECT_EQ(std::count(header.begin(), header.end(), units_line), 2);
  auto first = std::find(header.begin(), header.end(), name_line);
  ASSERT_NE(first, header.end());
  // The pairs alternate: name, units, name, units. Counting alone would also accept both names
  // followed by both units.
  EXPECT_EQ(*(first + 1), units_line);
  EXPECT_EQ(*(first + 2), name_line);

  // the next header call has no block: the count was used up
  SideGrid h(1, 1, "second.r2c");
  h.hdr.nattributes = 0;
  h.write_side_grid();
  EXPECT_FALSE(has_line(header_of(read_records(dir / "second.r2c")), ":AttributeUnits"));
}

// The comment lines are part of the header whatever the debug level; only the
// console echo and the open's side-log lines depend on it.
TEST(R2cGridFile, HeaderCommentsAndDebugLines) {
  for (const bool debug : {true, false}) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    SideGrid g(1, 1);
    // The comment arrays must be created before they are indexed. They are used from 1, and
    // hdrvalues[1] is left unset here, which the expected 0.0000000 on the first comment relies
    // on.
    create_hdrcomments(g.hdr);
    g.hdr.nhdrcomments = 2;
    g.hdr.hdrcomments[1] = "# first comment";
    g.hdr.hdrcomments[2] = "# second";
    g.hdr.hdrvalues[2] = 1.5f;
    g.debug = debug;
    g.write_side_grid();
    g.con.io.close_all();

    const auto header = header_of(read_records(dir / "grid.r2c"));
    // The header ends with five records: a blank comment, the two comments with their values,
    // another blank comment and :endHeader.
    const std::vector<std::string> tail(header.end() - 5, header.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        padded("#", 40),
                        padded("# first comment", 40) + "       0.0000000",
                        padded("# second", 40) + "       1.5000000",
                        padded("#", 40),
                        padded(":endHeader", 40),
                    }))
        << debug;
    const auto side = read_records(dir / "wpp_side_log.txt");
    if (!debug) {
      // Without debug the console stays silent and the side log begins with the closing line, so
      // no line about the open comes before it.
      EXPECT_EQ(g.con.out.str(), "");
      ASSERT_FALSE(side.empty());
      EXPECT_TRUE(side[0].starts_with(" Info: Closed unit")) << side[0];
      continue;
    }
    const auto console = g.con.lines();
    EXPECT_EQ(console.front(), "");
    EXPECT_NE(
        std::find(console.begin(), console.end(), padded("# second", 40) + "       1.5000000"),
        console.end());
    ASSERT_GE(side.size(), 2u);
    EXPECT_EQ(side[0], " Info: In write_r2c opened unit=          99");
    EXPECT_EQ(side[1], " Info: filename=" + padded("grid.r2c", 50));
  }
}

TEST(R2cGridFile, FramesEachHaveAFrameLineAndAnEndFrame) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  SideGrid g(2, 1);
  g.hdr.frame_year = 2026;
  g.hdr.frame_month = 3;
  g.hdr.frame_day = 7;
  g.hdr.frame_hour = 5;
  g.con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
  g.open(R2cLayers::frames(3));
  // The copy is taken after open(), because writing the header may itself change the record; only
  // the layer calls are under test here.
  const GridHeader before = g.hdr;
  for (int f = 1; f <= 3; ++f) {
    g.values(1, 1) = static_cast<float>(f);
    // The second row holds ten times the first, so swapped rows or a frame written with stale
    // values would show in the body.
    g.values(2, 1) = static_cast<float>(10 * f);
    g.layer(f);
    // The unit and the file object must agree after each frame: open after frames 1 and 2, closed
    // by frame 3.
    EXPECT_EQ(g.con.io.is_open(kUnit), f < 3) << "frame " << f;
    EXPECT_EQ(g.file->is_open(), f < 3) << "frame " << f;
  }
  // data calls leave the record alone
  EXPECT_EQ(g.hdr.Projection, before.Projection);
  EXPECT_EQ(g.hdr.xCount, before.xCount);
  g.con.io.close_all();

  const auto recs = read_records(dir / "grid.r2c");
  const auto header = header_of(recs);
  EXPECT_FALSE(has_line(header, ":SampleTime"));  // more than one frame
  EXPECT_FALSE(has_line(header, ":AttributeName"));
  const std::vector<std::string> body(recs.begin() + static_cast<long>(header.size()), recs.end());
  EXPECT_EQ(body, (std::vector<std::string>{
                      ":Frame         1         1   \"2026/03/07 05:00:00.000\"",
                      "     1.00",
                      "    10.00",
                      ":EndFrame",
                      ":Frame         2         2   \"2026/03/07 05:00:00.000\"",
                      "     2.00",
                      "    20.00",
                      ":EndFrame",
                      ":Frame         3         3   \"2026/03/07 05:00:00.000\"",
                      "     3.00",
                      "    30.00",
                      ":EndFrame",
                  }));
  const auto info = read_records(dir / "wpp_info.txt");
  // Three frames leave a single closing record, written when the last one closes the file.
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(info[0].ends_with("fr #           3           3"));
}

TEST(R2cGridFile, ClassesAndSingleFramesEachHaveTheirRecords) {
  struct Case {
    const char* what;
    R2cLayers layers;
    std::vector<int> calls;  // the layers written after the header
    std::vector<std::string> body;
    std::string closing;  // end of the info record
  };
  // Classes write bare rows, while even a single frame adds :EndFrame. The closing record ends
  // with the number of the last layer and the declared count, hence 1 and 0 for the file of no
  // classes.
  const Case cases[] = {
      {"three classes: rows only, closed by the third",
       R2cLayers::classes(3),
       {1, 2, 3},
       {"     7.00", "     7.00", "     7.00"},
       "fr #           3           3"},
      {"a single frame ends with :EndFrame and no frame line",
       R2cLayers::frames(1),
       {1},
       {"     7.00", ":EndFrame"},
       "fr #           1           1"},
      {"a file of no classes is closed by its first layer, which the closing record counts",
       R2cLayers::classes(0),
       {1},
       {"     7.00"},
       "fr #           1           0"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    SideGrid g(1, 1);
    g.values(1, 1) = 7.0f;
    g.con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
    g.open(c.layers);
    for (std::size_t k = 0; k < c.calls.size(); ++k) {
      g.layer(c.calls[k]);
      // The file may close only on the last call: with three calls it is open after k = 0 and 1
      // and closed after k = 2.
      EXPECT_EQ(g.con.io.is_open(kUnit), k + 1 < c.calls.size()) << c.what << " call " << k;
    }
    g.con.io.close_all();
    const auto recs = read_records(dir / "grid.r2c");
    const auto header = header_of(recs);
    const std::vector<std::string> body(recs.begin() + static_cast<long>(header.size()),
                                        recs.end());
    EXPECT_EQ(body, c.body) << c.what;
    const auto info = read_records(dir / "wpp_info.txt");
    ASSERT_EQ(info.size(), 1u) << c.what;
    EXPECT_TRUE(info[0].ends_with(c.closing)) << c.what << ": " << info[0];
  }
}

TEST(R2cGridFile, EmptyExtentsWriteNoRowsOrEmptyRows) {
  struct Case {
    int rows, cols;
    std::vector<std::string> body;
  };
  // No rows means no records at all, while two rows of no columns still give two empty records,
  // one for each row.
  for (const Case& c : {Case{0, 3, {}}, Case{2, 0, {"", ""}}}) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    SideGrid g(c.rows, c.cols);
    g.write_side_grid();
    const auto recs = read_records(dir / "grid.r2c");
    const auto header = header_of(recs);
    EXPECT_EQ(std::vector<std::string>(recs.begin() + static_cast<long>(header.size()), recs.end()),
              c.body)
        << c.rows << " x " << c.cols;
  }
}

TEST(R2cGridFile, OpenFailureExplainsAndStops) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  // The folder does not exist and opening a file does not create it, so the open fails on its own
  // without any faked error.
  SideGrid g(1, 1, "missing_folder/grid.r2c");
  try {
    g.write_side_grid();
    // FAIL returns from the test and does not throw, so it cannot be taken for the expected Stop.
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(), "in write_r2c @ L83");
    EXPECT_EQ(s.status, kExitStop);
  }
  g.con.io.close_all();
  const std::string name40 = padded("missing_folder/grid.r2c", 40);
  const auto console = g.con.lines();
  ASSERT_EQ(console.size(), 9u);
  EXPECT_EQ(console[0], "");
  EXPECT_EQ(console[1], " Unable to open file " + name40);
  EXPECT_EQ(console[2], " On unit           99");
  // Only the label is checked, because the error number after it can differ between systems.
  EXPECT_TRUE(console[3].starts_with(" ios = ")) << console[3];
  EXPECT_EQ(console[8], " wind and temp. difference files");
  const auto side = read_records(dir / "wpp_side_log.txt");
  // The side log has no leading empty line, so its first message stands at index 0 where the
  // console has it at 1; its ninth record is the abort line.
  ASSERT_EQ(side.size(), 9u);
  EXPECT_EQ(side[0], " Error: Unable to open file " + name40);
  EXPECT_EQ(side[1], " Error: On unit           99");
  EXPECT_EQ(side[6], " Error: or New event files req`d for the new");
  EXPECT_EQ(side[8], " Error: Program aborted in write_r2c @ L83");
}

TEST(R2cGridFile, AWindowThatDisagreesWithTheHeaderOrTheGridStops) {
  struct Case {
    const char* what;
    void (*set)(SideGrid&);
  };
  // The first two cases leave the window alone and change the header. The other three keep a
  // window of 2 by 2, which agrees with the header, so only the check against the grid's own
  // bounds can stop them.
  const Case cases[] = {
      {"more rows than the header says", [](SideGrid& g) { g.hdr.yCount = 1; }},
      {"fewer columns than the header says", [](SideGrid& g) { g.hdr.xCount = 3; }},
      {"a window past the grid's last row",
       [](SideGrid& g) {
         g.window = {2, 3, 1, 2};
       }},
      {"a window past the grid's last column",
       [](SideGrid& g) {
         g.window = {1, 2, 2, 3};
       }},
      {"a window before the grid's first column",
       [](SideGrid& g) {
         // Columns 0 to 1 are two columns, so the count is right, but indices start at 1.
         g.window = {1, 2, 0, 1};
       }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    SideGrid g(2, 2);
    g.open(R2cLayers::classes(1));
    // The change comes after open(), so the header on disk is the normal one. The altered counts
    // still take effect because layer() looks at the caller's header record and not at a copy
    // taken on opening.
    c.set(g);
    try {
      g.layer(1);
      // ADD_FAILURE does not end the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const Stop& s) {
      EXPECT_TRUE(std::string_view(s.what()).starts_with("Program aborted writing grid.r2c: "))
          << c.what << ": " << s.what();
    }
    // nothing of the layer was written
    g.con.io.close_all();
    // A header end as the last record proves that the window is checked before the first row goes
    // out, not row by row.
    const auto recs = read_records(dir / "grid.r2c");
    EXPECT_EQ(recs.back(), padded(":endHeader", 40)) << c.what;
  }
}

TEST(R2cGridFile, AWrittenGridReadsBackThroughTheR2sReader) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  SideGrid g(3, 4);
  // Each cell gets its own value, from 101.25 to 304.25, so swapped rows and columns would show. A
  // fraction of 0.25 is exact both in binary and in two decimals, which allows the comparison
  // below to be exact.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) g.values(i, j) = static_cast<float>(100 * i + j) + 0.25f;
  g.write_side_grid();

  // The reader gets its own console and an empty header and grid, so everything checked below must
  // have come from the file.
  test::Console con;
  Grid<float> inarray;
  GridHeader hdr;
  read_r2s(con.io, inarray, hdr, kUnit, "grid.r2c");
  EXPECT_EQ(hdr.Projection, "UTM");
  EXPECT_EQ(hdr.Zone, 17);
  EXPECT_EQ(hdr.xOrigin, 500000.0f);
  EXPECT_EQ(hdr.xCount, 4);
  EXPECT_EQ(hdr.yCount, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(inarray(i, j), g.values(i, j)) << i << "," << j;
}

}  // namespace
}  // namespace wpp
