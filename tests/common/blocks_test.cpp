// Blocks of records formed on several threads and taken in order: the same bytes for
// any number of threads, a bounded number of blocks in flight, a failure in any block
// ending the job cleanly, and no signal that ends a run taken by a former.

#include "common/blocks.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/io.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// Block b: a pseudo-random number of records (0 to 40) of pseudo-random lengths, so
// that blocks take different times to form.
const auto form_records = [](std::size_t b, BlockOutputs out) {
  std::mt19937 g(static_cast<unsigned>(b));
  const int n = static_cast<int>(g() % 41);
  for (std::size_t k = 0; k < out.size(); ++k)
    for (int r = 0; r < n; ++r)
      out[k].record(std::to_string(k) + ":" + std::to_string(b) + ":" +
                    std::string(g() % 300, 'x'));
};

std::vector<std::string> run_blocks(int threads, std::size_t count, std::size_t outputs) {
  Workers w(threads);
  std::vector<std::string> taken(outputs);
  std::size_t expected = 0;
  w.run(count, outputs, form_records, [&](std::size_t b, BlockOutputs out) {
    EXPECT_EQ(b, expected++);
    for (std::size_t k = 0; k < outputs; ++k) taken[k] += out[k].bytes();
  });
  EXPECT_EQ(expected, count);
  return taken;
}

TEST(Blocks, TheBytesAreTheSameForAnyNumberOfThreads) {
  const std::vector<std::string> one = run_blocks(1, 500, 2);
  ASSERT_FALSE(one[0].empty());
  for (int threads : {2, 3, 8, 32}) EXPECT_EQ(run_blocks(threads, 500, 2), one) << threads;
  // one pool serves job after job
  Workers w(4);
  for (std::size_t count : {0u, 1u, 7u, 100u}) {
    std::string a;
    w.run(count, 1, form_records, [&](std::size_t, BlockOutputs out) { a += out[0].bytes(); });
    EXPECT_EQ(a, run_blocks(1, count, 1)[0]);
  }
}

TEST(Blocks, AtMostTwoBlocksPerThreadAreInFlight) {
  for (int threads : {1, 2, 6}) {
    Workers w(threads);
    std::atomic<int> in_flight{0}, most{0};
    w.run(
        300, 1,
        [&](std::size_t b, BlockOutputs out) {
          const int now = ++in_flight;
          int m = most.load();
          while (now > m && !most.compare_exchange_weak(m, now)) {
          }
          form_records(b, out);
        },
        [&](std::size_t, BlockOutputs) { --in_flight; });
    EXPECT_LE(most.load(), 2 * threads) << threads;
  }
}

TEST(Blocks, AFailureInABlockOrInTheTakingEndsTheJobAfterTheBlocksBeforeIt) {
  for (int threads : {1, 4}) {
    for (bool in_take : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (in_take ? " take" : " form"));
      Workers w(threads);
      std::size_t taken = 0;
      EXPECT_THROW(w.run(
                       200, 1,
                       [&](std::size_t b, BlockOutputs out) {
                         if (!in_take && b == 57) throw std::runtime_error("block 57");
                         form_records(b, out);
                       },
                       [&](std::size_t b, BlockOutputs) {
                         if (in_take && b == 57) throw std::runtime_error("block 57");
                         ++taken;
                       }),
                   std::runtime_error);
      EXPECT_EQ(taken, 57u);
      // and the pool still works
      EXPECT_EQ(run_blocks(threads, 20, 1), run_blocks(1, 20, 1));
      std::string a;
      w.run(20, 1, form_records, [&](std::size_t, BlockOutputs out) { a += out[0].bytes(); });
      EXPECT_EQ(a, run_blocks(1, 20, 1)[0]);
    }
  }
}

