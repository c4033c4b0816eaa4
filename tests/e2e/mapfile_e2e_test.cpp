// The map file's steps through the real binary, answers replayed from
// wpp_responses.txt in a temporary basin folder. Only what these steps own is
// checked: their console lines, the first records of the info file and of the
// converted map, and their stops with the exit status; later steps go on after them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::crlf;
using test::join;
using test::Lines;
using test::section;

// `n` is cut to the number of lines, so short output shows up as a mismatch of the lists and not
// as a read past the end.
Lines prefix(const Lines& lines, std::size_t n) {
  return Lines(lines.begin(),
               lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
}

// A basin folder with a response file naming basin.map and the given wetland split.
void basin_folder(const test::TempDir& dir, const std::string& map, const char* split = "50.0") {
  // Call this before the run: it writes all the input these tests use, and the map must be called
  // basin.map because the response file names it so.
  test::write_file(dir / "class_combine.csv", "");
  test::write_file(dir / "basin.map", map);
  // With the answers in this file, the tests can give the program an empty standard input. `split`
  // is put in as text, so a value such as "NaN" reaches the program unchanged.
  test::write_file(
      dir / "wpp_responses.txt",
      crlf({"version_#                     4", "map_file_name                 basin.map",
            "par_file_name                 na", "initial                       NK",
            "no_outlets_&_locations        0", "no_inlets_&_locations         0",
            std::string("wetland_split_%               ") + split,
            "split_type_1~2                1", "min_allowed_slope                0.0001000",
            "adjust_frac_y|n               n", "nca_choice_1|2                0",
            "%_to_use(choice_1)               0.0000000", "nca_classes(1-3)(choice_2)    0",
            "create_max|mean.r2c_y~n       n"}));
}

// A grid of 3 columns and 2 rows with 3 classes. It ends with its end line, so blocks can be
// joined straight on. Contour interval, impervious area and elevation conversion are left out, and
// the tests expect them as zero.
const Lines kHeader = {":Projection UTM",    ":Ellipsoid GRS80", ":Zone 17",  ":xOrigin 500000.0",
                       ":yOrigin 4800000.0", ":xCount 3",        ":yCount 2", ":xDelta 1000.0",
                       ":yDelta 1000.0",     ":classCount 3",    ":endHeader"};

TEST(MapFileRun, KeywordMapEchoesItsHeaderAndBlocks) {
  test::TempDir dir;
  // The map ends after the directions, with no class block although the header announces three
  // classes. The run therefore cannot complete, and its status is not checked here.
  basin_folder(dir, crlf(join(join({"# basin map", "#"}, kHeader),
                              {":elevations", "300 200 100", "310 210 110", ":fractions", "0 100 0",
                               "0 50 0", ":directions", "0 3 0", "0 2 0"})));
  test::ProcessResult r = test::run_wpp(dir.path(), "");
  const Lines con = test::split_lines(r.out);
  EXPECT_EQ(section(con, " Ensim compatible free format map file expected", 25),
            (Lines{" Ensim compatible free format map file expected",
                   "",
                   "#" + std::string(79, ' '),
                   ":" + std::string(79, ' '),
                   " projection=UTM       ",
                   " datum1=GRS80     ",
                   " zone=17        ",
                   " xorigin=   500000.0    ",
                   " yorigin=   4800000.    ",
                   " xcount=           3",
                   " ycount=           2",
                   " xdelta=   1000.000    ",
                   " ydelta=   1000.000    ",
                   " cintv=  0.0000000E+00",
                   " aimpr=  0.0000000E+00",
                   " antype=   3.000000    ",
                   " elvconv=  0.0000000E+00",
                   " Number of classes now includes the impervious class",
                   " Number of classes stipulated =            3",
                   " Is this correct?",
                   "",
                   "  Hit enter to continue",
                   " before allocating area17",
                   " area17 allocated",
                   ""}));
  EXPECT_EQ(section(con, " frac will NOT be adjusted for nca", 3),
            (Lines{" frac will NOT be adjusted for nca",
                   " but the class areas may be depending on your answer", ""}));
  // Asks for 16 records but lists 15, so it passes only if the info file ends after the
  // directions. Rows are numbered from the south: the map's first row, "0 100 0", appears as row 2
  // and "0 50 0" as row 1.
  EXPECT_EQ(
      prefix(test::read_records(dir / "wpp_info.txt"), 16),
      (Lines{"#" + std::string(79, ' '), ":" + std::string(79, ' '), "",
             " fraction of the elemement within the basin", "   4   4    1    2    3",
             "   4   4    0    0    0", "   0   2   0. 100.   0.", "   0   1   0.  50.   0.", "",
             " drainage directions", " 1=ne,2=e,3=se,4=s,5=sw,6=w,7=nw,8=n", "   4   4   1   2   3",
             "   4   4   0   0   0", "   0   2   0   3   0", "   0   1   0   2   0"}));
  // the run stops long before the listings: it leaves no empty stand-in of them
  for (const char* f : {"new_format.shd", "old_format.shd", "ssdata.out"})
    EXPECT_FALSE(test::fs::exists(dir / f)) << f;
  // A map already in the keyword form is not converted; the next test covers the form that is.
  EXPECT_FALSE(test::fs::exists(dir / "new_format.map"));
}

TEST(MapFileRun, LegacyMapIsCopiedInTheKeywordForm) {
  test::TempDir dir;
  // The header is the same as in the test above, but the title has no "#" and the block names have
  // no colon.
  basin_folder(dir, crlf(join(join({"legacy map"}, kHeader),
                              {"elevations", " 300 200 100", " 310 210 110", "fractions",
                               "   0 100   0", "   0  50   0", "directions", " 0 3 0", " 0 2 0"})));
  test::ProcessResult r = test::run_wpp(dir.path(), "");
  const Lines copy = test::read_records(dir / "new_format.map");
  // 19 header records and three blocks of a heading and two rows: 19 + 3 * 3 = 28. Keywords are
  // renamed (":Projection" to ":CoordSys", ":Ellipsoid" to ":datum1"), values missing from the
  // source are written as 0.000, and block headings are padded to 80 characters.
  EXPECT_EQ(prefix(copy, 28),
            (Lines{"#",
                   ":CoordSys           UTM       ",
                   ":datum1              GRS80     ",
                   ":Zone               17        ",
                   "#",
                   ":xOrigin              500000.000",
                   ":yOrigin             4800000.000",
                   "#",
                   ":xCount                        3",
                   ":yCount                        2",
                   ":xDelta                 1000.000",
                   ":yDelta                 1000.000",
                   "#",
                   ":ContourInterval           0.000",
                   ":ImperviousArea            0.000",
                   ":ClassCount                    3",
                   ":ElevConversion            0.000",
                   "#                      File converted from basin.map                     ",
                   ":endHeader          ",
                   "elevations" + std::string(70, ' '),
                   "  300.  200.  100. ",
                   "  310.  210.  110. ",
                   "fractions" + std::string(71, ' '),
                   "   0 100   0",
                   "   0  50   0",
                   "directions" + std::string(70, ' '),
                   " 0 3 0",
                   " 0 2 0"}));
}

TEST(MapFileRun, StopsWithTheirTextsAndStatus) {
  struct Case {
    const char* what;
    Lines map;
    const char* split;
    int status;
    std::string err;
  };
  // The smallest set of blocks that fits kHeader, two rows of three values each, so that a case
  // with a sound header fails only for the value it changes.
  const Lines blocks = {":e", "1 2 3", "4 5 6", ":f", "0 0 0", "0 0 0", ":d", "0 0 0", "0 0 0"};
  for (const Case& c : {
           Case{"projection", join({":Projection utm", ":endHeader"}, blocks), "0", 1,
                "Program aborted @ 407\n"},
           Case{"split", join(kHeader, blocks), "150.0", 1, "Program aborted @ 483\n"},
           // NaN lies inside no range (it gave every cell an area of 1 m²)
           Case{"split not a number", join(kHeader, blocks), "NaN", 1, "Program aborted @ 483\n"},
           Case{"elevation row", join(kHeader, {":e", "1 2 3", "4 x 6"}), "0", 1,
                " Program aborted: the elevation block in basin.map, grid row 1 (1 = southern "
                "row), line "
                "14: a value is not a number\n"},
           Case{"no end line",
                {":Projection UTM", ":xCount 3"},
                "0",
                2,
                "wpp: end of file while reading the keyword header of the map file (unit 31, file "
                "basin.map)\n"},
       }) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that no file of one run is there for the next.
    test::TempDir dir;
    basin_folder(dir, crlf(c.map), c.split);
    test::ProcessResult r = test::run_wpp(dir.path(), "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(MapFileRun, AMapNamedInTheDialogueThatDoesNotExistStops) {
  test::TempDir dir;
  // No response file is written here, so the answers have to come from standard input, and the
  // map's name is one that the folder does not hold.
  test::write_file(dir / "class_combine.csv", "");
  // start-up pause, then the fourteen answers of the dialogue
  test::ProcessResult r =
      test::run_wpp(dir.path(), "\nnosuch.map\nna\nNK\n0\n0\n0\n0.0001\nn\nn\n\n\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Program aborted in wpp.exe @ 324\n");
  // The name is padded to 40 characters, 10 of its own and 30 blanks, and the line feeds around it
  // make the match cover the whole line.
  EXPECT_NE(r.out.find("\n file nosuch.map" + std::string(30, ' ') + " not found\n\n"),
            std::string::npos);
}

}  // namespace
}  // namespace wpp
