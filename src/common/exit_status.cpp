#include "common/exit_status.hpp"

#include <exception>
#include <initializer_list>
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
  RunEnd end = RunEnd::finished;
  // Nothing from here to the exit may throw or allocate: the failure may be that
  // memory ran out for good. The message is written inside its handler, where the
  // exception that holds its text is alive, after the console output still pending.
  const auto say = [&](std::initializer_list<std::string_view> parts) noexcept {
    try {
      io.out().flush();
      for (std::string_view p : parts) io.err() << p;
      io.err() << '\n';
    } catch (...) {
    }
  };
  try {
    body();
  } catch (const Stop& s) {
    status = s.status;
    if (s.status != kExitNormal && !s.after_outputs) end = RunEnd::stopped;
    if (*s.what() != '\0') say({s.what()});
  } catch (const IoFailure& e) {
    // what a failed write leaves the record layer knows (Io::failed)
    status = kExitIoFailure;
    end = RunEnd::stopped;
    say({e.what()});
  } catch (const std::bad_alloc&) {
    // a failed allocation that no step checked; after a fault of the program its
    // outputs are not trusted, and every file still open stays as it was
    status = kExitInternalError;
    end = RunEnd::failed;
    say({program, ": out of memory"});
  } catch (const std::exception& e) {
    // InternalError, and whatever else escaped: a broken invariant, a thread or a
    // system call that the program did not expect to fail
    status = kExitInternalError;
    end = RunEnd::failed;
    say({program, ": internal error: ", e.what()});
  } catch (...) {
    status = kExitInternalError;
    end = RunEnd::failed;
    say({program, ": internal error: an exception of unknown type"});
  }
  const std::string failure = io.close_all(end);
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