TEST(Blocks, UnitsTakeTheBlocksInOrderAmongTheirOtherRecords) {
  for (int threads : {1, 5}) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    con.io.set_threads(threads);
    con.io.open(36, "a.txt", OpenStatus::unknown);
    con.io.open(37, "b.txt", OpenStatus::unknown);
    con.io.print(36, {"before"});
    con.io.write_blocks({36, 37}, 300, form_records);
    con.io.print(37, {"after"});
    con.io.close(36);
    con.io.close(37);
    const std::vector<std::string> bytes = run_blocks(1, 300, 2);
    EXPECT_EQ(test::read_file("a.txt"), " before\r\n" + bytes[0]);
    EXPECT_EQ(test::read_file("b.txt"), bytes[1] + " after\r\n");
  }
}

// The handler of a signal that ends a run removes the temporaries that the calling
// thread registers as it creates and renames the files; on a former it could meet
// one half registered. So no former may take such a signal, and the calling thread
// takes them as before. The signals are listed here, not taken from the code: a signal
// dropped from the program's list would be taken by any thread again.
TEST(Blocks, TheFormersBlockEverySignalThatEndsARun) {
  std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGXCPU, SIGALRM,
                             SIGUSR1, SIGUSR2, SIGVTALRM, SIGIO,   SIGPWR};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending.push_back(sig);
  const auto unblocked = [&] {
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<int> open;
    for (int sig : ending)
      if (sigismember(&mask, sig) != 1) open.push_back(sig);
    return open;
  };
  ASSERT_EQ(unblocked(), ending);
  Workers w(4);
  ASSERT_GT(w.started(), 0);
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex m;
  std::vector<int> open_on_formers;
  std::atomic<int> on_formers{0};
  w.run(
      64, 1,
      [&](std::size_t, BlockOutputs) {
        if (std::this_thread::get_id() == caller) return;
        ++on_formers;
        const std::vector<int> open = unblocked();
        std::lock_guard<std::mutex> lock(m);
        open_on_formers.insert(open_on_formers.end(), open.begin(), open.end());
      },
      [](std::size_t, BlockOutputs) {});
  EXPECT_GT(on_formers.load(), 0);
  EXPECT_EQ(open_on_formers, std::vector<int>{});
  EXPECT_EQ(unblocked(), ending);
}

TEST(Blocks, TheThreadCountComesFromTheEnvironmentOrTheMachine) {
  bool valid = false;
  EXPECT_EQ(thread_count_from(nullptr, valid), default_thread_count());
  EXPECT_TRUE(valid);
  EXPECT_EQ(thread_count_from("3", valid), 3);
  EXPECT_TRUE(valid);
  for (const char* bad : {"", "0", "-2", "x", "4x", "1025", "99999999999"}) {
    EXPECT_EQ(thread_count_from(bad, valid), default_thread_count()) << bad;
    EXPECT_FALSE(valid) << bad;
  }
}

}  // namespace
// A range ends where it says: one whose last item lies before its first is empty,
// whichever way it counts, and never forms item 0 or a negative one.
TEST(Blocks, ItemRangesFormExactlyTheirItems) {
  struct Case {
    int first, last;
    bool down;
    std::string items;
  };
  const Case cases[] = {
      {1, 3, false, "1 2 3 "}, {1, 1, false, "1 "}, {1, 0, false, ""},  {2, -5, false, ""},
      {3, 1, true, "3 2 1 "},  {0, 1, true, ""},    {1, 1, true, "1 "}, {-1, 1, true, ""},
  };
  for (int threads : {1, 4}) {
    for (const Case& c : cases) {
      test::TempDir dir;
      test::ScopedCwd cwd(dir.path());
      test::Console con;
      con.io.set_threads(threads);
      con.io.open(36, "a.txt", OpenStatus::unknown);
      const auto form = [](int k, RecordRoom& out) { out.put(std::to_string(k)); };
      if (c.down)
        con.io.write_items_down(36, c.first, c.last, 2, form);
      else
        con.io.write_items(36, c.first, c.last, 2, form);
      con.io.close(36);
      std::string items;
      for (const std::string& r : test::read_records("a.txt"))
        if (!r.empty()) items += r + " ";
      EXPECT_EQ(items, c.items) << c.first << ".." << c.last << (c.down ? " down" : " up")
                                << ", threads " << threads;
    }
  }
}

}  // namespace wpp
