#pragma once
// How a run ends early. A stop is an exception that the process entry catches: it
// writes the stop text on standard error, closes every unit and returns the status.

#include <stdexcept>
#include <string>
#include <string_view>

namespace wpp {

// Exit statuses of the process.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitStop = 1;           // a stop that aborts the run
inline constexpr int kExitIoFailure = 2;      // a read, write, open or close failed
inline constexpr int kExitInternalError = 3;  // a fault of the program itself

// A stop with the program's stop text. `after_outputs`: the stop comes once the run
// has written all its main outputs (a fault of the map found at the very end), and the
// run ends as one that reached its end does (RunEnd::finished).
struct Stop : std::runtime_error {
  Stop(std::string_view text, int exit_status, bool at_end = false)
      : std::runtime_error(std::string(text)), status(exit_status), after_outputs(at_end) {}
  int status;
  bool after_outputs;
};

// A read, write or open that takes no status result failed: the run ends with a
// diagnostic line that names the error, the unit and the file.
struct IoFailure : std::runtime_error {
  explicit IoFailure(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
};

// A fault of the program itself, not of its input or of the machine: a malformed
// record template, a broken invariant. The run ends with its own status.
struct InternalError : std::logic_error {
  using std::logic_error::logic_error;
};

// Ends the run with a stop text (exit status 1).
[[noreturn]] inline void stop(std::string_view text) { throw Stop(text, kExitStop); }

// Ends the run normally with a stop text (exit status 0).
[[noreturn]] inline void stop_normal(std::string_view text) { throw Stop(text, kExitNormal); }

// Ends the run with a stop text (exit status 1) after its main outputs are written.
[[noreturn]] inline void stop_after_outputs(std::string_view text) {
  throw Stop(text, kExitStop, true);
}

}  // namespace wpp
