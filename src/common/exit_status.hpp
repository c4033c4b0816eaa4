#pragma once
// How a run of a program ends, as the exit status of its process.

#include <string_view>

#include "common/function_ref.hpp"
#include "common/io.hpp"

namespace wpp {

// Runs `body` over `io` and turns the way it ended into the exit status. A stop
// writes its text on standard error and gives its own status; a failed read or open
// without a status result writes its diagnostic there (status 2); any other failure
// is written after the program's name (status 2). Console output still pending goes
// out before any of these, and every unit is closed at the end.
int exit_status_of(Io& io, std::string_view program, FunctionRef<void()> body);

}  // namespace wpp
