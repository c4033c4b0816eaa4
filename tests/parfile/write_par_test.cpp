// write_par on stores read from the example parameter file or made by hand: the
// variants by file-name slot, the console records, the failures and the warnings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "parfile/par_write_fixture.hpp"

namespace wpp {
namespace {

using test::line_of;
using test::Lines;
using test::ParSession;

// Pads a name with blanks to a fixed column width. The expected console records need it: 50
// columns for the "written" record, 256 for the names in the failure texts.
std::string name_field(const std::string& name, std::size_t width) { return padded(name, width); }

// One slot with the exact lines its file must hold. An empty ddsflg matches what line_of gives
// back when no line starts with the prefix, so one comparison covers both a present and an absent
// line.
struct SlotCase {
  int slot;
  std::string ddsflg;      // the :ddsflg, line, "" when none is written
  std::string fratio;      // the :fratio, line
  std::string intcap_jan;  // the :IntCap_Jan, line
};

// Runs a new session for each slot, since a write also changes parts of the store (itype and the
// evapotranspiration table) and a shared session would carry that into the next case.
TEST(WritePar, TheFileNameSlotSelectsTheVariant) {
  // the example's forest class has fratio 1.2 and a January capacity of 1.6
  const std::string stored_fratio =
      ":fratio,              1.00    ,    1.00    ,    1.20    ,    1.00    ,    1.00    ,    1.00 "
      "   ,"
      "# int. capacity multiplier";
  const std::string stored_jan =
      ":IntCap_Jan,             0.500,       0.200,       1.600,       0.500,       0.050,       "
      "0.100,"
      "# interception capacity jan mm";
  // Slots 24 and 25 sit on either side of the point where the :ddsflg line appears, and 601 is the
  // highest slot accepted. Slot 26 folds the ratio into the capacities: the forest class gets 1.6
  // * 1.2 = 1.920 and its ratio becomes 1.00, so the product is unchanged. The other classes have
  // ratio 1.00 and keep their capacities.
  const SlotCase cases[] = {
      {1, "", stored_fratio, stored_jan},
      {24, "", stored_fratio, stored_jan},
      {25, ":ddsflg,      1,# 0=single run  1=DDS ", stored_fratio, stored_jan},
      {26, ":ddsflg,      0,# 0=single run  1=DDS ",
       ":fratio,              1.00    ,    1.00    ,    1.00    ,    1.00    ,    1.00    ,    "
       "1.00    ,"
       "# int. capacity multiplier",
       ":IntCap_Jan,             0.500,       0.200,       1.920,       0.500,       0.050,       "
       "0.100,"
       "# interception capacity jan mm"},
      {601, "", stored_fratio, stored_jan},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    ParSession s;
    s.read(test::ParLines().text());
    // write hands back the text of the stop, so an empty string means that write_par returned
    // normally.
    ASSERT_EQ(s.write("out.csv", c.slot), "");
    const Lines out = s.file("out.csv");
    EXPECT_EQ(line_of(out, ":ddsflg"), c.ddsflg);
    // The comma closes the keyword, so a longer keyword with the same beginning cannot match.
    EXPECT_EQ(line_of(out, ":fratio,"), c.fratio);
    EXPECT_EQ(line_of(out, ":IntCap_Jan"), c.intcap_jan);
    // the switch section keeps its other lines in their order
    const auto at = std::find(out.begin(), out.end(), ":OptimizationSwitches");
    ASSERT_NE(at, out.end());
    // Both markers are counted: 7 lines without :ddsflg, 8 with it. An extra or a lost line moves
    // the end marker away from the back of the section.
    Lines section(at, at + (c.ddsflg.empty() ? 7 : 8));
    EXPECT_EQ(section.back(), ":EndOptimizationSwitches");
    // the store keeps its own values: the variant is only in the file
    EXPECT_EQ(s.par.fratio(3), 1.2f);
    // Month 1, class 3: still 1.6 after slot 26 has written 1.920, so the multiplication must not
    // be done in the store itself.
    EXPECT_EQ(s.par.intcap(1, 3), 1.6f);
  }
}

// Only debug level 2 adds a record after the "written" one; levels 0, 1 and 3 must leave it alone.
TEST(WritePar, ConsoleRecordsAfterTheFile) {
  for (int iopt : {0, 1, 2, 3}) {
    SCOPED_TRACE("iopt " + std::to_string(iopt));
    ParSession s;
    s.read(test::ParLines().text());
    s.st.switches.iopt = iopt;
    // Marks where the console stood before the write, so that records from the session's earlier
    // steps stay out of the comparison.
    const std::size_t before = s.console().size();
    ASSERT_EQ(s.write("out.csv"), "");
    Lines expected{" " + name_field("out.csv", 50) + "written"};
    if (iopt == 2) expected.push_back(" param before return @ 9989");
    const Lines console = s.console();
    // Compares everything after the mark, so an unexpected extra record fails as well as a missing
    // one.
    EXPECT_EQ(Lines(console.begin() + static_cast<std::ptrdiff_t>(before), console.end()),
              expected);
  }
}

// Writing is not free of side effects: the store is brought into line with what a reader of the
// new file would find.
TEST(WritePar, TheStoreAgreesWithWhatTheFileGivesBack) {
  ParSession s;
  // The file gives 3, so the -2 expected after the write can come only from itype_before_read.
  s.read(test::ParLines().replace(":itype", ":itype,                3,# channel type").text());
  ASSERT_EQ(s.par.itype, 3);
  // Without a nonzero value here, the zeros checked after the write would prove nothing.
  ASSERT_NE(s.par.monthly_et(7, 1), 0.0f);  // the example has an evapotranspiration table
  // A negative fraction tells truncation from the alternatives: -2.7 truncates to -2, while
  // rounding or flooring would give -3.
  s.par.itype_before_read = -2.7f;
  ASSERT_EQ(s.write("out.csv"), "");
  // the channel type the run had before the file was read, truncated toward zero
  EXPECT_EQ(s.par.itype, -2);
  EXPECT_EQ(line_of(s.file("out.csv"), ":itype"),
            ":itype,               -2,# channel type - floodplain/no");
  // no evapotranspiration table is written, and none is kept
  for (int m = 1; m <= 12; ++m)
    for (float v : s.par.monthly_et.row(m)) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(line_of(s.file("out.csv"), ":MonthlyEvap"), "");
  EXPECT_EQ(line_of(s.file("out.csv"), ":Montly_ET"), "");
}

// Nothing is read here, so no header comments lie between the creation date and the first section,
// and the line numbers 0 to 3 are fixed.
TEST(WritePar, AStoreWithoutHeaderCommentsStartsWithTheGlobalSection) {
  ParSession s;
  s.par.rainsnowtemp = 1000000.0f;
  // Class names are indexed from 1. The two names left unset must come out as blank 12-column
  // fields, so that the columns stay in place.
  s.st.channel.rivtype[1] = "main";
  ASSERT_EQ(s.write("out.csv"), "");
  const Lines out = s.file("out.csv");
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0], ":FileType,   RillmarkParameter     10.10,# parameter file version number");
  EXPECT_EQ(out[1], ":CreationDate ,2026-12-17  19:49:16");  // the console's clock
  EXPECT_EQ(out[2], ":GlobalParameters");
  EXPECT_EQ(out[3], ":iopt,                 1,# debug level");
  // a value too wide for its field, and a13 that nothing sets
  EXPECT_EQ(line_of(out, ":rainsnowtemp,"), ":rainsnowtemp,**********,# rain/snow temperature");
  EXPECT_EQ(line_of(out, ":a13,"), ":a13,              0.000,# ");
  EXPECT_EQ(line_of(out, ":RiverClassName"),
            ":RiverClassName,  main        ,            ,            ,");
  // every section framed by its markers and followed by a "#" line
  for (std::string_view end :
       {":EndGlobalParameters", ":EndOptimizationSwitches", ":EndRoutingParameters",
        ":EndHydrologicalParameters", ":EndSnowParameters", ":EndInterceptionCapacityTable",
        ":EndGlobalSnowParLimits", ":EndGlobalParLimits", ":EndAPILimits", ":EndRoutingParLimits",
        ":EndHydrologicalParLimits", ":EndSnowParLimits"}) {
    const auto at = std::find(out.begin(), out.end(), end);
    ASSERT_NE(at, out.end()) << end;
    // Guards the look at at[1] below, which would run past the end if the marker were the last
    // line.
    ASSERT_NE(at + 1, out.end()) << end;
    EXPECT_EQ(at[1], "#") << end;
  }
  EXPECT_EQ(out.back(), "#");
}

