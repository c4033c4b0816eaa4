/*
 * Tests elements one by one from rank 1 upward with a check supplied by the caller, and ends the
 * run at the first that fails, with a message built from the caller's wording.
 */
#include "builder/element_checks.hpp"

#include <string>

#include "common/stop.hpp"

namespace wpp {

void stop_on_first_non_finite(Io& io, const Network& net, std::int32_t last, std::string_view value,
                              std::string_view cause, FunctionRef<bool(std::int32_t)> finite) {
  // With `last` below 1 the loop has nothing to test and the function returns.
  for (std::int32_t n = 1; n <= last; ++n) {
    if (finite(n)) continue;
    const std::string where = "the " + std::string(value) + " of the cell in grid row " +
                              std::to_string(net.row(n)) + " (1 = southern row), column " +
                              std::to_string(net.col(n)) + " (grid rank " + std::to_string(n) +
                              ") is beyond the range of a REAL: " + std::string(cause);
    io.print(kConsole, {where});
    io.print(kConsole, {});
    stop("Program aborted: " + where);
  }
}

}  // namespace wpp
