// The whole run on each example basin against its golden files: every file the run
// writes, and its console output, byte for byte with the dates and times masked. The
// golden files are regenerated, and checked apart from the program as far as they
// can be, by tests/e2e/golden/make_golden.py.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = test::fs;

// The masking of make_golden.py.
std::string masked(const std::string& s) { return test::mask_all_dates(s); }

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = test::read_file(e.path());
  return files;
}

class GoldenRun : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRun, EveryFileTheRunWritesMatchesItsGoldenFile) {
  const std::string basin = GetParam();
  test::TempDir dir;
  test::copy_example(basin, dir.path());
  const auto inputs = files_in(dir.path());
  const test::ProcessResult r = test::run_wpp(dir.path(), test::example_input(basin));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  auto written = files_in(dir.path());
  for (const auto& [name, content] : inputs) {
    EXPECT_EQ(written[name], content) << "the run changed its input " << name;
    written.erase(name);
  }
  written["console.txt"] = r.out;

  const auto golden = files_in(test::source_dir() / "tests/e2e/golden" / basin);
  std::set<std::string> names;
  for (const auto& f : written) names.insert(f.first);
  for (const auto& f : golden) names.insert(f.first);
  for (const std::string& name : names) {
    SCOPED_TRACE(basin + "/" + name);
    const auto w = written.find(name);
    const auto g = golden.find(name);
    if (w == written.end()) {
      ADD_FAILURE() << "the run no longer writes " << name;
    } else if (g == golden.end()) {
      ADD_FAILURE() << "the run writes " << name << ", which has no golden file";
    } else {
      // EXPECT_EQ on whole files would print them: name the first line that differs
      const test::Lines a = test::split_lines(masked(w->second));
      const test::Lines b = test::split_lines(g->second);
      std::size_t k = 0;
      while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
      EXPECT_TRUE(masked(w->second) == g->second)
          << "first difference on line " << k + 1
          << ":\n  run:    " << (k < a.size() ? a[k] : "(end of file)")
          << "\n  golden: " << (k < b.size() ? b[k] : "(end of file)");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ExampleBasins, GoldenRun,
                         ::testing::Values("snake_river", "snake_river_legacy"));

}  // namespace
}  // namespace wpp