// The stored rate is per hour and the file's is per day, so both the rate and its limit are scaled
// by 24, while the factor and its limit are written as stored.
TEST(WritePar, SublimationByMode) {
  struct Case {
    SublimationMode mode;
    std::string line;    // the sublimation line of the snow section
    std::string sublow;  // the lower sublimation limit
  };
  // For the rate, 0.05 * 24 = 1.200 and the limit 0.01 * 24 = 0.240. With the factor, 0.5 and 0.01
  // go out unscaled. Mode none is written just as mode rate is.
  const Case cases[] = {
      {SublimationMode::factor,
       ":sublim_factor,          0.500,       0.500,# sublimation factor ratio",
       ":sublow,             0.100E-01,   0.100E-01,"},
      {SublimationMode::rate,
       ":sublim_rate,            1.200,       1.200,# sublimation rate mm/day",
       ":sublow,             0.240    ,   0.240    ,"},
      {SublimationMode::none,
       ":sublim_rate,            1.200,       1.200,# sublimation rate mm/day",
       ":sublow,             0.240    ,   0.240    ,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ParSession s(1, 2);
    s.par.sublimation_mode = c.mode;
    // Factor and rate are both filled, with different values, so the line shows which of the two
    // the mode picked.
    s.par.sublim_factor.fill(0.5f);
    s.par.sublim_rate.fill(0.05f);  // per hour
    s.par.snow_limits["sublow"].fill(0.01f);
    ASSERT_EQ(s.write("out.csv"), "");
    const Lines out = s.file("out.csv");
    // The prefix stops at the underscore to match either keyword, so a line of the wrong kind is
    // found and reported instead of being missed.
    EXPECT_EQ(line_of(out, ":sublim_"), c.line);
    EXPECT_EQ(line_of(out, ":sublow,"), c.sublow);
    // exactly one sublimation line
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](const std::string& l) { return l.starts_with(":sublim_"); }),
              1);
  }
}

