// The process entry: runs the main routine once and turns the way it ended into the
// exit status. A stop writes its text on standard error; a failed read, write or
// open writes its diagnostic there.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/exit_status.hpp"
#include "common/signals.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // wpp --help, -h, --version: a text, and no run (no file is touched)
  if (const std::optional<std::string> text = wpp::help_or_version(args)) {
    std::cout << *text << std::flush;
    return std::cout ? 0 : 2;
  }
  wpp::set_floating_point_mode();
  wpp::handle_signals();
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
