// Runs of the real binary on the example basins. The point files of the network and
// of the non-contributing areas are compared with their expected files, which
// make_golden.py checks against tests/e2e/data/make_expected_points.py, a computation
// apart from the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::ExampleRun;

const ExampleRun& keyword_run() {
  static ExampleRun run("snake_river");
  return run;
}

TEST(ExampleBasin, RunsWithoutAStop) {
  const ExampleRun& run = keyword_run();
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

TEST(ExampleBasin, NetworkPointFilesMatchTheIndependentComputation) {
  const ExampleRun& run = keyword_run();
  for (const char* f : {"next.xyz", "rank_n2.xyz", "nca.xyz"}) {
    EXPECT_EQ(test::read_file(run.dir / f),
              test::read_file(test::source_dir() / "tests/e2e/golden/snake_river" / f))
        << f;
  }
  // every element drains to a later one: no drain error was written
  EXPECT_FALSE(test::fs::exists(run.dir / "wpp_drain_errors.txt"));
  EXPECT_EQ(test::read_records(run.dir / "wpp_element_pairs.txt").size(), 897u);
}

TEST(ExampleBasin, ConsoleShowsTheRunsSteps) {
  const std::string& out = keyword_run().result.out;
  std::vector<std::string> in_order = {
      " Found wpp_responses.txt",
      " Ensim compatible free format map file expected",
      " projection=UTM",
      " area17 allocated",
      " nca.r2s file found",
      " A DEM file has been found",
      " no points in the dem.r2s file:          16",
      " Done calculating mean elevations",
      " outlet grid rank,row,col,frac  898   24    2    0",
      " We have found            1 outlets",
  };
  std::size_t at = 0;
  for (const std::string& s : in_order) {
    std::size_t k = out.find(s, at);
    ASSERT_NE(k, std::string::npos) << "missing or out of order: " << s;
    at = k + s.size();
  }
  EXPECT_EQ(out.find("WARNING: missing blank edge(s)"), std::string::npos);
}

TEST(ExampleBasin, InfoFileHasTheFirstEchoes) {
  std::vector<std::string> info = test::read_records(keyword_run().dir / "wpp_info.txt");
  auto has = [&](const std::string& s) {
    return std::find(info.begin(), info.end(), s) != info.end();
  };
  EXPECT_TRUE(has(" fraction of the elemement within the basin"));
  EXPECT_TRUE(has(" drainage directions"));
  EXPECT_TRUE(has(" 1=ne,2=e,3=se,4=s,5=sw,6=w,7=nw,8=n"));
  EXPECT_TRUE(has("    class   col  row   total   # in class"));
}

TEST(ExampleBasin, LegacyLayoutTwinRunsAndWritesTheConvertedMap) {
  ExampleRun run("snake_river_legacy");
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
  std::vector<std::string> copy = test::read_records(run.dir / "new_format.map");
  ASSERT_GT(copy.size(), 20u);
  EXPECT_EQ(copy[0], "#");
  EXPECT_EQ(copy[1], ":CoordSys           UTM       ");
  // the same basin: as many elements drain as in the keyword twin
  EXPECT_EQ(test::read_records(run.dir / "rank_n2.xyz").size(), 897u);
  EXPECT_FALSE(test::fs::exists(run.dir / "wpp_drain_errors.txt"));
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// The console without the lines that differ between the layouts by design: the
// keyword layout's notice and comment-line echo, the legacy layout's copy of the
// river-class rows on the console, and the response file's map name.
std::vector<std::string> layout_free_console(const std::string& out) {
  std::vector<std::string> r;
  for (const std::string& l : test::split_lines(out)) {
    if (l.find_first_not_of(" 0123456789") == std::string::npos) continue;
    if (l == " Ensim compatible free format map file expected" || l.starts_with(":") ||
        l.starts_with("map_file_name"))
      continue;
    r.push_back(l);
  }
  return r;
}

TEST(ExampleBasin, TheConvertedCopyOfTheLegacyMapRunsAsTheLegacyMapItself) {
  ExampleRun legacy("snake_river_legacy");
  ASSERT_EQ(legacy.result.status, 0);
  // the copy under a name of its own (a map named new_format.map is refused: the
  // run writes that file), with the legacy basin's other files
  test::TempDir dir;
  test::copy_example("snake_river_legacy", dir.path());
  test::fs::remove(dir / "snake_river_legacy.map");
  test::fs::copy_file(legacy.dir / "new_format.map", dir / "converted.map");
  std::string responses = test::read_file(dir / "wpp_responses.txt");
  const std::string old_name = "snake_river_legacy.map";
  responses.replace(responses.find(old_name), old_name.size(),
                    padded("converted.map", old_name.size()));
  test::write_file(dir / "wpp_responses.txt", responses);
  test::ProcessResult copy = test::run_wpp(dir.path(), test::example_input("snake_river_legacy"));

  EXPECT_EQ(copy.status, legacy.result.status);
  EXPECT_EQ(copy.err, legacy.result.err);
  // Every output alike but for the map's name, the clock and, at the top of the
  // listings, the comment line that a map in the keyword layout begins with.
  auto same_run = [](std::string text) {
    static const std::regex name(R"((snake_river_legacy|converted)\.map *)");
    static const std::regex clock(R"(\d\d:\d\d:\d\d  \d\d-\d\d-\d\d\d\d)");
    text = std::regex_replace(test::mask_dates(text), name, "MAP");
    return std::regex_replace(text, clock, "TIME");
  };
  auto without_comment_echo = [](const std::string& text) {
    EXPECT_TRUE(text.starts_with("#" + std::string(79, ' ') + "\r\n") ||
                text.starts_with(":" + std::string(79, ' ') + "\r\n"));
    return text.substr(82);
  };
  for (const char* f : {"next.xyz", "rank_n2.xyz", "nca.xyz", "wpp_element_pairs.txt",
                        "old_format.shd", "new_shd.r2c"})
    EXPECT_EQ(same_run(test::read_file(dir / f)), same_run(test::read_file(legacy.dir / f))) << f;
  for (const char* f : {"new_format.shd", "wpp_info.txt"})
    EXPECT_EQ(same_run(without_comment_echo(test::read_file(dir / f))),
              same_run(test::read_file(legacy.dir / f)))
        << f;
  EXPECT_EQ(layout_free_console(copy.out), layout_free_console(legacy.result.out));
  // the copy of a copy is not written: the copy is in the keyword layout
  EXPECT_FALSE(test::fs::exists(dir / "new_format.map"));
}

}  // namespace
}  // namespace wpp
