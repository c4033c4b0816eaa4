/*
 * Checks read_r2s by feeding it small grid files and comparing the header record, the grid, the
 * console records and the exceptions that come back. Usually r2s_file builds the text and
 * Reader::read writes it to a temporary directory and reads it back by its bare name; two tests
 * call read_r2s directly because they prepare the directory themselves. Text that cannot be read
 * ends in IoFailure, while a file that cannot be opened or is refused for its content ends in
 * Stop. Grid and record live in the Reader, so one read's results are the next one's starting
 * state.
 */
#include "gridio/read_r2s.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// The console test spells this number out in its expected opening record, so a change here has to
// be made there too.
constexpr int kUnit = 99;

// A grid file of `cols` x `rows` whose header holds `lines` before the geometry.
std::string r2s_file(const std::vector<std::string>& lines, const std::string& data = "1 2",
                     int cols = 2, int rows = 1, const std::string& end = ":endHeader") {
  std::vector<std::string> all = {"########################################",
                                  ":FileType r2s  ASCII  EnSim 1.0"};
  // The extra lines come before the geometry, so a geometry keyword among them would be overridden
  // by the one added below, because the later line wins.
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back(":xOrigin 10.5");
  all.push_back(":yOrigin -20");
  // The counts are written as given and not compared with `data`, which lets a case promise more
  // rows than it supplies or use a count such as 0 or -3.
  all.push_back(":xCount " + std::to_string(cols));
  all.push_back(":yCount " + std::to_string(rows));
  all.push_back(":xDelta 0.5");
  all.push_back(":yDelta 0.25");
  all.push_back(end);
  // The data goes in as it is, so data of several lines has to bring its own line ends; only the
  // last one is added here.
  return test::crlf(all) + data + "\r\n";
}

// Member order matters: cwd is built from dir.path(), so dir must be declared first, and
// destruction in reverse order ends cwd before dir.
struct Reader {
  Reader() : cwd(dir.path()) {}
  // The name is used both for the file written and for the read, so a second call with another
  // name reads a new file into the same grid and record.
  void read(const std::string& content, std::string_view name = "dem.r2s") {
    test::write_file(dir / std::string(name), content);
    read_r2s(con.io, inarray, hdr, kUnit, name);
  }
  test::TempDir dir;
  test::ScopedCwd cwd;
  test::Console con;
  Grid<float> inarray;
  GridHeader hdr;
};

TEST(ReadR2s, HeaderKeywordsFillTheRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* projection;
    const char* ellipsoid;
    int zone;
  };
  // Keywords match by prefix, from the first column and by case: `:ZoneNumber 18` sets the zone to
  // 18, while `  :Zone 19` and `:zone 3` leave it at 42. Projection and coordinate system fill one
  // field, ellipsoid and datum another, so in each pair the last line in the file decides.
  const Case cases[] = {
      {"LatLong is folded", {":Projection LatLong"}, "LATLONG", "", 42},
      {"Cartesian from the coordinate-system line is folded",
       {":CoordSys Cartesian"},
       "CARTESIAN",
       "",
       42},
      {"UTM stays", {":Projection UTM", ":Zone 17"}, "UTM", "", 17},
      {"LATLONG stays", {":Projection LATLONG"}, "LATLONG", "", 42},
      {"the later of ellipsoid and datum wins",
       {":Projection UTM", ":Ellipsoid GRS80", ":Datum NAD83"},
       "UTM",
       "NAD83",
       42},
      {"... in either order",
       {":Projection UTM", ":Datum NAD83", ":Ellipsoid GRS80"},
       "UTM",
       "GRS80",
       42},
      {"the later projection line wins",
       {":Projection UTM", ":CoordSys CARTESIAN"},
       "CARTESIAN",
       "",
       42},
      {"a keyword matches the start of a longer word",
       {":Projection UTM", ":ZoneNumber 18"},
       "UTM",
       "",
       18},
      {"a keyword after blanks is only echoed", {":Projection UTM", "  :Zone 19"}, "UTM", "", 42},
      {"keywords are case-sensitive",
       {":Projection UTM", ":projection LATLONG", ":zone 3"},
       "UTM",
       "",
       42},
      {"unknown keywords are skipped",
       {":Name dem", ":AttributeName elevation", ":Projection UTM"},
       "UTM",
       "",
       42},
  };
  for (const Case& c : cases) {
    // A new Reader for each case keeps the ellipsoid or zone of an earlier case out of the record,
    // since a field without its keyword is left as it was.
    Reader r;
    r.hdr.Zone = 42;  // a file without :Zone keeps what the record held
    r.read(r2s_file(c.lines));
    EXPECT_EQ(r.hdr.Projection, c.projection) << c.what;
    EXPECT_EQ(r.hdr.Ellipsoid, c.ellipsoid) << c.what;
    EXPECT_EQ(r.hdr.Zone, c.zone) << c.what;
    EXPECT_EQ(r.hdr.xOrigin, 10.5f) << c.what;
    EXPECT_EQ(r.hdr.yOrigin, -20.0f) << c.what;
    EXPECT_EQ(r.hdr.xDelta, 0.5f) << c.what;
    EXPECT_EQ(r.hdr.yDelta, 0.25f) << c.what;
    EXPECT_EQ(r.hdr.xCount, 2) << c.what;
    EXPECT_EQ(r.hdr.yCount, 1) << c.what;
    // The second value of the default data `1 2` lands in column 2, which shows that the data is
    // taken from right after the line that ends the header.
    EXPECT_EQ(r.inarray(1, 2), 2.0f) << c.what;
  }
}

