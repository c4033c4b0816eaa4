/*
 * Checks write_templates, which writes rmk_spec.new and new.pdl from the grid window and the class
 * counts in the run. The tests fill those values, call it once per run and compare the records
 * with hand-written files or with counts worked out from the number of classes. window_centre,
 * which gives the place of the station, is also called directly. Failures to open are provoked by
 * a directory that already bears the file's name.
 */
#include "builder/templates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::Lines;

// Reads from the source tree rather than the run's scratch directory, where the files under test
// are written.
Lines expected(const std::string& name) {
  return test::read_records(test::source_dir() / "tests/builder/data" / name);
}

// A 6 x 14 UTM basin of 1 km cells whose window drops 3 western columns, 1 eastern
// column and 1 southern row: 10 columns by 5 rows.
void cropped_basin(Store& st) {
  st.geometry.xcount = 14;
  st.geometry.ycount = 6;
  test::place_in_utm_zone_11(st);
  st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
  st.geometry.crop_west = 3;
  st.geometry.crop_east = 1;
  st.geometry.crop_south = 1;
}

TEST(TemplateFiles, BothFilesMatchHandWrittenOnes) {
  test::BlockRun b;
  b.run.st.classes.ntype = 1;
  b.run.ans.nsplit = 0;
  cropped_basin(b.run.st);
  write_templates(b.run);
  EXPECT_EQ(b.records("rmk_spec.new"), expected("output_template_one_class.new"));
  EXPECT_EQ(b.records("new.pdl"), expected("new_utm_cropped.pdl"));
  EXPECT_EQ(b.console(), (Lines{" NCA class count           0", " waiting",
                                " rmk_spec.new  written", " new.pdl  written", ""}));
}

TEST(TemplateFiles, AttributeCountsAndClassLinesFollowTheClassColumns) {
  struct Case {
    int ntype, nsplit;
    std::string count_line, last_line, deficit_line;
  };
  // With n = ntype + nsplit the attribute count is 16 n + 33: 10 classes give 193, 12 give 225 and
  // 100 give 1633. The last class is numbered n + 1, hence 11, 13 and, for 101, the two stars of
  // an overflowing field. The deficit line of that class is attribute 5 n + 22: 72, 82 and 522.
  const std::vector<Case> cases = {
      {10, 0, "  193 AttributeCount", "0 193 Heat deficit mm (snow) Class 11",
       "0  72 Upper Zone Storage Deficit 11"},
      // two split classes: every group gains two lines
      {10, 2, "  225 AttributeCount", "0 225 Heat deficit mm (snow) Class 13",
       "0  82 Upper Zone Storage Deficit 13"},
      // class numbers of 100 and more do not fit the two-column field
      {99, 1, " 1633 AttributeCount", "01633 Heat deficit mm (snow) Class **",
       "0 522 Upper Zone Storage Deficit **"},
  };
  for (const Case& c : cases) {
    // Labels a failure with its case: 100, 102 or 991.
    SCOPED_TRACE(c.ntype * 10 + c.nsplit);
    test::BlockRun b;
    b.run.st.classes.ntype = c.ntype;
    b.run.ans.nsplit = c.nsplit;
    cropped_basin(b.run.st);
    write_templates(b.run);
    const Lines rmk = b.records("rmk_spec.new");
    // Five records stand besides the attribute lines, so 10 classes make 5 + 160 + 33 = 198. A
    // wrong size ends the test before rmk[1] and rmk.back() are read.
    ASSERT_EQ(rmk.size(), static_cast<std::size_t>(5 + 16 * (c.ntype + c.nsplit) + 33));
    EXPECT_EQ(rmk[1], c.count_line);
    EXPECT_EQ(rmk.back(), c.last_line);
    EXPECT_NE(std::find(rmk.begin(), rmk.end(), c.deficit_line), rmk.end());
  }
}

TEST(TemplateFiles, GeographicWindowWritesFiveDecimalsAndCentresTheStations) {
  test::BlockRun b;
  Store& st = b.run.st;
  st.geometry.xcount = 10;
  st.geometry.ycount = 4;
  st.geometry.xorigin = -120.5f;
  st.geometry.yorigin = 49.0f;
  st.geometry.xdelta = st.geometry.ydelta = 0.25f;
  name_projection(st.geometry, "LATLONG");
  st.geometry.datum1 = "WGS84";
  write_templates(b.run);
  const Lines pdl = b.records("new.pdl");
  ASSERT_EQ(pdl.size(), 36u);
  EXPECT_EQ(pdl[6], ":xOrigin              -120.50000");
  EXPECT_EQ(pdl[7], ":yOrigin                49.00000");
  EXPECT_EQ(pdl[11], ":xDelta                  0.25000");
  EXPECT_EQ(pdl[12], ":yDelta                  0.25000");
  // the centre of 10 x 4 cells of 0.25 degrees: 1.25 east and 0.5 north of the corner
  EXPECT_EQ(pdl[28],
            "     -119.       50.  centerville 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0");
  // The station record shows whole units, -119. and 50., which hides the fraction, so the centre
  // is checked again unrounded. Quarters and halves are exact in a float, so plain equality holds.
  const StationPlace c = window_centre(st);
  EXPECT_EQ(c.x, -119.25f);
  EXPECT_EQ(c.y, 49.5f);
}

TEST(TemplateFiles, StationSitsAtTheCentreOfAWindowCroppedOnOneSide) {
  Store st;
  st.geometry.xcount = 13;
  st.geometry.ycount = 4;
  st.geometry.xdelta = st.geometry.ydelta = 100.0f;
  st.geometry.crop_west = 3;  // a window of 10 columns
  // Three dropped columns of 100 plus half of the ten that remain: 300 + 500 = 800. With no rows
  // dropped, y is half of 4 x 100.
  EXPECT_EQ(window_centre(st).x, 800.0f);
  EXPECT_EQ(window_centre(st).y, 200.0f);
}

TEST(TemplateFiles, UnopenableAttributeFileIsSkippedUnopenablePointLayoutStops) {
  {
    test::BlockRun b;
    cropped_basin(b.run.st);
    // A directory of this name makes the open fail. The class count and the waiting notice are
    // then missing from the console too, but new.pdl is still written in full.
    std::filesystem::create_directory(b.dir / "rmk_spec.new");
    write_templates(b.run);
    EXPECT_EQ(b.console(),
              (Lines{"  unable to open a new rmk_spec.new file",
                     "  program not aborted but file not written", "", " new.pdl  written", ""}));
    EXPECT_EQ(b.records("new.pdl"), expected("new_utm_cropped.pdl"));
  }
  {
    test::BlockRun b;
    cropped_basin(b.run.st);
    std::filesystem::create_directory(b.dir / "new.pdl");
    try {
      write_templates(b.run);
      // Reached only if write_templates returns normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_STREQ(s.what(), "program aborted in inpgrd @ 44");
      EXPECT_EQ(s.status, kExitStop);
    }
    const Lines out = b.console();
    ASSERT_FALSE(out.empty());
    // Just the start is compared; the number after ios= is left open.
    EXPECT_TRUE(out.back().starts_with("  problems opening file new.pdl   ios=")) << out.back();
  }
}

}  // namespace
}  // namespace wpp
