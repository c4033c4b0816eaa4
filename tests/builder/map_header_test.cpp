/*
 * Exercises the opening steps of a run, open_run_files and then read_map_header, on map files
 * written into a temporary working folder. A test builds a MapRun, writes its map and other input
 * files, changes answers or file names where needed, and only then runs the steps, because they
 * read that state as they go. The results are checked in the store, in the console lines and in
 * the files produced. Faults the steps diagnose themselves arrive as a Stop with kExitStop, while
 * values that cannot be read arrive as an IoFailure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "builder/map_blocks.hpp"
#include "map_fixture.hpp"

namespace wpp {
namespace {

using test::crlf;
using test::join;
using test::MapRun;
using test::stop_of;
using test::utm_header;

const std::string kBlank80(80, ' ');

// ---------------------------------------------------------------- run files

TEST(OpenRunFiles, CreatesTheListingsAndKeepsTheMapOpen) {
  // The fixture sets file slot 2 to "na", so no parameter file is wanted and parflag stays false.
  // The content of the map does not matter here, since this step opens it without reading the
  // header.
  MapRun r;
  r.write_map(crlf(utm_header(2, 2)));
  open_run_files(r.run);
  // each file is created under its temporary name and takes its own at the close
  for (const char* name : {"new_format.shd", "old_format.shd", "ssdata.out", "wpp_info.txt"})
    EXPECT_TRUE(Io::exists(temporary_name(name))) << name;
  EXPECT_TRUE(r.run.io.is_open(kUnitMap));
  EXPECT_FALSE(r.run.st.switches.parflag);
  EXPECT_EQ(r.con.lines(), (std::vector<std::string>{" wshd_par.r2c not wanted for flowpath"}));
  // the listings are opened with the long record length: no wrap at 80 columns
  r.run.io.print(kUnitInfo, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f});
  // Eight reals do not fit in 80 columns, so a listing opened with a short record length would
  // give more than one record here.
  EXPECT_EQ(r.info().size(), 1u);
  // An empty result means that nothing failed during the close. The final names exist only from
  // here on, which is why the checks of them come after this call.
  EXPECT_EQ(r.run.io.close_all(), "");
  for (const char* name : {"new_format.shd", "old_format.shd", "ssdata.out", "wpp_info.txt"}) {
    EXPECT_TRUE(Io::exists(name)) << name;
    EXPECT_FALSE(Io::exists(temporary_name(name))) << name;
  }
}

// The answer is compared as a whole and without regard to case. A name that merely begins with one
// of these words or letters is a real file name, which the second loop proves with nile_par.csv.
TEST(OpenRunFiles, OnlyNaNOrNoneOrABlankAnswerLeavesTheParameterFileUnopened) {
  for (const char* name : {"na", "none", "n", "NA", "None", ""}) {
    MapRun r;
    r.write_map(crlf(utm_header(2, 2)));
    r.run.st.files.fln_slot(2) = name;
    open_run_files(r.run);
    EXPECT_FALSE(r.run.st.switches.parflag) << name;
    EXPECT_FALSE(r.run.io.is_open(kUnitParameters)) << name;
  }
  for (const char* name : {"basin.par", "nile_par.csv"}) {
    MapRun r;
    r.write_map(crlf(utm_header(2, 2)));
    // The file has to exist before the step runs, because a named parameter file that is missing
    // stops the run.
    test::write_file(r.path(name), "#\r\n");
    r.run.st.files.fln_slot(2) = name;
    open_run_files(r.run);
    EXPECT_TRUE(r.run.st.switches.parflag) << name;
    EXPECT_TRUE(r.run.io.is_open(kUnitParameters)) << name;
    EXPECT_EQ(r.run.io.name_of(kUnitParameters), name);
    // The "not wanted" line belongs to the skipped case alone, so a file that opens leaves the
    // console empty.
    EXPECT_TRUE(r.con.lines().empty()) << name;
  }
}

// The two old outputs are removed independently, each with its own message and pause. The console
// input is empty, so the test also shows that a pause without an answer does not hold up or end
// the run.
TEST(OpenRunFiles, DeletesTheOutputsOfEarlierVersions) {
  MapRun r;
  r.write_map(crlf(utm_header(2, 2)));
  test::write_file(r.path("new.map"), "old\r\n");
  test::write_file(r.path("new.shd"), "old\r\n");
  open_run_files(r.run);
  // These relative names resolve inside the temporary folder, because the fixture makes it the
  // current directory for as long as r lives.
  EXPECT_FALSE(Io::exists("new.map"));
  EXPECT_FALSE(Io::exists("new.shd"));
  EXPECT_EQ(r.con.lines(), (std::vector<std::string>{
                               " wshd_par.r2c not wanted for flowpath",
                               " existing new.map file deleted",
                               " replaced by new_format.map ",
                               "",
                               " hit enter to continue",
                               " existing new.txt file deleted",
                               " replaced by new_format.map and old_format.map",
                               "",
                               " hit enter to continue",
                           }));
}

// Two different checks are reached: one asks whether the name exists, the other whether it can be
// opened. In both cases the console lacks the "not wanted" line about the parameter file, so the
// map is dealt with before the parameter file.
TEST(OpenRunFiles, StopsWhenTheMapFileIsMissingOrCannotBeOpened) {
  {
    MapRun r;
    r.run.ans.mapfile = "nosuch.map";
    Stop s = stop_of([&] { open_run_files(r.run); });
    EXPECT_STREQ(s.what(), "Program aborted in wpp.exe @ 324");
    EXPECT_EQ(s.status, kExitStop);
    // The name is padded to 40 characters: 10 for nosuch.map and 30 blanks.
    EXPECT_EQ(r.con.lines(), (std::vector<std::string>{
                                 " file nosuch.map" + std::string(30, ' ') + " not found", ""}));
  }
  {
    MapRun r;
    // A directory passes the existence check and fails at the open, which gives the second message
    // without depending on file permissions.
    test::fs::create_directory(r.path("basin.map"));  // exists, but is no file
    Stop s = stop_of([&] { open_run_files(r.run); });
    EXPECT_STREQ(s.what(), " Program aborted");
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(r.con.lines(), (std::vector<std::string>{
                                 "  Unable to open the file ",
                                 " basin.map" + std::string(247, ' '),
                                 "  Are you in the proper directory?",
                                 "  Did you enter the proper map file name?",
                                 "  Does the file you named exist?",
                                 "",
                             }));
  }
}

// A file without any line feed would look like a single endless line to a reader that splits at
// line feeds, so it is refused as early as possible. Maps with the other two line ends must go
// through unchanged in behaviour.
TEST(OpenRunFiles, AMapWhoseLinesEndInCarriageReturnAloneStopsBeforeAnythingIsDeleted) {
  struct Case {
    const char* what;
    std::string map;
    bool stops;
  };
  for (const Case& c : {
           Case{"carriage returns alone", "# basin\r:Projection UTM\r:endHeader\r", true},
           Case{"carriage return and line feed", "# basin\r\n:Projection UTM\r\n", false},
           Case{"line feeds", "# basin\n:Projection UTM\n", false},
       }) {
    SCOPED_TRACE(c.what);
    MapRun r;
    // The text is written as given, without crlf(), because the line ends are what is being
    // tested.
    r.write_map(c.map);
    // This old output serves as a marker. It is deleted when the step gets past the line-end check
    // and must survive when the step stops there.
    test::write_file(r.path("new.map"), "an output of an earlier version");
    if (!c.stops) {
      open_run_files(r.run);
      EXPECT_FALSE(Io::exists("new.map"));
      continue;
    }
    Stop s = stop_of([&] { open_run_files(r.run); });
    EXPECT_STREQ(
        s.what(),
        "Program aborted: the lines of the map file basin.map end in a carriage return alone");
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(r.con.lines(),
              (std::vector<std::string>{
                  " The lines of basin.map end in a carriage return alone",
                  " (the line end of old Macintosh systems), which this program does not read.",
                  " Please save the map file with line feed or carriage return and line feed",
                  " line ends and run again", ""}));
    EXPECT_TRUE(Io::exists("new.map"));
    // The refused map has to be left byte for byte as it was, so that the user can still convert
    // it.
    EXPECT_EQ(test::read_file(r.path("basin.map")), c.map);
  }
}

// A parameter file that is named but absent is an error, unlike the answers that decline one. The
// two warning lines go to the console and to wpp_fallback.txt, while the unit number and the
// status code appear on the console only.
TEST(OpenRunFiles, AMissingParameterFileStopsWithTheWarningAlsoInTheFallbackStream) {
  MapRun r;
  r.write_map(crlf(utm_header(2, 2)));
  r.run.st.files.fln_slot(2) = "wshd.par";
  Stop s = stop_of([&] { open_run_files(r.run); });
  EXPECT_STREQ(s.what(), "program aborted in wpp @ 139");
  EXPECT_EQ(s.status, kExitStop);
  const std::vector<std::string> warning = {
      " Warning: Error opening or reading fln:wshd.par" + std::string(22, ' '),
      " Probable cause: missing basin/wshd.par input file"};
  EXPECT_EQ(r.con.lines(), (std::vector<std::string>{" Problems on unit 32", warning[0], warning[1],
                                                     " iostat code =           2"}));
  EXPECT_EQ(r.records("wpp_fallback.txt"), warning);
}

// Each listing has its own message, and the name in the message is not always the name of the
// file, so the table pairs them explicitly. A change to either one must be made here as well.
TEST(OpenRunFiles, AListingThatCannotBeOpenedStopsTheRun) {
  struct Case {
    const char* file;
    const char* problem;
  };
  for (Case c : {Case{"new_format.shd", "  Problems opening the NEW1.SHD file "},
                 Case{"old_format.shd", "  Problems opening the NEW.SHD file "},
                 Case{"ssdata.out", "  Problems opening the ssdata.out file "},
                 Case{"wpp_info.txt", "  Problems opening the wpp.err file "}}) {
    SCOPED_TRACE(c.file);
    MapRun r;
    r.write_map(crlf(utm_header(2, 2)));
    // A directory that already holds the listing's name keeps the listing from being opened.
    test::fs::create_directory(r.path(c.file));
    Stop s = stop_of([&] { open_run_files(r.run); });
    EXPECT_STREQ(s.what(), " Program WPP aborted");
    EXPECT_EQ(s.status, kExitStop);
    // Lines printed before the problem are left out of the comparison, because they do not belong
    // to the failure under test.
    EXPECT_EQ(
        test::lines_from(r.con.lines(), c.problem),
        (std::vector<std::string>{c.problem, "  Possible cause: file open or read only", ""}));
  }
}

// ---------------------------------------------------------------- comment lines

// A "#" line whose columns 41..80 hold `tail`.
std::string comment_line(const std::string& head, const std::string& tail) {
  // Resizing to 40 pads a short head with blanks and would cut a longer one, so the tail starts at
  // column 41 in either case.
  std::string l = head;
  l.resize(40, ' ');
  return l + tail;
}

// The store keeps the right half of a comment line, and the echo shows its first character, 39
// blanks and that right half. The echo begins with the second line of the map and runs through the
// line that ends the comments, so three comments give three echoed lines although the first
// comment is not among them.
TEST(MapHeader, LeadingCommentLinesAreCountedStoredAndEchoed) {
  MapRun r;
  const std::string c1 = comment_line("# basin of the upper river", "written by the map tool");
  const std::string c2 = comment_line("#", "second comment, right half");
  const std::string c3 = "# short";
  r.write_map(crlf(join({c1, c2, c3}, utm_header(2, 2))));
  r.through_header();
  EXPECT_EQ(r.run.st.map.map_mode, MapLayout::keyword);
  // The count excludes the keyword line that ends the comments, even though that line takes up
  // entry 4 of hdrcomments.
  EXPECT_EQ(r.run.st.map.ncomment, 3);
  // entry k keeps map columns 41..80 of line k, the first keyword line included
  EXPECT_EQ(r.run.hdr.hdrcomments[1].trimmed(), "written by the map tool");
  EXPECT_EQ(r.run.hdr.hdrcomments[2].trimmed(), "second comment, right half");
  EXPECT_EQ(r.run.hdr.hdrcomments[3].trimmed(), "");
  EXPECT_EQ(r.run.hdr.hdrcomments[4].trimmed(), "");
  const std::string pad39(39, ' ');
  const std::vector<std::string> echo = {
      "#" + pad39 + padded("second comment, right half", 40), "#" + pad39 + std::string(40, ' '),
      ":" + pad39 + std::string(40, ' '),  // the first keyword line ends the comments
  };
  const std::vector<std::string> con = r.con.lines();
  // The sizes are asserted first, since building a range of seven or three lines from a shorter
  // vector would run past its end.
  ASSERT_GE(con.size(), 7u);
  // Only the beginning is compared, as the echo of the keyword values follows it.
  EXPECT_EQ(std::vector<std::string>(con.begin(), con.begin() + 7),
            (std::vector<std::string>{" wshd_par.r2c not wanted for flowpath", "",
                                      " Ensim compatible free format map file expected", "",
                                      echo[0], echo[1], echo[2]}));
  const std::vector<std::string> info = r.info();
  ASSERT_GE(info.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 3), echo);
}

TEST(MapHeader, AMapWithoutCommentLinesHasNoEcho) {
  {
    MapRun r;
    r.write_map(crlf(utm_header(2, 2)));
    r.through_header();
    EXPECT_EQ(r.run.st.map.map_mode, MapLayout::keyword);
    EXPECT_EQ(r.run.st.map.ncomment, 0);
    // Index 4 is the line right after the parameter message, a blank, the format message and
    // another blank. Any echoed comment line would push the projection further down.
    EXPECT_EQ(r.con.lines()[4], " projection=UTM       ");
    EXPECT_TRUE(r.info().empty());
  }
  {
    MapRun r;  // legacy layout: any other first character
    r.write_map(crlf(join({"  legacy basin map"}, utm_header(2, 2))));
    r.through_header();
    EXPECT_EQ(r.run.st.map.map_mode, MapLayout::legacy);
    EXPECT_EQ(r.run.st.map.ncomment, 0);
    // In the legacy layout the projection comes straight after the parameter message, without the
    // format message and its blank lines.
    EXPECT_EQ(r.con.lines()[1], " projection=UTM       ");
  }
}

// Both sides of the limit are tried on one growing vector, so the accepted case has to run before
// the extra line is added.
TEST(MapHeader, NineHundredNinetyNineCommentLinesAreTheMostAMapMayHave) {
  std::vector<std::string> comments(999, "# comment");
  {
    MapRun r;
    r.write_map(crlf(join(comments, utm_header(2, 2))));
    r.through_header();
    EXPECT_EQ(r.run.st.map.ncomment, 999);
    // A column count of 2 shows that the keywords after the last permitted comment were still
    // read.
    EXPECT_EQ(r.run.st.geometry.xcount, 2);
  }
  {
    MapRun r;
    comments.push_back("# one too many");
    r.write_map(crlf(join(comments, utm_header(2, 2))));
    Stop s = stop_of([&] { r.through_header(); });
    EXPECT_STREQ(s.what(), "Program aborted: more than 999 comment lines in the map file");
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(test::lines_from(r.con.lines(),
                               " The map file begins with more than         999 comment lines (#)"),
              (std::vector<std::string>{
                  " The map file begins with more than         999 comment lines (#)",
                  " Please remove some of them from the map file", ""}));
  }
}

TEST(MapHeader, AMapOfCommentLinesOnlyStopsAtTheLineThatCannotBeRead) {
  MapRun r;
  r.write_map(crlf({"# one", "# two"}));
  Stop s = stop_of([&] { r.through_header(); });
  EXPECT_STREQ(s.what(), "Program aborted in WPP @ 237");
  EXPECT_EQ(s.status, kExitStop);
  EXPECT_EQ(test::lines_from(r.con.lines(), " error on line            3  of file"),
            (std::vector<std::string>{" error on line            3  of file",
                                      " basin.map" + std::string(247, ' '),
                                      " Please update WPP.EXE", ""}));
}

// ---------------------------------------------------------------- keywords

struct HeaderCase {
  // One header to read and what must be in the store afterwards. The text names the case in a
  // failure message, since many cases share one test body.
  const char* what;
  std::vector<std::string> lines;  // before the end line
  // Runs after the whole header was read, so it sees the last value where a keyword was given
  // twice.
  std::function<void(const Store&)> check;
};

// The counts and cell sizes of a grid of one cell: a header must give them.
const std::vector<std::string> kOneCell = {":xCount 1", ":yCount 1", ":xDelta 1", ":yDelta 1"};

// Keywords are matched by case and, for some, by their beginning: :ZoneNumber counts as :Zone and
// :DatumName as :Datum. A keyword that is not recognised is passed over without a message, so a
// misspelt one shows up only as a value that kept its default.
TEST(MapHeader, KeywordGrammar) {
  const std::vector<HeaderCase> cases = {
      {"keywords in another case are not recognised",
       {":Projection UTM", ":xorigin 5.0", ":XCOUNT 3", ":xCount 4", ":yCount 2"},
       [](const Store& st) {
         // The lower-case :xorigin 5.0 was ignored and the default 0 remains. The same holds for
         // :XCOUNT 3, and the 4 comes from :xCount.
         EXPECT_EQ(st.geometry.xorigin, 0.0f);
         EXPECT_EQ(st.geometry.xcount, 4);
       }},
      {":ENDHEADER does not end the header",
       {":Projection UTM", ":ENDHEADER", ":xCount 7"},
       [](const Store& st) { EXPECT_EQ(st.geometry.xcount, 7); }},
      {":Zone and :ZoneNumber both set the zone",
       {":Projection UTM", ":ZoneNumber 17"},
       [](const Store& st) { EXPECT_EQ(st.geometry.zone, "17"); }},
      {":Zone",
       {":Projection UTM", ":Zone 18"},
       [](const Store& st) { EXPECT_EQ(st.geometry.zone, "18"); }},
      {":Datum also matches :DatumName",
       {":Projection UTM", ":DatumName NAD83"},
       [](const Store& st) { EXPECT_EQ(st.geometry.datum1, "NAD83"); }},
      {":Ellipsoid",
       {":Projection UTM", ":Ellipsoid WGS84"},
       [](const Store& st) { EXPECT_EQ(st.geometry.datum1, "WGS84"); }},
      {":CoordSys sets the projection, a later line replaces it",
       {":CoordSys LATLONG", ":xCount 3", ":CoordSys UTM"},
       [](const Store& st) { EXPECT_EQ(st.geometry.coordsys, "UTM"); }},
      {"missing keywords keep their defaults",
       {":Projection UTM"},
       [](const Store& st) {
         EXPECT_EQ(st.geometry.datum1, "unknown");
         EXPECT_EQ(st.geometry.zone, "unknown");
         EXPECT_EQ(st.map.aimpr, 0.0f);
         EXPECT_EQ(st.map.elvconv, 0.0f);
         // The impervious class is taken off the class count, so a count that was never given, 0,
         // leaves -1.
         EXPECT_EQ(st.classes.ntype, -1);
       }},
      {"a class count is truncated",
       {":Projection UTM", ":classCount 7.9"},
       [](const Store& st) { EXPECT_EQ(st.classes.ntype, 6); }},
      {"every value",
       {":Projection UTM", ":xOrigin 1.5", ":yOrigin -2.5", ":xCount 11", ":yCount 12",
        ":xDelta 250", ":yDelta 500.0", ":contourInterval 2.5", ":imperviousArea 12.5",
        ":classCount 4", ":elevConversion 0.3048", "#:xCount 99 a comment is skipped"},
       [](const Store& st) {
         EXPECT_EQ(st.geometry.xorigin, 1.5f);
         EXPECT_EQ(st.geometry.yorigin, -2.5f);
         // The value 11 also proves that the later "#:xCount 99" was skipped as a comment.
         EXPECT_EQ(st.geometry.xcount, 11);
         EXPECT_EQ(st.geometry.ycount, 12);
         EXPECT_EQ(st.geometry.xdelta, 250.0f);
         EXPECT_EQ(st.geometry.ydelta, 500.0f);
         EXPECT_EQ(st.map.cintv, 2.5f);
         EXPECT_EQ(st.map.aimpr, 12.5f);
         // The count is kept as the map gives it, while ntype is one less because it leaves out
         // the impervious class: 4 becomes 3. A fractional count is cut first, so 7.9 gives 7 and
         // then 6.
         EXPECT_EQ(st.map.classcount, 4.0f);
         EXPECT_EQ(st.classes.ntype, 3);
         EXPECT_EQ(st.map.elvconv, 0.3048f);
       }},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The end keyword is accepted in two spellings, and each case is run with both.
    for (const char* end : {":endHeader", ":EndHeader"}) {
      MapRun r;
      // a grid of one cell before the case's lines, which may replace its values;
      // the file's last line stands for the blocks, which must fit in the file
      r.write_map(
          crlf(join(join(kOneCell, c.lines), {end, ":xCount 999", std::string(1000, '0')})));
      r.through_header();
      c.check(r.run.st);
      // The line after the end keyword sets :xCount to 999, so this value can appear only if
      // reading went on too far.
      EXPECT_NE(r.run.st.geometry.xcount, 999) << "read past " << end;
    }
  }
}

// Each case overrides part of a valid header and must be refused with a message that quotes the
// value as written. Checks build on each other: first the counts, sizes and single values, then
// the edges computed from them. For example :xDelta 2e38 is a valid REAL, but three columns of it
// reach 6e38, beyond the largest one, and :yOrigin 45 with two rows of 30 reaches 105 degrees.
TEST(MapHeader, ValuesThatCannotSizePlaceOrScaleTheGridStopBeforeAnythingIsCreated) {
  struct Case {
    std::vector<std::string> lines;  // replace the values of a valid 3 x 2 header
    std::string stop;                // after "Program aborted: "
  };
  // Without these characters the file could be too short for its grid, and the size check would
  // answer in place of the check under test.
  const std::string room(60, '0');  // the blocks of a 3 x 2 grid fit in the file
  for (
      const Case& c : {
          Case{{":xCount 0"},
               ":xCount 0 in basin.map: the grid needs a whole number of columns from 1 to "
               "2147483646"},
          Case{{":xCount -4"},
               ":xCount -4 in basin.map: the grid needs a whole number of columns from 1 to "
               "2147483646"},
          Case{
              {":yCount 0"},
              ":yCount 0 in basin.map: the grid needs a whole number of rows from 1 to 2147483646"},
          Case{{":xCount 2147483647"},
               ":xCount 2147483647 in basin.map: the grid needs a whole number of columns from 1 "
               "to 2147483646"},
          Case{{":xCount 100000", ":yCount 100000"},
               "basin.map (205 bytes) cannot hold a grid of 100000 x 100000 cells (:xCount 100000, "
               ":yCount 100000)"},
          Case{{":xDelta 0"}, ":xDelta 0 in basin.map: the cell size must be a number above 0"},
          Case{{":yDelta -1000"},
               ":yDelta -1000 in basin.map: the cell size must be a number above 0"},
          Case{{":xDelta NaN"}, ":xDelta NaN in basin.map: the cell size must be a number above 0"},
          Case{{":yDelta inf"}, ":yDelta inf in basin.map: the cell size must be a number above 0"},
          Case{{":xOrigin nan"}, ":xOrigin nan in basin.map: the value must be a number"},
          Case{{":yOrigin -inf"}, ":yOrigin -inf in basin.map: the value must be a number"},
          Case{{":elevConversion -1"},
               ":elevConversion -1 in basin.map: the value must be a number of 0 or more"},
          Case{{":elevConversion NaN"},
               ":elevConversion NaN in basin.map: the value must be a number of 0 or more"},
          Case{{":imperviousArea NaN"},
               ":imperviousArea NaN in basin.map: the value must be a number"},
          // the edges of the grid: numbers, on the globe where the geometry is geographic,
          // and within the coordinates that the outputs write where it is projected
          Case{{":xDelta 2e38"},
               ":xDelta 2e38 in basin.map: the grid's eastern edge, :xOrigin + :xCount x :xDelta, "
               "is beyond the range of a REAL"},
          Case{{":Projection LatLong", ":yOrigin 4800000.0"},
               ":yOrigin 4800000.0 in basin.map: the grid's southern edge lies at 4800000, outside "
               "-90 to 90 degrees of latitude; a LATLONG map gives its origin and cell sizes in "
               "degrees"},
          Case{{":Projection LATLONG", ":yOrigin 45", ":yDelta 30"},
               ":yDelta 30 in basin.map: the grid's northern edge, :yOrigin + :yCount x :yDelta, "
               "reaches 105, outside -90 to 90 degrees of latitude; a LATLONG map gives its origin "
               "and cell sizes in degrees"},
          Case{{":Projection LATLONG", ":yDelta 1", ":xOrigin -400"},
               ":xOrigin -400 in basin.map: the grid's western edge lies at -400, outside -360 to "
               "360 degrees of longitude; a LATLONG map gives its origin and cell sizes in "
               "degrees"},
          Case{{":Projection UTM83", ":yOrigin 4800000"},
               ":yOrigin 4800000 in basin.map: the grid's southern edge lies at 4800000, outside "
               "-90 to 90 degrees of latitude; the cell sizes of a UTM83 map are computed in "
               "degrees (only UTM and CARTESIAN maps are in metres)"},
          Case{{":xOrigin 3.4e38"},
               ":xOrigin 3.4e38 in basin.map: the value does not fit the :xOrigin field of "
               "new_shd.r2c (F15.5: -99999999.99999 to 999999999.99999)"},
          Case{{":Projection CARTESIAN", ":yOrigin -1e8"},
               ":yOrigin -1e8 in basin.map: the value does not fit the :yOrigin field of "
               "new_shd.r2c (F15.5: -99999999.99999 to 999999999.99999)"},
          Case{{":yDelta 2e9"},
               ":yDelta 2e9 in basin.map: the value does not fit the :yDelta field of new_shd.r2c "
               "(F15.5: -99999999.99999 to 999999999.99999)"},
          Case{{":contourInterval 3.4e38"},
               ":contourInterval 3.4e38 in basin.map: the value does not fit the "
               ":ContourInterval field of new_shd.r2c (F12.3: -9999999.999 to 99999999.999)"},
      }) {
    SCOPED_TRACE(c.stop);
    MapRun r;
    // The case's lines are appended after these, and the later of two equal keywords wins. A case
    // that needs valid neighbours replaces them too: the one for the western edge sets :yDelta 1,
    // because two rows of 100 degrees would fail first or as well.
    std::vector<std::string> head = {":Projection UTM",  ":xCount 3",   ":yCount 2",
                                     ":xDelta 100",      ":yDelta 100", ":classCount 3",
                                     ":elevConversion 0"};
    r.write_map(crlf(join(join(head, c.lines), {":endHeader", room})));
    Stop s = stop_of([&] { r.through_header(); });
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(std::string(s.what()), "Program aborted: " + c.stop);
    // nothing was created from the header
    EXPECT_FALSE(r.run.st.grids.elv.exists());
    // A converted copy must not be left behind by a header that was refused.
    EXPECT_FALSE(test::fs::exists(r.path("new_format.map")));
  }
  // a conversion factor of 0 still stands for 1.0
  MapRun r;
  r.write_map(crlf(join(utm_header(3, 2), {room})));
  r.through_header();
  // edges on the poles and the date line, corners at the ends of the watershed file's
  // field whose far edges pass it, and a corner in Web Mercator coordinates that the
  // template new.pdl cannot give (its check of the outputs names it) pass
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{":Projection LATLONG", ":yOrigin -90", ":yDelta 90",
                                 ":xOrigin -360", ":xDelta 240"},
        // exact in single precision
        std::vector<std::string>{":xOrigin -99999992", ":yOrigin 999999936"},
        std::vector<std::string>{":xOrigin -12800000", ":yOrigin 4800000"}}) {
    // These values lie on or just inside the limits, so an inclusive comparison turned into a
    // strict one fails here. In the first case the latitude runs from -90 to -90 + 2 x 90 = 90 and
    // the longitude from -360 to -360 + 3 x 240 = 360.
    MapRun edges;
    std::vector<std::string> head = {":Projection UTM", ":xCount 3",   ":yCount 2",
                                     ":xDelta 100",     ":yDelta 100", ":classCount 3"};
    edges.write_map(crlf(join(join(head, lines), {":endHeader", room})));
    // In the second case the northern edge is 999999936 + 2 x 100 = 1000000136, above the field's
    // largest value. It passes because the field limit applies to the corner and not to the far
    // edge.
    EXPECT_NO_THROW(edges.through_header()) << lines.front();
  }
}

// These failures come from reading a value, before any check of what it means, so the headers may
// lack counts and cell sizes. A count of 4.5 is refused because the variable is an integer,
// whereas :classCount takes a fraction and cuts it. The value 1e39 is a proper number but exceeds
// the single-precision range of about 3.4e38.
TEST(MapHeader, AMissingOrUnreadableValueOrEndLineEndsTheRunWithADiagnostic) {
  struct Case {
    std::vector<std::string> lines;
    const char* expected;
  };
  for (const Case& c : {
           Case{{":Projection UTM", ":xCount"},
                "end of file while reading the value of :xCount on line 2 of the map file (unit "
                "31, file basin.map)"},
           Case{{":Projection UTM", ":yCount 4.5", ":endHeader"},
                "value not of its variable's type while reading the value of :yCount on line 2 of "
                "the map file (unit 31, file basin.map): 4.5"},
           Case{{":Projection UTM", ":xOrigin 1e39", ":endHeader"},
                "value out of its variable's range while reading the value of :xOrigin on line 2 "
                "of the map file (unit 31, file basin.map): 1e39"},
           Case{{":Projection UTM", ":xCount 4"},
                "end of file while reading the keyword header of the map file (unit 31, file "
                "basin.map)"},
       }) {
    MapRun r;
    r.write_map(crlf(c.lines));
    try {
      r.through_header();
      ADD_FAILURE() << "no failure for " << c.expected;
    } catch (const IoFailure& e) {
      // The message carries the line number counted from the top of the map, the unit and the file
      // name, and ends with the offending text where there is one.
      EXPECT_EQ(std::string(e.what()), std::string("wpp: ") + c.expected);
    }
  }
}

// Accepting a projection and recognising it are separate results. UTM83 and LatLongWGS are
// accepted by their first characters and kept as written, yet their projection stays unknown, so
// code that depends on metres or degrees must test the enumeration and not the text. Lower-case
// utm matches nothing and stops the run.
TEST(MapHeader, ProjectionTest) {
  struct Case {
    const char* given;
    // The name as the store holds it afterwards: Cartesian and LatLong are turned into capitals,
    // longer names are left alone.
    const char* kept;  // nullptr: the run stops
    Projection projection;
  };
  const Projection none = Projection::unknown;
  for (Case c :
       {Case{"UTM", "UTM", Projection::utm}, Case{"CARTESIAN", "CARTESIAN", Projection::cartesian},
        Case{"Cartesian", "CARTESIAN", Projection::cartesian},
        Case{"LATLONG", "LATLONG", Projection::latlong},
        Case{"LatLong", "LATLONG", Projection::latlong},
        // taken by their leading characters, they stand for none of the three
        Case{"UTM83", "UTM83", none}, Case{"LatLongWGS", "LatLongWGS", none},
        Case{"utm", nullptr, none}, Case{"Geographic", nullptr, none}}) {
    SCOPED_TRACE(c.given);
    MapRun r;
    // One cell of size 1 at the default origin 0 is valid in metres and in degrees alike, so the
    // projection name alone decides the outcome.
    r.write_map(crlf(join(kOneCell, {std::string(":Projection ") + c.given, ":endHeader"})));
    if (c.kept) {
      r.through_header();
      EXPECT_EQ(r.run.st.geometry.coordsys, c.kept);
      EXPECT_EQ(r.run.st.geometry.projection, c.projection);
      continue;
    }
    Stop s = stop_of([&] { r.through_header(); });
    EXPECT_STREQ(s.what(), "Program aborted @ 407");
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(test::lines_from(r.con.lines(), "  Valid format"),
              (std::vector<std::string>{
                  "  Valid format", " (UTM, CARTESIAN, LatLong or LATLONG) not found",
                  " format found is ***" + padded(c.given, 10) + "***", "",
                  " If wrong, please assign a Projection (coordsys)", " in Green Kenue", ""}));
  }
}

// The full console output is compared, so the order of the echo and the number formats are fixed
// here. The map gives no comment lines, hence no echo stands between the format message and the
// projection.
TEST(MapHeader, EchoesTheHeaderAndAsksAboutTheClassCount) {
  MapRun r;
  r.write_map(crlf(utm_header(4, 3)));
  r.through_header();
  EXPECT_EQ(r.con.lines(), (std::vector<std::string>{
                               " wshd_par.r2c not wanted for flowpath",
                               "",
                               " Ensim compatible free format map file expected",
                               "",
                               " projection=UTM       ",
                               " datum1=GRS80     ",
                               " zone=17        ",
                               " xorigin=   500000.0    ",
                               " yorigin=   4800000.    ",
                               " xcount=           4",
                               " ycount=           3",
                               " xdelta=   1000.000    ",
                               " ydelta=   1000.000    ",
                               " cintv=   10.00000    ",
                               " aimpr=   5.000000    ",
                               " antype=   3.000000    ",
                               " elvconv=   1.000000    ",
                               " Number of classes now includes the impervious class",
                               " Number of classes stipulated =            3",
                               " Is this correct?",
                               "",
                               "  Hit enter to continue",
                           }));
  // The 3 classes confirmed on the console include the impervious one, which leaves 2.
  EXPECT_EQ(r.run.st.classes.ntype, 2);
  EXPECT_FALSE(Io::exists("new_format.map"));  // the keyword layout needs no converted copy
}

// The user answers in percent and the header step replaces the answer by a fraction in the same
// variable. Code that runs before this step sees 50 and code after it sees 0.5. Both ends, 0 and
// 100, are allowed.
TEST(MapHeader, SplitBecomesAFractionWithinZeroAndOne) {
  struct Case {
    float percent;
    float fraction;  // negative: the run stops
  };
  for (Case c : {Case{0.0f, 0.0f}, Case{50.0f, 0.5f}, Case{100.0f, 1.0f}, Case{100.5f, -1.0f},
                 Case{-1.0f, -1.0f}}) {
    SCOPED_TRACE(c.percent);
    MapRun r;
    r.write_map(crlf(utm_header(2, 2)));
    // The answer must be set before through_header, which converts and checks it.
    r.run.ans.split = c.percent;
    if (c.fraction >= 0.0f) {
      r.through_header();
      // Exact comparison is possible because 0, 0.5 and 1 have exact binary forms.
      EXPECT_EQ(r.run.ans.split, c.fraction);
      continue;
    }
    Stop s = stop_of([&] { r.through_header(); });
    EXPECT_STREQ(s.what(), "Program aborted @ 483");
    EXPECT_EQ(s.status, kExitStop);
    EXPECT_EQ(test::lines_from(r.con.lines(), " value for split is outside acceptable range"),
              (std::vector<std::string>{" value for split is outside acceptable range", ""}));
  }
}

// ---------------------------------------------------------------- legacy layout

TEST(MapHeader, ALegacyMapGetsItsHeaderInTheKeywordFormInItsCopy) {
  {
    MapRun r;
    // The first line begins with neither "#" nor ":", which selects the legacy layout and with it
    // the converted copy. The long last line leaves enough characters for the 12 x 8 = 96 cells.
    r.write_map(
        crlf({"legacy map", ":Projection UTM", ":Ellipsoid NAD83", ":Zone 17", ":xOrigin 436000",
              ":yOrigin 4790000.5", ":xCount 12", ":yCount 8", ":xDelta 1000", ":yDelta 1000",
              ":contourInterval 10", ":imperviousArea 3", ":classCount 6.9", ":elevConversion 0.5",
              ":endHeader", std::string(1000, '0')}));
    r.through_header();
    // No close is needed before this, because records() flushes the output first. The expected
    // text fixes the column of each value: a UTM copy carries datum and zone and writes origins
    // with three decimals.
    EXPECT_EQ(r.records("new_format.map"),
              (std::vector<std::string>{
                  "#",
                  ":CoordSys           UTM       ",
                  ":datum1              NAD83     ",
                  ":Zone               17        ",
                  "#",
                  ":xOrigin              436000.000",
                  ":yOrigin             4790000.500",
                  "#",
                  ":xCount                       12",
                  ":yCount                        8",
                  ":xDelta                 1000.000",
                  ":yDelta                 1000.000",
                  "#",
                  ":ContourInterval          10.000",
                  ":ImperviousArea            3.000",
                  // the count the map gives (the reader truncates it too), so that
                  // the copy reads back as the map does
                  ":ClassCount                    6",
                  ":ElevConversion            0.500",
                  "#                      File converted from basin.map" + std::string(21, ' '),
                  ":endHeader          ",
              }));
  }
  {
    MapRun r;
    // A geographic map gets its datum but no zone line, and its origins have five decimals, since
    // a thousandth of a degree would be too coarse. Keywords that the map leaves out appear in the
    // copy as zeros; the class count is 0 and not the -1 that ntype holds.
    r.write_map(crlf({"legacy map", ":Projection LATLONG", ":Datum WGS84", ":xOrigin -80.25",
                      ":yOrigin 45.5", ":xCount 3", ":yCount 2", ":xDelta 30", ":yDelta 15",
                      ":endHeader"}));
    r.through_header();
    EXPECT_EQ(r.records("new_format.map"),
              (std::vector<std::string>{
                  "#",
                  ":CoordSys           LATLONG   ",
                  ":datum1              WGS84     ",
                  "#",
                  ":xOrigin               -80.25000",
                  ":yOrigin                45.50000",
                  "#",
                  ":xCount                        3",
                  ":yCount                        2",
                  ":xDelta                  0.50000",
                  ":yDelta                  0.25000",
                  "#",
                  ":ContourInterval           0.000",
                  ":ImperviousArea            0.000",
                  ":ClassCount                    0",
                  ":ElevConversion            0.000",
                  "#                      File converted from basin.map" + std::string(21, ' '),
                  ":endHeader          ",
              }));
  }
  {
    MapRun r;  // other projections carry neither datum nor zone
    // Datum and zone are given on purpose, so that their absence from the copy comes from the
    // projection and not from the map.
    r.write_map(crlf(join(join({"legacy map"}, kOneCell),
                          {":Projection CARTESIAN", ":Datum X", ":Zone 3", ":endHeader"})));
    r.through_header();
    std::vector<std::string> copy = r.records("new_format.map");
    // Stops the test before the indexing below could read past a copy that is too short.
    ASSERT_GE(copy.size(), 3u);
    EXPECT_EQ(copy[1], ":CoordSys           CARTESIAN ");
    // The separator directly after the projection line shows that neither :datum1 nor :Zone was
    // written.
    EXPECT_EQ(copy[2], "#");
  }
}

}  // namespace
}  // namespace wpp
