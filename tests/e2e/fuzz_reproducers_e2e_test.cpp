// Every reproducer kept in a fuzz harness's corpus (fuzz/corpus/<harness>/), run by
// the real binary on the example basin with the file that harness fuzzes replaced by
// the reproducer: the run must end in a normal end, a stop or a diagnostic (status 0,
// 1 or 2), never a crash or a sanitizer report (make test-asan gives those a status of
// their own). A reproducer added to a corpus is a regression test from then on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = test::fs;

struct Harness {
  const char* name;
  const char* basin;
  const char* file;  // the file of the basin that the reproducer replaces
};

// The harnesses whose input is one file of a basin; class_combine's first byte chooses
// class_combine.csv (even) or class_combine.txt (odd).
const Harness kHarnesses[] = {
    {"map_keyword", "snake_river", "snake_river.map"},
    {"map_legacy", "snake_river_legacy", "snake_river_legacy.map"},
    {"responses", "snake_river", "wpp_responses.txt"},
    {"class_combine", "snake_river", nullptr},
    {"subbasin_imp", "snake_river", "SubBasinImpPc.txt"},
    {"r2s", "snake_river", "dem.r2s"},
    {"parfile", "snake_river", "snake_river_par.csv"},
};

TEST(FuzzReproducers, EveryRunEndsInANormalEndAStopOrADiagnostic) {
  int runs = 0;
  for (const Harness& h : kHarnesses) {
    const fs::path corpus = test::source_dir() / "fuzz/corpus" / h.name;
    if (!fs::exists(corpus)) continue;
    for (const auto& e : fs::directory_iterator(corpus)) {
      SCOPED_TRACE(std::string(h.name) + "/" + e.path().filename().string());
      std::string input = test::read_file(e.path());
      test::TempDir dir;
      test::copy_example(h.basin, dir.path());
      std::string name = h.file ? h.file : "";
      if (!h.file) {
        if (input.empty()) continue;
        fs::remove(dir / "class_combine.csv");
        name =
            (static_cast<unsigned char>(input[0]) & 1) ? "class_combine.txt" : "class_combine.csv";
        input.erase(0, 1);
      }
      test::write_file(dir / name, input);
      const test::ProcessResult r = test::run_wpp(
          dir.path(),
          test::read_file(test::source_dir() / "examples" / (std::string(h.basin) + ".input")));
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << "status " << r.status << "\n"
                                                                   << r.err;
      ++runs;
    }
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace wpp
