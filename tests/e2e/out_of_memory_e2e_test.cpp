// Memory that runs out for good in the middle of a run, through the real binary of both
// builds: a preloaded malloc (tests/support/failing_malloc.c) fails from its N-th call
// on, as an address-space limit reached for good does. Whatever the point, the run
// ends with status 3 and "wpp: out of memory", leaves no temporary, and every output
// is as it was before the run or complete: nothing between the failure and the exit
// may need memory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using test::n_lines;

// Runs `program` on the tiny basin in `dir` with the failing malloc preloaded.
test::ProcessResult run_with_malloc(const std::string& program, const fs::path& dir,
                                    const char* variable, const std::string& value) {
  return test::run_program(program, dir, n_lines(100), {}, [=] {
    ::setenv("LD_PRELOAD", WPP_FAILING_MALLOC, 1);
    ::setenv(variable, value.c_str(), 1);
  });
}

TEST(OutOfMemory, MemoryThatStaysExhaustedEndsTheRunWithStatus3AndEveryOutputWhole) {
  if (std::string(WPP_FAILING_MALLOC).empty())
    GTEST_SKIP() << "the sanitizers replace malloc themselves";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer replaces malloc itself";
#endif
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    // a complete run, and the number of allocations it takes
    test::TempDir first;
    test::copy_example("tiny_basin", first.path());
    const std::map<std::string, std::string> inputs = test::folder_files(first.path());
    const fs::path count = first / "malloc_count";
    ASSERT_EQ(run_with_malloc(p.path, first.path(), "WPP_MALLOC_COUNT_TO", count.string()).status,
              0);
    const long calls = std::stol(read_file(count));
    fs::remove(count);
    std::map<std::string, std::string> complete;
    for (const auto& [name, content] : test::folder_files(first.path(), true))
      if (!inputs.contains(name)) complete[name] = content;

    for (int eighth = 1; eighth <= 7; ++eighth) {
      const long from = calls * eighth / 8;
      SCOPED_TRACE("malloc fails from call " + std::to_string(from) + " of " +
                   std::to_string(calls));
      test::TempDir dir;
      test::copy_example("tiny_basin", dir.path());
      for (const auto& [name, content] : complete) write_file(dir / name, "earlier\r\n");
      const test::ProcessResult r =
          run_with_malloc(p.path, dir.path(), "WPP_MALLOC_FAILS_FROM", std::to_string(from));
      EXPECT_EQ(r.status, 3);
      EXPECT_TRUE(r.err.ends_with("wpp: out of memory\n")) << r.err;
      EXPECT_EQ(test::temporaries_in(dir.path()), std::vector<std::string>{});
      for (const auto& [name, content] : test::folder_files(dir.path()))
        EXPECT_TRUE(inputs.contains(name) || complete.contains(name)) << name;
      for (const auto& [name, full] : complete) {
        const std::string now = read_file(dir / name);
        if (now != "earlier\r\n") {
          EXPECT_EQ(test::mask_all_dates(now), full) << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace wpp
