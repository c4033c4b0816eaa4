// What an unkind machine or a careless user does to a run, through the real binary of
// both builds: a basin without elements, a second run in the same folder, a folder
// that the user may write to but not read, a pool of threads that cannot all start,
// signals and a closed console, names that the response file cannot hold, the help
// and version arguments (also into a closed pipe or a full disk), and an earlier
// ssdata.out. Every output stays as it was or is complete, and nothing else is left.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "basin_map.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using test::n_lines;

// A folder holding a copy of the basin, and the outputs of one complete run of it
// (dates masked), by name.
struct Basin {
  explicit Basin(const std::function<void(const fs::path&)>& make, const std::string& program) {
    make(dir.path());
    const std::set<std::string> inputs = [&] {
      std::set<std::string> names;
      for (const auto& [name, content] : test::folder_files(dir.path())) names.insert(name);
      return names;
    }();
    test::TempDir first;
    make(first.path());
    const test::ProcessResult r = test::run_program(program, first.path(), n_lines(100));
    status = r.status;
    for (const auto& [name, content] : test::folder_files(first.path()))
      if (!inputs.contains(name)) complete[name] = test::mask_all_dates(content);
  }
  // Writes an earlier version of every output.
  void write_earlier_outputs() const {
    for (const auto& [name, content] : complete) write_file(dir / name, earlier(name));
  }
  static std::string earlier(const std::string& name) { return "an earlier " + name + "\r\n"; }
  // Every output is the earlier one or the complete one, and no temporary is left.
  void expect_each_output_whole() const {
    for (const auto& [name, full] : complete) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(fs::exists(dir / name));
      const std::string now = read_file(dir / name);
      if (now != earlier(name)) {
        EXPECT_EQ(test::mask_all_dates(now), full);
      }
    }
    EXPECT_EQ(test::temporaries_in(dir.path()), std::vector<std::string>{});
  }
  void expect_complete() const {
    for (const auto& [name, full] : complete)
      EXPECT_EQ(test::mask_all_dates(read_file(dir / name)), full) << name;
    EXPECT_EQ(test::temporaries_in(dir.path()), std::vector<std::string>{});
  }
  test::TempDir dir;
  std::map<std::string, std::string> complete;
  int status = 0;  // of the complete run
};

void snake_river(const fs::path& dir) { test::copy_example("snake_river", dir); }
// Its receiving cells take more than one cell each: the run ends with status 1 after
// the main outputs.
void generated(const fs::path& dir) { ASSERT_TRUE(wpp::bench::write_basin(200, dir)); }

// The tiny example with one of its blocks set to 0 in every cell.
std::function<void(const fs::path&)> tiny_without(const std::string& block) {
  return [block](const fs::path& dir) {
    test::copy_example("tiny_basin", dir);
    test::Lines map = test::split_lines(read_file(dir / "tiny_basin.map"));
    const std::size_t at = test::find_line(map, block);
    for (std::size_t k = at + 1; k <= at + 6 && k < map.size(); ++k) map[k] = "0 0 0 0 0";
    write_file(dir / "tiny_basin.map", test::crlf(map));
  };
}

TEST(HostileRuns, ABasinWithoutElementsWritesNoMadeUpElement) {
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    {
      // every cell outside the basin: twelve ranked cells, all of them receiving cells
      test::TempDir dir;
      tiny_without("Basin fraction (%)")(dir.path());
      const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(read_file(dir / "rank_n2.xyz"), "");
      EXPECT_FALSE(fs::exists(dir / "wpp_element_pairs.txt"));
      EXPECT_EQ(test::temporaries_in(dir.path()), std::vector<std::string>{});
    }
    {
      // no ranked cell at all
      test::TempDir dir;
      tiny_without("Elevation (m)")(dir.path());
      const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Program aborted in wpp: no element to extract a sub-watershed from\n");
      EXPECT_FALSE(fs::exists(dir / "wpp_element_pairs.txt"));
      EXPECT_EQ(test::temporaries_in(dir.path()), std::vector<std::string>{});
    }
  }
}

