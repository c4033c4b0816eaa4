#pragma once
// How a run of a program ends, as the exit status of its process.

#include <string_view>

#include "common/function_ref.hpp"
#include "common/io.hpp"

namespace wpp {

// Runs `body` over `io` and turns the way it ended into the exit status. A stop
// writes its text on standard error and gives its own status; a failed read, write or
// open without a status result writes its diagnostic there (status 2); anything else
// is a fault of the program itself, written as an internal error, or as "out of memory"
// for a failed allocation that no step checked (status 3), and every file the run
// was writing stays as it was. Console output still
// pending goes out before any of these, and every unit is closed at the end (see
// Io::close_all); a failure there, the console's included, is written too and gives
// status 2. Nothing is thrown.
int exit_status_of(Io& io, std::string_view program, FunctionRef<void()> body);

}  // namespace wpp