TEST(ReadR2s, OtherFieldsOfTheRecordAreKept) {
  Reader r;
  // Two of these fields have a keyword of the same name in the file with another value, so a
  // reader that stored :Name or :WrittenBy would fail here.
  r.hdr.WrittenBy = "abc";
  r.hdr.Name = "keep me";
  r.hdr.nhdrcomments = 1000;
  r.read(r2s_file({":Projection UTM", ":Name dem", ":WrittenBy someone"}));
  EXPECT_EQ(r.hdr.WrittenBy, "abc");
  EXPECT_EQ(r.hdr.Name, "keep me");
  EXPECT_EQ(r.hdr.nhdrcomments, 1000);
}

TEST(ReadR2s, ConsoleShowsTheOpeningTheHeaderAndTheValuesFound) {
  Reader r;
  // a line that begins :EndHeader ends the header and is echoed as :endHeader alone
  r.read(r2s_file({":Projection UTM"}, "1 2", 2, 1, ":EndHeader and more"));
  auto echo = [](std::string_view line) { return " " + padded(line, 70); };
  // The whole list is compared, so the order and the empty records count too. Zone 0 and the blank
  // datum1 are the record's own starting values, as the file has neither line.
  EXPECT_EQ(r.con.lines(), (std::vector<std::string>{
                               " opened unit =          99  filename =" + padded("dem.r2s", 30),
                               echo("########################################"),
                               echo(":FileType r2s  ASCII  EnSim 1.0"),
                               echo(":Projection UTM"),
                               echo(":xOrigin 10.5"),
                               echo(":yOrigin -20"),
                               echo(":xCount 2"),
                               echo(":yCount 1"),
                               echo(":xDelta 0.5"),
                               echo(":yDelta 0.25"),
                               echo(":endHeader"),
                               "",
                               " Values found:",
                               " projection=UTM       ",
                               " datum1=          ",
                               " zone=           0",
                               " xorigin=   10.50000    ",
                               " yorigin=  -20.00000    ",
                               " xcount=           2",
                               " ycount=           1",
                               " xdelta=  0.5000000    ",
                               " ydelta=  0.2500000    ",
                               "",  // inarray created
                               " last value read in " + padded("dem.r2s", 40),
                               "",
                           }));
  // The unit has to be closed again after a read, because a caller may use the same number for the
  // next file, as the test with three files does.
  EXPECT_FALSE(r.con.io.is_open(kUnit));
}

TEST(ReadR2s, EndHeaderInCapitalsNeverClosesTheHeader) {
  Reader r;
  try {
    // FAIL returns from the test and does not throw, so it is reached only if the read comes back
    // normally.
    r.read(r2s_file({":Projection UTM"}, "1 2", 2, 1, ":ENDHEADER"));
    FAIL() << "the header was closed";
  } catch (const IoFailure& e) {
    const std::string what = e.what();
    // With no line accepted as the end of the header, the reader runs on through the data, so the
    // failure is the end of the file and not a bad value.
    EXPECT_NE(what.find("end of file"), std::string::npos) << what;
    EXPECT_NE(what.find("dem.r2s"), std::string::npos) << what;
  }
}

