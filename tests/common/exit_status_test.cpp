// How a run ends, as its exit status and the message on standard error, and what
// becomes of the files its units still hold.

#include "common/exit_status.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/format.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;

// One row of the table: the body runs while a file is still open, then the status, the error text
// and the file are compared. An empty err together with status 3 means that just the prefix of the
// message is compared.
struct Ending {
  const char* name;
  std::function<void(Io&)> body;
  int status;
  std::string err;
  bool kept;  // the unit still open gives its file its content
};

TEST(ExitStatus, EachWayOfEndingGivesItsStatusAndMessage) {
  const Ending endings[] = {
      {"normal end", [](Io&) {}, 0, "", true},
      {"stop", [](Io&) { stop("Program aborted in wpp @ 211"); }, 1,
       "Program aborted in wpp @ 211\n", true},
      {"normal stop", [](Io&) { stop_normal("Normal ending @ 3807"); }, 0, "Normal ending @ 3807\n",
       true},
      {"failed read",
       [](Io& io) {
         // The console is given no input, so this read meets the end of file at once; its last
         // argument reappears in the message.
         int v = 0;
         io.read(kConsole, {v}, nullptr, "the answer");
       },
       2, "wpp: end of file while reading the answer (unit *, file console)\n", true},
      {"malformed template", [](Io& io) { io.write(kConsole, format_of("(I5"), {1}); }, 3, "",
       false},
      {"template that cannot write its item",
       [](Io& io) { io.write(kConsole, format_of("(I5)"), {"text"}); }, 3, "", false},
      {"broken invariant", [](Io&) { throw std::logic_error("a broken invariant"); }, 3,
       "wpp: internal error: a broken invariant\n", false},
      {"failed allocation", [](Io&) { throw std::bad_alloc(); }, 3, "wpp: out of memory\n", false},
      {"failed system call",
       [](Io&) {
         // The text of a system_error depends on the platform's library, so this row leaves err
         // empty.
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                 "thread");
       },
       3, "", false},
      {"exception of another type", [](Io&) { throw 42; }, 3,
       "wpp: internal error: an exception of unknown type\n", false},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    // Unit 36 is still open when the body runs, so the fate of out.txt is settled inside
    // exit_status_of, before the checks below look at the disk.
    con.io.open(36, "out.txt", OpenStatus::unknown);
    con.io.print(36, {"written"});
    const int status = exit_status_of(con.io, "wpp", [&] { e.body(con.io); });
    EXPECT_EQ(status, e.status);
    if (e.status == 3 && e.err.empty()) {
      EXPECT_EQ(con.err.str().rfind("wpp: internal error: ", 0), 0u) << con.err.str();
    } else {
      EXPECT_EQ(con.err.str(), e.err);
    }
    EXPECT_FALSE(fs::exists(temporary_name("out.txt")));
    // a stop or a failed read keeps what was written; after a fault of the program
    // the file stays as it was (here: absent)
    EXPECT_EQ(fs::exists("out.txt"), e.kept);
    if (e.kept) {
      // The leading blank is the one that starts a free-form record; the record ends in CR LF.
      EXPECT_EQ(test::read_file("out.txt"), " written\r\n");
    }
  }
}

TEST(ExitStatus, AConsoleThatFailsAtTheEndFailsTheRunAndKeepsTheOutputsAsTheyWere) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::write_file("out.txt", "earlier\r\n");
  test::Console con;
  con.io.open(36, "out.txt", OpenStatus::unknown);
  con.io.print(36, {"written"});
  // The body itself returns normally and leaves the console's stream in a failed state, so the
  // status 2 comes from the handling of the end of the run.
  const int status = exit_status_of(con.io, "wpp", [&] { con.out.setstate(std::ios::badbit); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(con.err.str().rfind("wpp: write error on standard output", 0), 0u) << con.err.str();
  // The record printed to unit 36 is dropped and the earlier content survives.
  EXPECT_EQ(test::read_file("out.txt"), "earlier\r\n");
  EXPECT_FALSE(fs::exists(temporary_name("out.txt")));
}

}  // namespace
}  // namespace wpp