TEST(HostileRuns, ASecondRunInTheFolderStopsAtOnceAndTheFirstEndsWhole) {
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    Basin b(snake_river, p.path);
    EXPECT_EQ(b.status, 0);
    b.write_earlier_outputs();
    test::ConsoleByLine first(b.dir.path(), p.path);
    ASSERT_TRUE(first.give_line());  // past the banner's pause: the run is under way
    const auto before = test::folder_files(b.dir.path());
    const test::ProcessResult second = test::run_program(p.path, b.dir.path(), n_lines(100));
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Program aborted: another run of wpp is using the folder " +
                              fs::canonical(b.dir.path()).string() + "\n");
    EXPECT_EQ(test::folder_files(b.dir.path()), before);
    first.give_lines(n_lines(100));
    EXPECT_EQ(first.wait(), 0) << first.err();
    b.expect_complete();
  }
}

// AddressSanitizer and ThreadSanitizer reserve more address space than any limit that
// a pool could meet leaves (GCC says so by a macro, clang by a feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WPP_SANITIZER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WPP_SANITIZER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

TEST(HostileRuns, APoolThatCannotStartItsThreadsGoesOnWithFewer) {
#if defined(WPP_SANITIZER_RESERVES_ADDRESS_SPACE)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#else
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    Basin b(snake_river, p.path);
    const test::ProcessResult r = test::run_program(p.path, b.dir.path(), n_lines(100), {}, [] {
      ::setenv("WPP_THREADS", "1024", 1);
      const rlimit l{600000 * 1024ul, 600000 * 1024ul};
      ::setrlimit(RLIMIT_AS, &l);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        r.err.starts_with("wpp: not all of the 1024 threads that form the outputs could "
                          "be started ("))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    b.expect_complete();
  }
#endif
}

TEST(HostileRuns, AClosedConsoleFailsTheRunAndLeavesEveryOutputWhole) {
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    Basin b(snake_river, p.path);
    b.write_earlier_outputs();
    // as the README's unattended command, its console cut after 9000 characters
    const test::ProcessResult r = test::run_program(
        "/bin/bash", b.dir.path(), "",
        {"-c", "yes n | \"$0\" | head -c 9000 >/dev/null; exit ${PIPESTATUS[1]}", p.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "wpp: write error on standard output: Broken pipe\n");
    b.expect_each_output_whole();
  }
}

// Whether a process that dumps core writes the dump into its working folder, as a
// plain file: the dump of a run can then be seen, and is removed with the folder.
// AddressSanitizer turns core dumps off (its disable_coredump).
bool cores_go_to_the_working_folder() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#endif
  std::string pattern = read_file("/proc/sys/kernel/core_pattern");
  while (!pattern.empty() && pattern.back() == '\n') pattern.pop_back();
  rlimit l{};
  return !pattern.empty() && pattern.find_first_of("|/") == std::string::npos &&
         ::getrlimit(RLIMIT_CORE, &l) == 0 && l.rlim_max == RLIM_INFINITY;
}

// A signal sent to runs of the generated basin: after a number of pauses (where files
// are open), or at a share of a whole run's time (in the writing of the outputs, which
// the signal may also find already ended).
struct SignalPoint {
  int sig;
  int pauses;
  double share_of_run;
  enum { by_default, core_dumps_on, ignored_at_start } start = by_default;
};

