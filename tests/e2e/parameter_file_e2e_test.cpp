// The example basins with their parameter file: the real binary reads it and goes on,
// and the main routine, run in-process on the same basin, leaves each element the
// channel parameters of its river class.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "builder/run.hpp"
#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

using test::example_input;

TEST(ExampleParameterFile, BothExamplesReadTheirParameterFile) {
  for (const char* name : {"snake_river", "snake_river_legacy"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    test::copy_example(name, dir.path());
    const std::string par_before = test::read_file(dir / "snake_river_par.csv");
    const test::ProcessResult r = test::run_wpp(dir.path(), example_input(name));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    const Lines console = test::split_lines(r.out);
    EXPECT_NE(std::find(console.begin(), console.end(), " parameter file read"), console.end());
    // the example's values keep every check quiet: no error or warning on the side log
    const Lines side_log = test::read_records(dir / "wpp_side_log.txt");
    ASSERT_FALSE(side_log.empty());
    EXPECT_EQ(side_log.front(),
              " Info: Opened unit          32 fln=snake_river_par.csv           ");
    for (const std::string& l : side_log)
      EXPECT_TRUE(l.find("Error") == std::string::npos && l.find("Warning") == std::string::npos)
          << l;
    EXPECT_FALSE(test::fs::exists(dir / "wpp_optimiser_warnings.txt"));
    EXPECT_EQ(test::read_file(dir / "snake_river_par.csv"), par_before);
  }
}

// The channel parameters of the example's river classes as its parameter file gives
// them: flz, pwr, r1n, r2n, mndr, aa2, aa3, aa4, widep, theta, kcond.
constexpr std::array<std::array<float, 11>, 4> kClassValues{{
    {},
    {0.1e-4f, 2.5f, 0.1f, 0.04f, 1.2f, 1.1f, 0.043f, 1.0f, 20.0f, 0.5f, 0.2f},   // upland
    {0.5e-5f, 2.0f, 0.08f, 0.035f, 1.1f, 1.5f, 0.05f, 1.0f, 40.0f, 0.5f, 0.2f},  // canyon
    {0.1e-4f, 2.5f, 0.1f, 0.03f, 1.0f, 1.1f, 0.043f, 1.0f, 20.0f, 0.5f, 0.2f},   // lake
}};

std::array<float, 11> element_values(const Store& st, int n) {
  return {st.channel.flz_g(n),   st.channel.pwr_g(n),   st.channel.r1n_g(n),  st.channel.r2n_g(n),
          st.channel.mndr_g(n),  st.channel.aa2_g(n),   st.channel.aa3_g(n),  st.channel.aa4_g(n),
          st.channel.widep_g(n), st.channel.theta_g(n), st.channel.kcond_g(n)};
}

TEST(ExampleParameterFile, ElementsCarryTheParametersOfTheirRiverClass) {
  test::TempDir dir;
  test::copy_example("snake_river", dir.path());
  test::ScopedCwd cwd(dir.path());
  test::Console con(example_input("snake_river"));
  wpp::Run run(con.io);
  try {
    wpp(run);
  } catch (const Stop& s) {
    FAIL() << s.what();
  }
  con.io.close_all();
  const Store& st = run.st;
  ASSERT_EQ(st.channel.nrvr, 3);
  ASSERT_EQ(st.network.naa, 897);
  EXPECT_EQ(run.par.classcount, 6);
  EXPECT_EQ(st.channel.rivtype[3], "lake");

  auto element_at = [&](int row, int col) {
    for (int n = 1; n <= st.network.naa; ++n)
      if (st.network.row(n) == row && st.network.col(n) == col) return n;
    return 0;
  };
  // The highest cell, the basin's outlet cell, a cell two columns east of it and the
  // three lake cells, with their river classes as the map's block gives them (classes
  // grow with drainage area: the river and its lake are class 3).
  const std::array<int, 6> elements = {1,
                                       element_at(24, 3),
                                       element_at(24, 5),
                                       element_at(20, 8),
                                       element_at(19, 9),
                                       element_at(19, 10)};
  const std::array<int, 6> classes = {1, 3, 2, 3, 3, 3};
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const int n = elements[e];
    ASSERT_GT(n, 0) << e;
    SCOPED_TRACE("element " + std::to_string(n));
    EXPECT_EQ(st.channel.iak(n), classes[e]);
    EXPECT_EQ(element_values(st, n), kClassValues[static_cast<std::size_t>(classes[e])]);
  }
  // and every element of the basin agrees with its class
  for (int n = 1; n <= st.network.naa; ++n) {
    ASSERT_TRUE(st.channel.iak(n) >= 1 && st.channel.iak(n) <= 3) << n;
    ASSERT_EQ(element_values(st, n), kClassValues[static_cast<std::size_t>(st.channel.iak(n))])
        << n;
  }
}

}  // namespace
}  // namespace wpp
