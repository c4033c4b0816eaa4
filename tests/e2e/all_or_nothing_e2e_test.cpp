// Outputs under faults, through the real binary: a run that fails (status 2) or is
// killed leaves every output either as it was before the run or complete from the
// run, and no temporary once a later run has ended; every failure is reported.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

const std::string kBasin = "snake_river";

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The outputs of one complete run of the example (dates masked), by name.
const std::map<std::string, std::string>& complete_outputs() {
  static const std::map<std::string, std::string> outputs = [] {
    test::TempDir dir;
    test::copy_example(kBasin, dir.path());
    const std::set<std::string> inputs = names_in(dir.path());
    const test::ProcessResult r = test::run_wpp(dir.path(), test::example_input(kBasin));
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> out;
    for (const std::string& name : names_in(dir.path()))
      if (!inputs.count(name)) out[name] = test::mask_all_dates(read_file(dir / name));
    return out;
  }();
  return outputs;
}

std::string earlier(const std::string& name) { return "an earlier " + name + "\r\n"; }

// The example basin holding an earlier version of every output a run writes.
struct BasinWithEarlierOutputs {
  BasinWithEarlierOutputs() {
    test::copy_example(kBasin, dir.path());
    for (const auto& [name, content] : complete_outputs()) write_file(dir / name, earlier(name));
  }
  // Every output is the earlier one (or still absent) or the complete one; none is
  // cut short.
  void expect_each_output_whole() const {
    for (const auto& [name, complete] : complete_outputs()) {
      SCOPED_TRACE(name);
      const std::string now = read_file(dir / name);
      if (now != earlier(name)) {
        EXPECT_EQ(test::mask_all_dates(now), complete);
      }
    }
  }
  std::vector<std::string> temporaries() const { return test::temporaries_in(dir.path()); }
  test::TempDir dir;
};

TEST(AllOrNothing, AFileSizeLimitAnywhereInTheRunFailsItAndLeavesEveryOutputWhole) {
  // limits below the smallest output, between the sizes of the outputs, and just
  // below the largest (the info file, written to the end of the run)
  std::size_t largest = 0;
  for (const auto& [name, content] : complete_outputs())
    largest = std::max(largest, content.size());
  for (const rlim_t limit :
       {rlim_t{512}, rlim_t{8} << 10, rlim_t{30} << 10, rlim_t{64} << 10, rlim_t{100} << 10,
        rlim_t{116} << 10, rlim_t{200} << 10, rlim_t{largest - 100}}) {
    SCOPED_TRACE(limit);
    BasinWithEarlierOutputs b;
    const test::ProcessResult r =
        test::run_wpp(b.dir.path(), test::example_input(kBasin), {}, [limit] {
          ::signal(SIGXFSZ, SIG_IGN);
          const rlimit l{limit, limit};
          ::setrlimit(RLIMIT_FSIZE, &l);
        });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wpp: "), std::string::npos) << r.err;
    b.expect_each_output_whole();
    EXPECT_EQ(b.temporaries(), std::vector<std::string>{});
    // and the next run, given the room, writes them all
    const test::ProcessResult again = test::run_wpp(b.dir.path(), test::example_input(kBasin));
    EXPECT_EQ(again.status, 0) << again.err;
    for (const auto& [name, complete] : complete_outputs())
      EXPECT_EQ(test::mask_all_dates(read_file(b.dir / name)), complete) << name;
  }
}

TEST(AllOrNothing, AConsoleThatCannotBeWrittenFailsTheRun) {
  BasinWithEarlierOutputs b;
  const test::ProcessResult r = test::run_wpp(b.dir.path(), test::example_input(kBasin), {}, [] {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full >= 0) ::dup2(full, 1);
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "wpp: write error on standard output: No space left on device\n");
  b.expect_each_output_whole();
  EXPECT_EQ(b.temporaries(), std::vector<std::string>{});
}

TEST(AllOrNothing, AFolderThatTakesNoNewFileStopsTheRunBeforeAnythingChanges) {
  BasinWithEarlierOutputs b;
  std::map<std::string, std::string> before;
  for (const std::string& name : names_in(b.dir.path())) before[name] = read_file(b.dir / name);
  ASSERT_EQ(::chmod(b.dir.path().c_str(), 0555), 0);
  // the superuser writes anywhere: the run is made by another user then
  const bool root = ::geteuid() == 0;
  const test::ProcessResult r =
      test::run_wpp(b.dir.path(), test::example_input(kBasin), {}, [root] {
        if (root && ::setuid(65534) != 0) _exit(125);
      });
  ::chmod(b.dir.path().c_str(), 0755);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Program aborted: no file can be created in the folder " +
                       b.dir.path().string() + " (Permission denied)\n");
  EXPECT_NE(
      r.out.find(" The run writes its outputs there: please run it in a folder you can write to"),
      std::string::npos)
      << r.out;
  std::map<std::string, std::string> after;
  for (const std::string& name : names_in(b.dir.path())) after[name] = read_file(b.dir / name);
  EXPECT_EQ(after, before);
}

TEST(AllOrNothing, AnOutputThatIsALinkIsReplacedNotWrittenThrough) {
  BasinWithEarlierOutputs b;
  test::TempDir elsewhere;
  write_file(elsewhere / "precious.txt", "kept\r\n");
  fs::remove(b.dir / "next.xyz");
  fs::create_symlink(elsewhere / "precious.txt", b.dir / "next.xyz");
  const test::ProcessResult r = test::run_wpp(b.dir.path(), test::example_input(kBasin));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(elsewhere / "precious.txt"), "kept\r\n");
  EXPECT_FALSE(fs::is_symlink(b.dir / "next.xyz"));
  EXPECT_EQ(read_file(b.dir / "next.xyz"), complete_outputs().at("next.xyz"));
}

TEST(AllOrNothing, ARunKilledAtAnyPauseLeavesEveryOutputWholeAndTheNextRunCleansUp) {
  // the example's run waits for the console at its pauses and questions; it is
  // killed at each of them in turn
  int killed = 0;
  for (int pauses = 0;; ++pauses) {
    SCOPED_TRACE(pauses);
    BasinWithEarlierOutputs b;
    test::ConsoleByLine run(b.dir.path());
    bool waiting = true;
    for (int k = 0; k < pauses && waiting; ++k) waiting = run.give_line();
    if (!waiting) break;  // the run has ended before this pause
    run.kill_now();
    ++killed;
    b.expect_each_output_whole();
    // a temporary the killed run left behind is replaced by the next run
    const test::ProcessResult again = test::run_wpp(b.dir.path(), test::example_input(kBasin));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(b.temporaries(), std::vector<std::string>{});
    for (const auto& [name, complete] : complete_outputs())
      EXPECT_EQ(test::mask_all_dates(read_file(b.dir / name)), complete) << name;
  }
  EXPECT_GE(killed, 5);
}

}  // namespace
}  // namespace wpp
