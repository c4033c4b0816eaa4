// The process entry: runs the main routine once and turns the way it ended into the
// exit status. A stop writes its text on standard error; a failed read or open
// without a status result writes its diagnostic there.

#include <iostream>
#include <string>
#include <vector>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/stop.hpp"

int main(int argc, char** argv) {
  wpp::set_floating_point_mode();
  wpp::Io io(std::cin, std::cout, std::cerr);
  io.set_arguments(std::vector<std::string>(argv + 1, argv + argc));
  int status = wpp::kExitNormal;
  try {
    wpp::wpp(io);
  } catch (const wpp::Stop& s) {
    io.flush();
    std::cerr << s.what() << '\n';
    status = s.status;
  } catch (const wpp::IoFailure& e) {
    io.flush();
    std::cerr << e.what() << '\n';
    status = wpp::kExitIoFailure;
  } catch (const std::exception& e) {
    io.flush();
    std::cerr << "wpp: " << e.what() << '\n';
    status = wpp::kExitIoFailure;
  }
  io.close_all();
  return status;
}
