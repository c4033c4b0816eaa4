/*
 * Writes the side grids of a cropped 3 x 4 basin and checks the files, their headers and the
 * console. SideGridRun prepares the class fractions and the window; calling dem() before
 * write_side_grids adds the elevations and a different projection. The writer then puts out the
 * two elevation grids, if there is a DEM, followed by the fraction sum. The grids share one header
 * record in the run, so what is left in it shows in the files.
 */
#include "builder/side_grids.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/units.hpp"

namespace wpp {
namespace {

using test::Lines;

// A 3 x 4 UTM basin of 1 km cells whose window drops the western column and the
// northern row: rows 1..2, columns 2..4. Three class planes (ntype 2); the last one
// is not part of the sum.
struct SideGridRun : test::BlockRun {
  SideGridRun() {
    shape(3, 4);
    Store& st = run.st;
    test::place_in_utm_zone_11(st);
    st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
    st.geometry.crop_west = 1;
    st.geometry.crop_north = 1;
    st.classes.ntype = 2;
    create_fln(st);
    st.classes.classfrac.create(3, 4, 3);
    // Cells outside the window get a value far from any real fraction, so reading one by mistake
    // would give a sum of 18.
    st.classes.classfrac.fill(9.0f);  // the cropped cells
    const float fractions[2][3][3] = {
        {{0.6f, 0.3f, 0.1f}, {0.5f, 0.5f, 0.0f}, {0.25f, 0.25f, 0.5f}},
        {{0.0f, 0.0f, 1.0f}, {0.1f, 0.2f, 0.7f}, {1.0f, 0.0f, 0.0f}},
    };
    // The table starts at the window's south-west cell, which is row 1, column 2 of the full grid,
    // hence the offsets 1 and 2.
    for (int i = 1; i <= 2; ++i)
      for (int j = 2; j <= 4; ++j)
        for (int k = 1; k <= 3; ++k) st.classes.classfrac(i, j, k) = fractions[i - 1][j - 2][k - 1];
    run.ans.mapfile = "a_basin_map_file_with_a_long_name_of_forty_characters.map";
    run.hdr.WrittenBy = "AB";  // the user's initials, replaced for the side grids
  }
  void dem() {
    Store& st = run.st;
    run.ans.answer_dem = YesNoAnswer('y');
    st.grids.elv_mean.create(3, 4);
    st.grids.elv_max.create(3, 4);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) {
        // Each value tells its own cell, which exposes shifted or swapped indices: row 1, column 2
        // has mean 102.25 and maximum 1002.
        st.grids.elv_mean(i, j) = static_cast<float>(100 * i + j) + 0.25f;
        st.grids.elv_max(i, j) = static_cast<float>(1000 * i + j);
      }
    // what dem.r2s left in the record
    run.hdr.Projection = "UTM";
    run.hdr.Ellipsoid = "GRS80";
    // This zone differs from the map's zone 11, so a header shows which of the two projections was
    // used.
    run.hdr.Zone = 17;
  }
  // Takes the last two records, which are the data rows only while the window is two rows high.
  Lines data_rows(const std::string& file) {
    const Lines all = records(file);
    return Lines(all.end() - 2, all.end());
  }
};

TEST(SideGrids, WithoutDemOnlyTheFractionSumIsWrittenWithTheMapsProjection) {
  SideGridRun r;
  write_side_grids(r.run);
  EXPECT_EQ(r.records("frac_sum.r2c"),
            test::read_records(test::source_dir() / "tests/builder/data/frac_sum_no_dem.r2c"));
  EXPECT_FALSE(test::fs::exists(r.dir / "elv_means.r2c"));
  EXPECT_FALSE(test::fs::exists(r.dir / "elv_max.r2c"));
  EXPECT_EQ(r.console(), (Lines{" Paused - hit enter to continue 88888", " frac_sum written"}));
  // The slot keeps the name of the grid written last.
  EXPECT_EQ(r.run.st.files.fln_slot(kSlotGridFile).trimmed(), "frac_sum.r2c");
}

TEST(SideGrids, WithDemTheElevationGridsComeFirstUnderTheDemsProjection) {
  SideGridRun r;
  r.dem();
  write_side_grids(r.run);
  EXPECT_EQ(r.data_rows("elv_means.r2c"),
            (Lines{"   102.25   103.25   104.25", "   202.25   203.25   204.25"}));
  EXPECT_EQ(r.data_rows("elv_max.r2c"),
            (Lines{"  1002.00  1003.00  1004.00", "  2002.00  2003.00  2004.00"}));
  // The southern row comes first. Its first cell is 0.6 + 0.3 = 0.90; adding the third plane would
  // turn each sum into 1.00.
  EXPECT_EQ(r.data_rows("frac_sum.r2c"),
            (Lines{"     0.90     1.00     0.50", "     0.00     0.30     1.00"}));
  const Lines max = r.records("elv_max.r2c");
  EXPECT_EQ(max[13], ":Name                         max grid elevations                     ");
  EXPECT_EQ(max[16], ":Ellipsoid          GRS80     ");
  EXPECT_EQ(max[17], ":Zone                             17");
  // the first 30 characters of the map file's name
  EXPECT_EQ(max[22], ":SourceFile                             a_basin_map_file_with_a_long_n");
  EXPECT_EQ(r.records("elv_means.r2c")[13],
            ":Name                         mean grid elevations                    ");
  EXPECT_EQ(r.console(), (Lines{" elv_means.r2c written", " elv_max.r2c written",
                                " Paused - hit enter to continue 88888", " frac_sum written"}));
}

TEST(SideGrids, EmptyWindowWritesHeadersOnly) {
  SideGridRun r;
  // Two southern rows and one northern row use up all three, so the header must report a yCount of
  // 0 and no data may follow it.
  r.run.st.geometry.crop_south = 2;  // with the northern row gone, no row is left
  write_side_grids(r.run);
  const Lines f = r.records("frac_sum.r2c");
  EXPECT_EQ(f.back(), ":endHeader                              ");
  EXPECT_EQ(f[27], ":yCount                            0");
}

// Leading blanks and a trailing letter are tolerated, so " 7N" gives 7. Text without a leading
// number gives zone 0 instead of an error.
TEST(SideGrids, MapZoneTextGivesItsLeadingNumber) {
  for (const auto& [text, zone] :
       {std::pair{"11", 11}, std::pair{" 7N", 7}, std::pair{"unknown", 0}}) {
    Store st;
    name_projection(st.geometry, "UTM");
    st.geometry.datum1 = "WGS84";
    st.geometry.zone = text;
    GridHeader hdr;
    take_map_projection(st, hdr);
    EXPECT_EQ(hdr.Zone, zone) << text;
    EXPECT_EQ(hdr.Projection, "UTM");
    EXPECT_EQ(hdr.Ellipsoid, "WGS84");
  }
}

}  // namespace
}  // namespace wpp
