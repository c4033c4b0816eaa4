/*
 * Checks the file new_ch_par.r2c that write_channel_parameters writes, one frame for each of
 * eleven channel parameters. ChannelRun prepares a complete small basin, and each test changes at
 * most one condition before calling the writer: the parameter flag, the number of kept elements or
 * whether the file can be opened. The results are read back from the temporary folder or taken
 * from the console.
 */
#include "builder/channel_parameters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"

namespace wpp {
namespace {

using test::Lines;

// A 2 x 3 UTM basin: elements 1 and 2 in the northern row drain east into the
// receiving element 3 in the south-eastern corner; two river classes' parameters
// placed on elements 1 and 2 as the parameter file gives them.
struct ChannelRun : test::BlockRun {
  ChannelRun() {
    // The order matters: network() writes into grids that shape() creates, and the channel vectors
    // must exist before the loop at the end fills them.
    shape(2, 3);
    Store& st = run.st;
    create_fln(st);
    test::place_in_utm_zone_11(st);
    st.geometry.xdelta = st.geometry.ydelta = st.geometry.al = 1000.0f;
    st.map.cintv = 10.0f;
    st.map.elvconv = 1.0f;
    st.channel.nrvr = 2;
    network({{2, 1, 2}, {2, 2, 3}, {1, 3, 0}}, 2);
    st.network.na_new = 3;
    create_channel_vectors(st);
    // Pointers to members let one loop fill all the vectors. The values differ between most
    // elements and parameters, so a swapped frame or cell shows up in the file comparison.
    const std::vector<std::pair<Vec<float> ChannelParameters::*, std::pair<float, float>>> values =
        {
            {&ChannelParameters::flz_g, {1.0e-5f, 2.5e-4f}},
            {&ChannelParameters::pwr_g, {2.5f, 1.75f}},
            {&ChannelParameters::r1n_g, {0.05f, 0.1f}},
            {&ChannelParameters::r2n_g, {0.03f, 0.035f}},
            {&ChannelParameters::mndr_g, {1.2f, 1.0f}},
            {&ChannelParameters::aa2_g, {0.011f, 0.02f}},
            {&ChannelParameters::aa3_g, {0.043f, 0.043f}},
            {&ChannelParameters::aa4_g, {1.0f, 1.0f}},
            {&ChannelParameters::theta_g, {0.5f, -0.5f}},
            {&ChannelParameters::widep_g, {10.0f, 20.0f}},
            {&ChannelParameters::kcond_g, {0.1f, -0.1f}},
        };
    for (const auto& [v, pair] : values) {
      (st.channel.*v)(1) = pair.first;
      (st.channel.*v)(2) = pair.second;
      (st.channel.*v)(3) = 99.0f;  // the receiving element is written as 0
    }
    // Without this flag the writer leaves no file and prints nothing.
    st.switches.parflag = true;
    st.files.fln_slot(kSlotParameterFile) = "basin_par.csv";
    run.hdr.WrittenBy = "rillmark/wpp";
  }
};

TEST(ChannelParameters, SmallBasinMatchesAHandWrittenFile) {
  ChannelRun r;
  write_channel_parameters(r.run);
  const Lines got = r.records("new_ch_par.r2c");
  // The expected file is found through source_dir() because the fixture has made the temporary
  // folder the working folder.
  const Lines want =
      test::read_records(test::source_dir() / "tests/builder/data/new_ch_par_small.r2c");
  // A difference in length ends the test here, before the loop indexes both lists.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
  Lines expected;
  for (int f = 1; f <= 11; ++f)
    expected.push_back("  frame= " + format_text("(I12)", {f}) + "  written");
  expected.insert(expected.end(), {"", " new_ch_par.r2c written", ""});
  EXPECT_EQ(r.console(), expected);
}

TEST(ChannelParameters, WrittenOnlyWithAParameterFile) {
  ChannelRun r;
  r.run.st.switches.parflag = false;
  write_channel_parameters(r.run);
  EXPECT_FALSE(test::fs::exists(r.dir / "new_ch_par.r2c"));
  EXPECT_TRUE(r.console().empty());
}

TEST(ChannelParameters, ExtractedBasinCountsItsKeptElements) {
  ChannelRun r;
  // Only na_new changes, while na stays 3 and naa 2. The header must therefore take its counts
  // from na_new: 2 in total and 2 - 1 = 1 in the basin.
  r.run.st.network.na_new = 2;  // an extraction kept two of the three elements
  write_channel_parameters(r.run);
  const Lines f = r.records("new_ch_par.r2c");
  EXPECT_EQ(f[18], ":TotalNumOfGrids               2");
  EXPECT_EQ(f[19], ":numGridsInBasin               1");
  EXPECT_EQ(f[20], ":DebugGridNo                   1");
}

TEST(ChannelParameters, FileThatCannotBeOpenedStops) {
  ChannelRun r;
  // A directory of the same name makes the open fail whatever rights the user running the tests
  // has.
  std::filesystem::create_directory(r.dir / "new_ch_par.r2c");
  try {
    write_channel_parameters(r.run);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(), " Program WPP aborted @ 2358");
  }
  EXPECT_EQ(r.console(), (Lines{"  Problems opening the new_par.r2c file ",
                                "  Possible cause: file open or read only", ""}));
}

}  // namespace
}  // namespace wpp