void expect_signals_leave_every_output_whole(std::initializer_list<SignalPoint> points) {
  const bool core_seen = cores_go_to_the_working_folder();
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    Basin b(generated, p.path);
    EXPECT_EQ(b.status, 1);
    const auto full_run = [&] {
      const auto start = std::chrono::steady_clock::now();
      test::run_program(p.path, b.dir.path(), n_lines(100));
      return std::chrono::steady_clock::now() - start;
    }();
    for (const SignalPoint& at : points) {
      SCOPED_TRACE(testing::Message() << "signal " << at.sig << " after " << at.pauses
                                      << " pauses, " << at.share_of_run << " of the run");
      b.write_earlier_outputs();
      test::ConsoleByLine run(b.dir.path(), p.path, [&] {
        // no dump unless the row looks for one: a dump of every run would fill the disk
        rlimit core{0, 0};
        if (at.start == SignalPoint::core_dumps_on) core.rlim_cur = core.rlim_max = RLIM_INFINITY;
        ::setrlimit(RLIMIT_CORE, &core);
        if (at.start == SignalPoint::ignored_at_start) ::signal(at.sig, SIG_IGN);
      });
      bool waiting = true;
      for (int k = 0; k < at.pauses && waiting; ++k) waiting = run.give_line();
      if (at.share_of_run > 0) {
        run.give_lines(n_lines(100));
        std::this_thread::sleep_for(full_run * at.share_of_run);
      }
      run.send(at.sig);
      if (at.start == SignalPoint::ignored_at_start) run.give_lines(n_lines(100));
      const int status = run.wait();
      if (at.start == SignalPoint::ignored_at_start) {
        // its end, as the complete run's: the watershed file written, no temporary left
        EXPECT_EQ(status, b.status);
        EXPECT_NE(read_file(b.dir / "new_shd.r2c"), Basin::earlier("new_shd.r2c"));
        EXPECT_EQ(test::temporaries_in(b.dir.path()), std::vector<std::string>{});
        continue;
      }
      // a signal at a pause always finds the run; a later one may find it ended
      if (at.share_of_run == 0 || status != b.status) {
        EXPECT_EQ(status, 128 + at.sig);
      }
      if (at.start == SignalPoint::core_dumps_on && core_seen) {
        EXPECT_TRUE(run.core_dumped());
      }
      b.expect_each_output_whole();
      for (const auto& e : fs::directory_iterator(b.dir.path()))
        if (const std::string name = e.path().filename().string();
            name == "core" || name.starts_with("core."))
          fs::remove(e.path());
    }
  }
}

TEST(HostileRuns, ASignalLeavesEveryOutputAsItWasOrComplete) {
  expect_signals_leave_every_output_whole({
      {SIGTERM, 1, 0},
      {SIGINT, 3, 0},
      {SIGHUP, 5, 0},
      {SIGTERM, 0, 0.3},
      {SIGINT, 0, 0.6},
      {SIGTERM, 0, 0.9},
  });
}

TEST(HostileRuns, EverySignalThatEndsARunLeavesNoTemporary) {
  expect_signals_leave_every_output_whole({
      // Ctrl-\, which keeps its core dump
      {SIGQUIT, 3, 0, SignalPoint::core_dumps_on},
      // a CPU-time limit of a batch system
      {SIGXCPU, 4, 0},
      {SIGUSR1, 1, 0},
      {SIGALRM, 0, 0.5},
      {SIGRTMIN + 2, 1, 0},
      // nohup and the like: the run goes on to its end
      {SIGUSR2, 1, 0, SignalPoint::ignored_at_start},
  });
}

TEST(HostileRuns, NamesTheResponseFileCannotHoldAreRefusedWhole) {
  const std::string limit =
      "it holds a name of up to 40 characters without blanks, commas, slashes or quotes";
  struct Case {
    std::string answers;
    std::string what;
  };
  const Case cases[] = {
      {"tiny_basin.map\nna\nJane Doe\n", "name or initials"},
      {"tiny_basin.map,x\n", "map file name"},
      {"tiny basin.map\n", "map file name"},
  };
  for (const test::Program& p : test::programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.build + ": " + c.answers);
      test::TempDir dir;
      test::copy_example("tiny_basin", dir.path());
      fs::remove(dir / "wpp_responses.txt");
      const test::ProcessResult r = test::run_program(p.path, dir.path(), "\n" + c.answers);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Program aborted in wpp: the " + c.what +
                           " cannot be kept in wpp_responses.txt (" + limit + ")\n");
      EXPECT_FALSE(fs::exists(dir / "wpp_responses.txt"));
    }
  }
}

