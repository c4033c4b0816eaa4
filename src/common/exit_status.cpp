#include "common/exit_status.hpp"

#include <exception>
#include <new>
#include <string>

#include "common/stop.hpp"

namespace wpp {

namespace {

// A file that programs read and that holds a field of asterisks, an infinity or
// not-a-number, or two values that run together, cannot be read back by them: a run
// that would end normally, or with a stop that kept every file, ends with status 1 and
// names each such file. The line is read back from the file as it was written.
int report_unreadable_outputs(Io& io, int status) noexcept {
  if ((status != kExitNormal && status != kExitStop) || io.failed() || io.unusable_fields().empty())
    return status;
  try {
    for (const Io::UnusableField& f : io.unusable_fields())
      io.err() << Io::unusable_field_report(f) << '\n';
  } catch (...) {
  }
  return kExitStop;
}

}  // namespace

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
  } catch (const std::bad_alloc&) {
    message = std::string(program) + ": out of memory";
    status = kExitInternalError;
    keep = false;
  } catch (const std::exception& e) {
    // InternalError, and whatever else escaped: a broken invariant, a thread or a
    // system call that the program did not expect to fail
    message = std::string(program) + ": internal error: " + e.what();
    status = kExitInternalError;
    keep = false;
  } catch (...) {
    message = std::string(program) + ": internal error: an exception of unknown type";
    status = kExitInternalError;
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
  return report_unreadable_outputs(io, status);
}

}  // namespace wpp
