// Runs of the real binary on the example basins: the whole watershed file and the two
// legacy listings against their golden files (dates masked; the listings regression
// only), and the rank and next frames against the grids worked out apart from the
// program (tests/e2e/data/make_expected_points.py).

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

struct ExampleRun {
  explicit ExampleRun(const std::string& example, const std::vector<std::string>& args = {})
      : name(example) {
    test::copy_example(example, dir.path());
    r = test::run_wpp(dir.path(), test::example_input(name), args);
  }
  std::string produced(const std::string& file) const {
    return masked(test::read_file(dir / file));
  }
  std::string expected(const std::string& file) const {
    return masked(test::read_file(test::source_dir() / "tests/e2e/golden" / name / file));
  }
  // the clock of new_format.shd is written as hh:mm:ss  dd-mm-yyyy
  static std::string masked(const std::string& s) {
    static const std::regex created(R"(\d\d:\d\d:\d\d  \d\d-\d\d-\d{4})");
    return std::regex_replace(test::mask_dates(s), created, "hh:mm:ss  DD-MM-YYYY");
  }
  std::string name;
  test::TempDir dir;
  test::ProcessResult r;
};

const ExampleRun& keyword_run() {
  static ExampleRun run("snake_river");
  return run;
}

void expect_the_expected_files(const ExampleRun& run) {
  EXPECT_EQ(run.r.status, 0);
  EXPECT_EQ(run.r.err, "");
  for (const char* f : {"new_shd.r2c", "new_format.shd", "old_format.shd"})
    EXPECT_EQ(run.produced(f), run.expected(f)) << f;
}

TEST(WatershedFileRun, KeywordExampleWritesTheExpectedFiles) {
  expect_the_expected_files(keyword_run());
}

TEST(WatershedFileRun, LegacyLayoutExampleWritesTheExpectedFiles) {
  expect_the_expected_files(ExampleRun("snake_river_legacy"));
}

TEST(WatershedFileRun, RankAndNextFramesMatchTheIndependentComputation) {
  const Lines file = test::read_records(keyword_run().dir / "new_shd.r2c");
  const Lines want =
      test::read_records(test::source_dir() / "tests/e2e/data/snake_river/network_frames.txt");
  const std::size_t rows = 38;  // the example is not cropped
  ASSERT_EQ(want.size(), 2 * rows);
  const Lines rank = test::section(file, "#     1                 Rank", rows + 1);
  const Lines next = test::section(file, "#     2             NextGrid", rows + 1);
  ASSERT_EQ(rank.size(), rows + 1);
  ASSERT_EQ(next.size(), rows + 1);
  EXPECT_EQ(Lines(rank.begin() + 1, rank.end()), Lines(want.begin(), want.begin() + rows));
  EXPECT_EQ(Lines(next.begin() + 1, next.end()), Lines(want.begin() + rows, want.end()));
}

// Started with an argument beginning with n: the same file without the comment line
// before each frame.
TEST(WatershedFileRun, ArgumentNDropsTheFrameComments) {
  ExampleRun run("snake_river", {"n"});
  EXPECT_EQ(run.r.status, 0);
  const Lines full = test::read_records(keyword_run().dir / "new_shd.r2c");
  Lines without;
  bool data = false;
  for (const std::string& r : full) {
    if (data && r.starts_with("#")) continue;
    if (r.starts_with(":EndHeader")) data = true;
    without.push_back(ExampleRun::masked(r));
  }
  Lines got;
  for (const std::string& r : test::read_records(run.dir / "new_shd.r2c"))
    got.push_back(ExampleRun::masked(r));
  EXPECT_EQ(got, without);
}

}  // namespace
}  // namespace wpp