TEST(HostileRuns, HelpAndVersionTouchNoFile) {
  for (const test::Program& p : test::programs()) {
    for (const char* arg : {"--help", "-h", "--version"}) {
      SCOPED_TRACE(p.build + " " + arg);
      test::TempDir dir;
      test::copy_example("tiny_basin", dir.path());
      const auto before = test::folder_files(dir.path());
      const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100), {arg});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.out.starts_with(std::string(arg) == "--version" ? "wpp 1.0 (" : "Usage: wpp"))
          << r.out;
      EXPECT_EQ(test::folder_files(dir.path()), before);
    }
  }
}

// The help and the version are console output as a run's is: a closed pipe or a full
// disk fails them with status 2 and says so, rather than end the program by SIGPIPE
// or in silence.
TEST(HostileRuns, HelpAndVersionIntoAClosedPipeOrAFullDiskAreWriteErrors) {
  struct Sink {
    const char* what;
    test::ChildSetup setup;
    std::string cause;
  };
  const Sink sinks[] = {
      {"a closed pipe",
       [] {
         // as the shell leaves it: a pipe whose reader has gone, and SIGPIPE not ignored
         int fds[2];
         if (::pipe(fds) != 0) _exit(125);
         ::close(fds[0]);
         ::dup2(fds[1], 1);
         ::close(fds[1]);
         ::signal(SIGPIPE, SIG_DFL);
       },
       "Broken pipe"},
      {"/dev/full",
       [] {
         const int fd = ::open("/dev/full", O_WRONLY);
         if (fd < 0) _exit(125);
         ::dup2(fd, 1);
         ::close(fd);
       },
       "No space left on device"},
  };
  for (const test::Program& p : test::programs()) {
    for (const Sink& sink : sinks) {
      for (const char* arg : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(p.build + " " + arg + " into " + sink.what);
        test::TempDir dir;
        const test::ProcessResult r = test::run_program(p.path, dir.path(), "", {arg}, sink.setup);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "wpp: write error on standard output: " + sink.cause + "\n");
        EXPECT_TRUE(fs::is_empty(dir.path()));
      }
    }
  }
}

// A drop folder (mode 0733): a user who is not its owner may create files in it but
// not list it, and the lock needs the folder open for reading. Two runs there would
// spoil each other's outputs, so a run stops before it shows, creates or removes
// anything rather than go on unlocked.
TEST(HostileRuns, AFolderThatCannotBeReadIsNotRunInUnlocked) {
  if (::geteuid() != 0) GTEST_SKIP() << "the tests cannot run a program as another user";
  constexpr uid_t kNobody = 65534;
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    test::TempDir dir;
    test::copy_example("tiny_basin", dir.path());
    fs::permissions(dir.path(), fs::perms(0733));
    const auto before = test::folder_files(dir.path());
    const std::string exe = p.path;
    const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100), {}, [&exe] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
          ::access(exe.c_str(), X_OK) != 0)
        _exit(125);
    });
    if (r.status == 125) GTEST_SKIP() << "the user nobody cannot run " << p.path;
    const std::string folder = fs::canonical(dir.path()).string();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Program aborted: the folder " + folder + " cannot be locked (Permission denied)\n");
    EXPECT_TRUE(
        r.out.starts_with(" The folder " + folder + " cannot be locked: Permission denied\n"))
        << r.out;
    EXPECT_EQ(test::folder_files(dir.path()), before);
  }
}

TEST(HostileRuns, SsdataOutIsEmptyAfterARun) {
  for (const test::Program& p : test::programs()) {
    SCOPED_TRACE(p.build);
    test::TempDir dir;
    test::copy_example("tiny_basin", dir.path());
    write_file(dir / "ssdata.out", "an earlier run's content\r\n");
    const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "ssdata.out"), "");
  }
}

}  // namespace
}  // namespace wpp
