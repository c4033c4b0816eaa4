// The process entry: runs the main routine once and turns the way it ended into the
// exit status. A stop writes its text on standard error; a failed read, write or
// open writes its diagnostic there.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/exit_status.hpp"

int main(int argc, char** argv) {
  wpp::set_floating_point_mode();
  wpp::ignore_file_size_signal();
  wpp::Io io(std::cin, std::cout, std::cerr);
  io.set_arguments(std::vector<std::string>(argv + 1, argv + argc));
  // the number of threads that form the large outputs: one per core, or WPP_THREADS
  bool valid = true;
  io.set_threads(wpp::thread_count_from(std::getenv("WPP_THREADS"), valid));
  if (!valid)
    std::cerr << "wpp: WPP_THREADS is not a whole number from 1 to " << wpp::kMaxThreads
              << "; the run takes one thread per core (" << io.threads() << ")\n";
  return wpp::exit_status_of(io, "wpp", [&] { wpp::wpp(io); });
}