TEST(ReadR2s, UnreadableValuesEndTheRunWithADiagnostic) {
  struct Case {
    const char* what;
    std::string file;
    const char* mentions;
  };
  // The message has to name the place, either the keyword or the row counted from 1. In the last
  // case the header counts two rows but there is one line of data: row 1 is filled and row 2 meets
  // the end of the file.
  const Case cases[] = {
      {"a letter in the zone", r2s_file({":Projection UTM", ":Zone 17N"}), ":Zone"},
      {"a keyword without its value", r2s_file({":Projection UTM", ":Zone"}), ":Zone"},
      {"a text among the values", r2s_file({":Projection UTM"}, "1 two"), "row 1"},
      {"too few rows", r2s_file({":Projection UTM"}, "1 2", 2, 2), "row 2"},
  };
  for (const Case& c : cases) {
    Reader r;
    try {
      r.read(c.file);
      FAIL() << c.what;
    } catch (const IoFailure& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(ReadR2s, AnUnknownProjectionStops) {
  // Unlike a keyword, the projection is compared as a whole: `UTM83` is refused although it begins
  // with UTM, and `utm` is refused for its case.
  for (const char* projection : {"Geographic", "utm", "UTM83"}) {
    Reader r;
    try {
      r.read(r2s_file({std::string(":Projection ") + projection}));
      FAIL() << projection;
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), "Program aborted in read_r2s_beta@ 407");
      EXPECT_EQ(s.status, kExitStop);
    }
    const auto lines = r.con.lines();
    // Without six records, lines.end() - 6 would point before the start of the vector, so the test
    // has to end here.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{
                  "  Valid format",
                  " (UTM, CARTESIAN, LatLong or LATLONG) not found",
                  " format found is ***" + padded(projection, 10) + "***",
                  " If wrong, please assign a Projection (coordsys)",
                  " in Green Kenue",
                  "",
              }));
  }
}

TEST(ReadR2s, RowsAreFreeFormReadsThatMaySpanLines) {
  struct Case {
    const char* what;
    int cols, rows;
    std::string data;
    std::vector<float> values;  // row 1 first
  };
  // Every row starts on a new line and takes as many lines as it needs. In the second case row 1
  // takes 1 and 2, then 3 from the next line, and drops 4 and 5; row 2 therefore starts at 6.
  const Case cases[] = {
      {"a row of ten values over three lines",
       10,
       2,
       "1 2 3 4\r\n5 6 7\r\n8 9 10\r\n11 12 13 14 15 16 17 18 19 20",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"a short row takes the next line and drops the rest of it",
       3,
       2,
       "1 2\r\n3 4 5\r\n6 7 8",
       {1, 2, 3, 6, 7, 8}},
      {"commas, exponents and signs", 3, 1, "-1.5e2,  +7 ,0.25", {-150.0f, 7.0f, 0.25f}},
      {"repeat counts", 4, 1, "4*2.5", {2.5f, 2.5f, 2.5f, 2.5f}},
  };
  for (const Case& c : cases) {
    Reader r;
    r.read(r2s_file({":Projection CARTESIAN"}, c.data, c.cols, c.rows));
    ASSERT_EQ(r.inarray.rows(), c.rows) << c.what;
    ASSERT_EQ(r.inarray.cols(), c.cols) << c.what;
    // The storage is read straight through: row 1 first, with the columns of a row side by side.
    std::vector<float> got(r.inarray.data(), r.inarray.data() + r.inarray.size());
    EXPECT_EQ(got, c.values) << c.what;
  }
}

TEST(ReadR2s, InarrayIsCreatedOnceAndAgainForOtherCounts) {
  Reader r;
  r.read(r2s_file({":Projection UTM"}, "1 2\r\n3 4", 2, 2));
  const float* first = r.inarray.data();
  // By the list in the console test a first read leaves 25 records, one of them the empty one for
  // the creation, so the second read should add 24.
  const auto created = r.con.lines().size();

  r.read(r2s_file({":Projection UTM"}, "5 6\r\n7 8", 2, 2), "second.r2s");
  EXPECT_EQ(r.inarray.data(), first);  // same counts: the grid is kept
  EXPECT_EQ(r.inarray(2, 2), 8.0f);
  // no empty record for a creation this time
  EXPECT_EQ(r.con.lines().size() - created, created - 1);

  r.read(r2s_file({":Projection UTM"}, "1 2 3\r\n4 5 6\r\n7 8 9", 3, 3), "third.r2s");
  // Only the shape and values are checked after the change of counts, since an allocator may hand
  // out the old address again.
  ASSERT_EQ(r.inarray.rows(), 3);
  ASSERT_EQ(r.inarray.cols(), 3);
  EXPECT_EQ(r.inarray(3, 3), 9.0f);
  // Tells rows from columns: a grid filled the wrong way round would hold 2 here.
  EXPECT_EQ(r.inarray(2, 1), 4.0f);
}