// With kSlotNone no file is opened by write_par: it writes on whatever the given unit is connected
// to, and the name in the console record comes from that connection.
TEST(WritePar, SlotZeroWritesOnTheUnitsConnection) {
  ParSession s;
  s.read(test::ParLines().text());
  int ios = 0;
  s.con.io.open(40, "mine.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  ASSERT_EQ(ios, 0);
  ASSERT_EQ(s.write("", kSlotNone, 40), "");
  // The unit is closed by write_par although the caller opened it, so a caller must not go on
  // writing to it.
  EXPECT_FALSE(s.con.io.is_open(40));
  EXPECT_EQ(s.file("mine.csv").front(),
            ":FileType,   RillmarkParameter     10.10,# parameter file version number");
  EXPECT_EQ(s.console().back(), " " + name_field("mine.csv", 50) + "written");

  // on the console: the file goes to standard output, and the console stays usable
  ParSession c;
  c.read(test::ParLines().text());
  ASSERT_EQ(c.write("", kSlotNone, kConsole), "");
  // Unlike a file unit, the console must survive the write; this record shows that it still takes
  // output.
  c.con.io.print(kConsole, {"after"});
  const Lines out = c.console();
  // The file's lines share the console with the two records after them; the size check protects
  // the index out.size() - 2.
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(line_of(out, ":FileType"),
            ":FileType,   RillmarkParameter     10.10,# parameter file version number");
  EXPECT_EQ(out[out.size() - 2], " " + name_field("console", 50) + "written");
  EXPECT_EQ(out.back(), " after");
}

// Three refusals that come before any file is made: a bad slot, a named file combined with the
// console unit, and a store never filled.
TEST(WritePar, ASlotOutsideTheTableAFileOnTheConsoleOrAStoreNotReadStops) {
  // The nearest values outside the range 0 .. 601, one at each end.
  for (int slot : {-1, 602}) {
    ParSession s;
    s.read(test::ParLines().text());
    const std::string stop_text = s.write("out.csv", slot);
    EXPECT_EQ(stop_text, "Program aborted in write_par: no file-name slot " + std::to_string(slot));
    EXPECT_EQ(s.console().back(),
              " write_par: file-name slot " + std::to_string(slot) + " is outside 0 .. 601");
  }
  {
    ParSession s;
    s.read(test::ParLines().text());
    EXPECT_EQ(s.write("out.csv", 1, kConsole),
              "Program aborted in write_par: no file can be opened on the console");
    EXPECT_FALSE(test::fs::exists(s.dir / "out.csv"));
  }
  // Built without ParSession, whose store can be written even when nothing was read. The class
  // counts are set below, but they alone do not make the store writable.
  Store st;
  create_fln(st);
  st.channel.nrvr = 3;
  ParStore par;
  par.classcount = 6;
  test::TempDir dir;
  // The slot holds a relative name, so the working folder decides where out.csv would appear.
  // Declared after dir, this object is destroyed before it.
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  st.files.fln_slot(1) = "out.csv";
  try {
    // Called directly, so the Stop exception arrives here instead of being turned into a returned
    // text.
    write_par(con.io, st, par, kUnitParameters, 1);
    ADD_FAILURE() << "an empty store was written";
  } catch (const Stop& s) {
    EXPECT_EQ(std::string(s.what()), "Program aborted in write_par: the parameter store is empty");
  }
  EXPECT_FALSE(test::fs::exists(dir / "out.csv"));
}

TEST(WritePar, AReadOnlyTargetStopsWithTheOpenFailureTexts) {
  ParSession s;
  s.read(test::ParLines().text());
  test::write_file(s.dir / "locked.csv", "an earlier file\r\n");
  test::make_read_only(s.dir / "locked.csv");
  // Declared outside the block so that the text outlives the change of user.
  std::string stop_text;
  {
    // Root may write to a read-only file, so the open would succeed without this. The block ends
    // before the checks, which run under the original identity again.
    test::AsUnprivilegedUser user;
    stop_text = s.write("locked.csv", 7, 45);
  }
  EXPECT_EQ(stop_text, " Program aborted in write_par_10 @ ~104");
  const Lines expected{"  Error opening",
                       " " + name_field("locked.csv", 256),
                       " on unit=          45",
                       "",
                       " When this happens, output files ended up read only",
                       " Delete all files in the debug directory & ",
                       " delete all most recent output files in the ",
                       " results directory and try again",
                       ""};
  const Lines console = s.console();
  ASSERT_GE(console.size(), expected.size());
  EXPECT_EQ(Lines(console.end() - static_cast<std::ptrdiff_t>(expected.size()), console.end()),
            expected);
  // The failed open must neither truncate nor replace the earlier file.
  EXPECT_EQ(test::read_file(s.dir / "locked.csv"), "an earlier file\r\n");
}

TEST(WritePar, AFailedWriteOfTheFirstLineStopsWithTheWriteFailureTexts) {
  ParSession s;
  s.read(test::ParLines().text());
  std::string stop_text;
  {
    // The first line is longer than 16 bytes, so the limit is already met there: the open succeeds
    // and the write fails with EFBIG, the number expected after "ios =".
    test::FileSizeLimit limit(16);
    stop_text = s.write("out.csv", 3);
  }
  EXPECT_EQ(stop_text, "program aborted in write_par @ 160");
  const Lines expected{" ios =           " + std::to_string(EFBIG), " error writing ",
                       " " + name_field("out.csv", 256),
                       " Check if files in results are write protect"};
  const Lines console = s.console();
  ASSERT_GE(console.size(), expected.size());
  EXPECT_EQ(Lines(console.end() - static_cast<std::ptrdiff_t>(expected.size()), console.end()),
            expected);
}

// Names of river classes and land-cover classes for a store made by hand.
void name_classes(ParSession& s) {
  // Fills the names from index 1 with short plain ones such as r1 and c1, which bring no warning
  // of their own into the side log.
  for (int k = 1; k <= s.st.channel.nrvr; ++k)
    s.st.channel.rivtype[static_cast<std::size_t>(k)] = "r" + std::to_string(k);
  for (int k = 1; k <= s.par.classcount; ++k)
    s.par.parclassname[static_cast<std::size_t>(k)] = "c" + std::to_string(k);
}

std::vector<std::string> warned_keywords(const Lines& side_log) {
  std::vector<std::string> keys;
  for (const auto& l : side_log) {
    // Name warnings go on with "the river class" or "the class" and no colon, so this prefix
    // passes over them.
    if (!l.starts_with(" Warning: the :")) continue;
    // Position 14 is the colon that starts the keyword, and the keyword runs to the next blank.
    // Its comma is kept when it follows directly, as in ":flz,", while ":ClassName" has none.
    keys.push_back(l.substr(14, l.find(' ', 14) - 14));
  }
  return keys;
}

// A value takes 12 columns and a comma, so the last of n values ends at label width + 13 * n - 1.
// With 38 values, labels of 18, 19 and 20 columns give 511, 512 and 513: only the last passes the
// limit of 512.
TEST(WritePar, LinesLongerThanAReaderKeepsAreWrittenAndWarnedOf) {
  // 39 classes: every per-class line passes 512 columns; 38: only the lines of the
  // ak2fs limits, whose labels are 20 characters wide (the fratio limits, 19 wide, end
  // their last value in column 512)
  {
    ParSession s(39, 39);
    name_classes(s);
    ASSERT_EQ(s.write("wide.csv"), "");
    const Lines out = s.file("wide.csv");
    const std::string fpet = line_of(out, ":fpet,");
    // One comma after the keyword and one after each of the 39 values, which shows that the long
    // line was not cut.
    EXPECT_EQ(std::count(fpet.begin(), fpet.end(), ','), 40);
    EXPECT_EQ(fpet.size(),
              18u + 39u * 13u + std::string("# interception evaporation factor * pet").size());
    const std::vector<std::string> keys = warned_keywords(s.side_log());
    for (std::string k :
         {":RiverClassName,", ":flz,", ":fpfactor,", ":ClassName", ":fpet,", ":sdcsca,",
          ":IntCap_Dec,", ":flzhgh,", ":widephgh,", ":ak2fsdlt,", ":r3hgh,", ":sdcdhgh,"})
      EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    // Three :ClassName lines are too long, and each gets its own warning.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), ":ClassName"), 3);
    // 18 + 39 * 13 - 1 = 524: the column counts to the end of the last value, not to the comma
    // after it.
    const std::string first = test::line_of(s.side_log(), " Warning: the :RiverClassName,");
    EXPECT_EQ(first,
              " Warning: the :RiverClassName, line of wide.csv has its 39 values up to column 524; "
              "a reader keeps "
              "512 columns of a line, so the file cannot be read back whole");
  }
  {
    ParSession s(38, 38);
    name_classes(s);
    ASSERT_EQ(s.write("wide.csv"), "");
    // The whole list is compared, so a warning for a line that just fits in 512 columns would fail
    // here.
    EXPECT_EQ(warned_keywords(s.side_log()),
              (std::vector<std::string>{":ak2fsdlt,", ":ak2fslow,", ":ak2fshgh,"}));
  }
}

// Unsuitable names are neither changed nor refused: the file gets them as they are, and the side
// log says which ones would upset a later read.
TEST(WritePar, NamesThatWouldNotReadBackAreWrittenAndWarnedOf) {
  ParSession s(2, 6);
  name_classes(s);
  s.st.channel.rivtype[2] = "lake reach";
  s.par.parclassname[1] = "crop,corn";
  s.par.parclassname[2] = "'quoted";
  s.par.parclassname[3] = "a/b";
  s.par.parclassname[4] = "3*wet";
  s.par.parclassname[5] = "water";  // a short name: padded, no warning
  ASSERT_EQ(s.write("names.csv"), "");
  // The blank inside "lake reach" stays in its 12-column field.
  EXPECT_EQ(line_of(s.file("names.csv"), ":RiverClassName"),
            ":RiverClassName,  r1          ,lake reach  ,");
  EXPECT_EQ(line_of(s.file("names.csv"), ":ClassName"),
            ":ClassName       ,crop,corn   ,'quoted     ,a/b         ,3*wet       ,water       ,c6 "
            "         ,"
            "# class name");
  // River classes are checked before land-cover classes, each in index order. The doubled quote
  // before quoted is the message's own quote followed by the one in the name.
  const Lines expected{
      " Warning: the river class name 'lake reach' of river class 2 holds a blank; it is written "
      "as it "
      "stands, and reading names.csv back would shift every later name",
      " Warning: the class name 'crop,corn' of class 1 holds a comma; it is written as it stands, "
      "and "
      "reading names.csv back would shift every later name",
      " Warning: the class name ''quoted' of class 2 begins with a quote; it is written as it "
      "stands, and "
      "reading names.csv back would shift every later name",
      " Warning: the class name 'a/b' of class 3 holds a slash; it is written as it stands, and "
      "reading "
      "names.csv back would shift every later name",
      " Warning: the class name '3*wet' of class 4 begins with a repeat count; it is written as it "
      "stands, "
      "and reading names.csv back would shift every later name",
  };
  // Comparing the full log also shows that r1, water and c6 raise no warning.
  EXPECT_EQ(s.side_log(), expected);
}

}  // namespace
}  // namespace wpp
