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
// for a failed allocation that no step checked (status 3). Console output still
// pending goes out before any of these; then every unit is closed as the way the run
// ended asks (Io::close_all, RunEnd); a failure there, the console's included, is
// written too and gives status 2. Nothing is thrown, and from the failure on nothing
// is allocated unless the run reached its end: memory may have run out for good.
int exit_status_of(Io& io, std::string_view program, FunctionRef<void()> body);

}  // namespace wpp
