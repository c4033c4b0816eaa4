// Runs of the real binary on the example basins through every step to the end of the
// run: every file the run writes is there, the longest flow path agrees with one
// worked out here from the expected network of the example
// (tests/e2e/golden/snake_river/rank_n2.xyz, which make_golden.py checks against its
// computation apart from the program), the side
// branches hang together, and a basin cut at two outlets ends with the normal-ending
// stop.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

struct WholeRun {
  explicit WholeRun(const std::string& name, const std::string& outlets = {}) {
    test::copy_example(name, dir.path());
    std::string input = test::example_input(name);
    if (!outlets.empty()) {
      std::string responses;
      std::istringstream s(test::read_file(dir / "wpp_responses.txt"));
      for (std::string line; std::getline(s, line);)
        responses +=
            (line.rfind("no_outlets", 0) == 0 ? "no_outlets_&_locations        " + outlets + "\r"
                                              : line) +
            "\n";
      test::write_file(dir / "wpp_responses.txt", responses);
      input = std::string(300, 'y');
      for (std::size_t k = 1; k < input.size(); k += 2) input[k] = '\n';
    }
    r = test::run_wpp(dir.path(), input);
  }
  test::TempDir dir;
  test::ProcessResult r;
};

const std::vector<std::string>& files_of_a_run() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f = {"wpp_info.txt",   "ssdata.out",   "next.xyz",
                                  "rank_n2.xyz",    "nca.xyz",      "new_format.shd",
                                  "old_format.shd", "new_shd.r2c",  "elv_means.r2c",
                                  "elv_max.r2c",    "frac_sum.r2c", "new_ch_par.r2c",
                                  "rmk_spec.new",   "new.pdl",      "1D_reach_locations.xyz"};
    for (int k = 1; k <= 10; ++k) {
      const std::string two =
          std::string(1, static_cast<char>('0' + k / 10)) + static_cast<char>('0' + k % 10);
      f.push_back("profil" + two + ".dat");
      f.push_back("river" + two + ".xyz");
    }
    return f;
  }();
  return files;
}

// The records of a point file as numbers, one vector per record.
std::vector<std::vector<double>> numbers(const test::fs::path& p) {
  std::vector<std::vector<double>> out;
  for (const std::string& line : test::read_records(p)) {
    std::istringstream s(line);
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

// The longest flow path of the expected network: chainage 90 m per element from the
// receiving element, the farthest element found counting down (a later one replaces
// it only when it is farther), then its receivers while they are basin elements.
// Each entry: x, y, chainage.
std::vector<std::vector<double>> expected_river_one() {
  struct Element {
    double x, y;
    int next;
  };
  std::map<int, Element> net;
  std::ifstream f(test::source_dir() / "tests/e2e/golden/snake_river/rank_n2.xyz");
  double x = 0, y = 0;
  int n = 0, next = 0, z = 0;
  // the point files place each cell a quarter of its height above its south edge;
  // the river files at its centre
  while (f >> x >> y >> n >> next >> z) net[n] = {x, y + 0.25 * 90.0, next};
  const int naa = static_cast<int>(net.size());
  std::map<int, double> chainage;
  int far = 0;
  double farthest = 0;
  for (int e = naa; e >= 1; --e) {
    const int d = net.at(e).next;
    chainage[e] = 90.0 + (d <= naa ? chainage.at(d) : 0.0);
    if (chainage[e] > farthest) {
      far = e;
      farthest = chainage[e];
    }
  }
  std::vector<std::vector<double>> river;
  for (int e = far; e >= 1 && e <= naa; e = net.at(e).next)
    river.push_back({net.at(e).x, net.at(e).y, chainage.at(e)});
  return river;
}

TEST(EndOfRunE2e, ExampleBasinsRunToTheEndAndWriteEveryFile) {
  for (const char* name : {"snake_river", "snake_river_legacy"}) {
    SCOPED_TRACE(name);
    WholeRun run(name);
    EXPECT_EQ(run.r.status, 0);
    EXPECT_EQ(run.r.err, "");
    for (const std::string& f : files_of_a_run()) EXPECT_TRUE(test::fs::exists(run.dir / f)) << f;
    const Lines out = test::split_lines(run.r.out);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.back(), " Please see file wpp_info.txt for information re: this run");

    // river 1 is the longest flow path, the farthest element first
    const auto river1 = numbers(run.dir / "river01.xyz");
    const auto expected = expected_river_one();
    ASSERT_EQ(river1.size(), expected.size());
    ASSERT_GT(river1.size(), 10u);
    for (std::size_t k = 0; k < river1.size(); ++k) {
      ASSERT_EQ(river1[k].size(), 5u);
      // seven significant digits: the cells are 90 m apart
      EXPECT_NEAR(river1[k][0], expected[k][0], 0.5) << k;
      EXPECT_NEAR(river1[k][1], expected[k][1], 0.5) << k;
      EXPECT_EQ(river1[k][2], 1.0);
      EXPECT_EQ(river1[k][3], expected[k][2]) << k;
    }
    EXPECT_EQ(test::read_file(run.dir / "river01.xyz"), test::read_file(run.dir / "profil01.dat"));
    // the side branches are shorter than the river, each no longer than the one before
    std::size_t before = river1.size();
    for (int k = 2; k <= 10; ++k) {
      const std::string f = std::string("river") + (k < 10 ? "0" : "") + std::to_string(k) + ".xyz";
      const std::size_t n = numbers(run.dir / f).size();
      EXPECT_LE(n, before) << f;
      before = n;
    }
  }
}

TEST(EndOfRunE2e, TwoOutletsEndNormallyWithoutProfiles) {
  WholeRun run("snake_river", "2     876     807");
  EXPECT_EQ(run.r.status, 0);
  EXPECT_EQ(run.r.err, "Normal ending @ 3807\n");
  EXPECT_TRUE(test::fs::exists(run.dir / "new_shd.r2c"));
  EXPECT_TRUE(test::fs::exists(run.dir / "new.pdl"));
  ASSERT_TRUE(test::fs::exists(run.dir / "1D_reach_locations.xyz"));
  EXPECT_EQ(test::fs::file_size(run.dir / "1D_reach_locations.xyz"), 0u);
  EXPECT_FALSE(test::fs::exists(run.dir / "river01.xyz"));
  const Lines out = test::split_lines(run.r.out);
  EXPECT_EQ(out.back(), " Please see wpp_info.txt for information re: this run");
  EXPECT_EQ(test::section(out, " There is more than one outlet", 2).back(),
            " so river profiles are not computed");
}

}  // namespace
}  // namespace wpp
