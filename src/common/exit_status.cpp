#include "common/exit_status.hpp"

#include <csignal>
#include <exception>
#include <new>
#include <string>

#include "common/stop.hpp"

namespace wpp {

int exit_status_of(Io& io, std::string_view program, FunctionRef<void()> body) {
  int status = kExitNormal;
  std::string message;
  // what a stop or a failed read leaves is whole; after a fault of the program its
  // outputs are not trusted, and every file stays as it was
  bool keep = true;
  try {
    body();
  } catch (const Stop& s) {
    message = s.what();
    status = s.status;
  } catch (const IoFailure& e) {
    message = e.what();
    status = kExitIoFailure;
  } catch (const InternalError& e) {
    message = std::string(program) + ": internal error: " + e.what();
    status = kExitInternalError;
    keep = false;
  } catch (const std::exception& e) {
    message = std::string(program) + ": " + e.what();
    status = kExitIoFailure;
    keep = false;
  }
  // Nothing here may throw: the first failure is the one the user reads. Console
  // output still pending goes out before the message, then the units are closed.
  try {
    io.out().flush();
    if (!message.empty()) io.err() << message << '\n';
  } catch (...) {
  }
  const std::string failure = io.close_all(keep);
  if (!failure.empty()) {
    try {
      io.err() << failure << '\n';
    } catch (...) {
    }
    status = kExitIoFailure;
  }
  return status;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace wpp
