// The process entry: runs the main routine once and turns the way it ended into the
// exit status. A stop writes its text on standard error; a failed read, write or
// open writes its diagnostic there.

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/exit_status.hpp"
#include "common/signals.hpp"
#include "common/stop.hpp"
#include "common/unit.hpp"

namespace {

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // wpp --help, -h, --version: a text, and no run (no file is touched)
  if (const std::optional<std::string> text = wpp::help_or_version(args)) {
    errno = 0;
    std::cout << *text << std::flush;
    if (std::cout) return 0;
    std::cerr << "wpp: write error on standard output: "
              << wpp::describe_status(errno != 0 ? errno : EIO) << '\n';
    return 2;
  }
  wpp::set_floating_point_mode();
  wpp::Io io(std::cin, std::cout, std::cerr);
  io.set_arguments(std::move(args));
  // the number of threads that form the large outputs: one per core, or WPP_THREADS
  bool valid = true;
  io.set_threads(wpp::thread_count_from(std::getenv("WPP_THREADS"), valid));
  if (!valid)
    std::cerr << "wpp: WPP_THREADS is not a whole number from 1 to " << wpp::kMaxThreads
              << "; the run takes one thread per core (" << io.threads() << ")\n";
  return wpp::exit_status_of(io, "wpp", [&] { wpp::wpp(io); });
}

}  // namespace

int main(int argc, char** argv) {
  // first of all: a closed standard output is then a failed write, also for the help
  wpp::handle_signals();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // before the run began (the run's own failures end in exit_status_of): nothing has
    // been written, and the message needs no memory
    std::cerr << "wpp: out of memory\n";
    return wpp::kExitInternalError;
  }
}
