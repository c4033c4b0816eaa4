#include "common/exit_status.hpp"

#include <exception>
#include <iostream>

#include "common/stop.hpp"

namespace wpp {

int exit_status_of(Io& io, std::string_view program, FunctionRef<void()> body) {
  int status = kExitNormal;
  try {
    body();
  } catch (const Stop& s) {
    io.flush();
    std::cerr << s.what() << '\n';
    status = s.status;
  } catch (const IoFailure& e) {
    io.flush();
    std::cerr << e.what() << '\n';
    status = kExitIoFailure;
  } catch (const std::exception& e) {
    io.flush();
    std::cerr << program << ": " << e.what() << '\n';
    status = kExitIoFailure;
  }
  io.close_all();
  return status;
}

}  // namespace wpp
