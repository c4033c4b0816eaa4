// The outputs of a run are the same bytes whatever the number of threads that form
// them (WPP_THREADS): one thread, two, and one per core, on both example basins and on
// a generated basin of several thousand elements.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "basin_map.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;

struct Outputs {
  int status = -1;
  std::string console, errors;
  std::map<std::string, std::string> files;  // every file of the folder after the run
};

// Each run gets a fresh folder, filled by make_basin before the program starts, so nothing left by
// an earlier run can enter the comparison. The thread count travels in WPP_THREADS, set by the
// callback handed to run_wpp.
Outputs run_with_threads(const std::function<void(const fs::path&)>& make_basin,
                         const std::string& input, int threads) {
  test::TempDir dir;
  make_basin(dir.path());
  const std::string count = std::to_string(threads);
  const test::ProcessResult r =
      test::run_wpp(dir.path(), input, {}, [&count] { ::setenv("WPP_THREADS", count.c_str(), 1); });
  Outputs o;
  o.status = r.status;
  // Two runs start at different times, so dates are masked here and in the files below; otherwise
  // the clock alone could make them differ.
  o.console = test::mask_all_dates(r.out);
  o.errors = r.err;
  for (const auto& e : fs::directory_iterator(dir.path()))
    o.files[e.path().filename().string()] = test::mask_all_dates(test::read_file(e.path()));
  return o;
}

void expect_same_for_any_thread_count(const std::function<void(const fs::path&)>& make_basin,
                                      const std::string& input) {
  const Outputs one = run_with_threads(make_basin, input, 1);
  // Without this floor, two runs that both failed early and left almost nothing would compare as
  // equal.
  ASSERT_GT(one.files.size(), 10u);
  // hardware_concurrency may return 0 when the count is unknown. The floor of 3 also keeps this
  // count apart from 1 and 2: a two-core machine tests 3 threads, an eight-core one 8.
  const int cores = static_cast<int>(std::max(3u, std::thread::hardware_concurrency()));
  for (int threads : {2, cores}) {
    SCOPED_TRACE(threads);
    const Outputs many = run_with_threads(make_basin, input, threads);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.errors, one.errors);
    EXPECT_EQ(many.console, one.console);
    // Equal counts, with each name of the first run found in the second, mean that no file is
    // missing and none is extra.
    ASSERT_EQ(many.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
      const auto it = many.files.find(name);
      ASSERT_NE(it, many.files.end()) << name;
      // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing two whole files; the
      // name is enough.
      EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
}

TEST(Threads, TheExampleBasinsGiveTheSameBytesOnAnyNumberOfThreads) {
  for (const std::string basin : {"snake_river", "snake_river_legacy"}) {
    SCOPED_TRACE(basin);
    expect_same_for_any_thread_count([&](const fs::path& dir) { test::copy_example(basin, dir); },
                                     test::example_input(basin));
  }
}

TEST(Threads, AGeneratedBasinOfThousandsOfElementsGivesTheSameBytesOnAnyNumberOfThreads) {
  std::string answers;
  for (int k = 0; k < 100; ++k) answers += "n\n";
  expect_same_for_any_thread_count(
      [](const fs::path& dir) { ASSERT_TRUE(wpp::bench::write_basin(150, dir)); }, answers);
}

}  // namespace
}  // namespace wpp