TEST(ReadR2s, AGeometryThatCannotSizeOrPlaceTheGridStopsBeforeItIsCreated) {
  struct Case {
    int cols, rows;
    std::vector<std::string> lines;  // after the geometry: a later line replaces a value
    std::string stop;                // after "Program aborted: "
  };
  // The 199 bytes are the real length of the file built for that case, 194 for the header lines
  // with their line ends and 5 for `1 2`, so any change to the text in r2s_file changes this
  // number. The messages repeat a value as the file spells it, hence NaN in one and nan in
  // another.
  for (const Case& c : {
           Case{2,
                0,
                {},
                ":yCount 0 in dem.r2s: the grid needs a whole number of rows from 1 to 2147483646"},
           Case{
               2,
               -3,
               {},
               ":yCount -3 in dem.r2s: the grid needs a whole number of rows from 1 to 2147483646"},
           Case{0,
                1,
                {},
                ":xCount 0 in dem.r2s: the grid needs a whole number of columns from 1 to "
                "2147483646"},
           // a small file whose header promises a grid of gigabytes
           Case{1000000,
                1000000,
                {},
                "dem.r2s (199 bytes) cannot hold a grid of 1000000 x 1000000 cells "
                "(:xCount 1000000, :yCount 1000000)"},
           Case{
               2, 1, {":xDelta 0"}, ":xDelta 0 in dem.r2s: the cell size must be a number above 0"},
           Case{2,
                1,
                {":yDelta NaN"},
                ":yDelta NaN in dem.r2s: the cell size must be a number above 0"},
           Case{2, 1, {":xOrigin nan"}, ":xOrigin nan in dem.r2s: the value must be a number"},
       }) {
    SCOPED_TRACE(c.stop);
    Reader r;
    std::string file = r2s_file({":Projection UTM"}, "1 2", c.cols, c.rows);
    // Each line goes in just before the end of the header and so after the geometry, where it
    // overrides the value r2s_file wrote.
    for (const auto& l : c.lines) file.insert(file.find(":endHeader"), l + "\r\n");
    try {
      r.read(file);
      FAIL() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(std::string(s.what()), "Program aborted: " + c.stop);
      EXPECT_EQ(s.status, kExitStop);
    }
    // The checks have to come before the creation: a million by a million floats of 4 bytes would
    // ask for 4 terabytes.
    EXPECT_FALSE(r.inarray.exists());
  }
}

TEST(ReadR2s, OpenFailureStops) {
  Reader r;
  // A directory under the file's name makes the open fail. Reader::read is bypassed because it
  // would first try to write a file there.
  test::fs::create_directory(r.dir / "dem.r2s");
  try {
    read_r2s(r.con.io, r.inarray, r.hdr, kUnit, "dem.r2s");
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(), "Program aborted in read_r2s @ 24");
  }
  EXPECT_EQ(r.con.lines(),
            (std::vector<std::string>{" Error opening " + padded("dem.r2s", 30), ""}));
}

TEST(ReadR2s, OnlyTheFirstThirtyCharactersNameTheFile) {
  Reader r;
  // 26 letters and 4 digits, exactly the 30 characters that count.
  const std::string name30 = "abcdefghijklmnopqrstuvwxyz0123";
  test::write_file(r.dir / name30, r2s_file({":Projection UTM"}));
  // The name passed is longer than the file's name on disk, so the open succeeds only if
  // everything from character 31 on is dropped.
  read_r2s(r.con.io, r.inarray, r.hdr, kUnit, padded(name30 + "-ignored", 256));
  EXPECT_EQ(r.inarray(1, 1), 1.0f);
}

}  // namespace
}  // namespace wpp
