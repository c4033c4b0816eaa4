// The process entry: runs the main routine once and turns the way it ended into the
// exit status. A stop writes its text on standard error; a failed read or open
// without a status result writes its diagnostic there.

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
  return wpp::exit_status_of(io, "wpp", [&] { wpp::wpp(io); });
}
