#pragma once
// Values computed per element that have left the range of a REAL. They are summed or
// divided in rank order, so the first element in that order whose value is not a
// finite number is the cell where the value left the range: the run stops naming it,
// before the value reaches an output.

#include <cstdint>
#include <string_view>

#include "common/function_ref.hpp"
#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Stops at the first element 1..last for which finite(n) is false: "the <value> of
// the cell in grid row i (1 = southern row), column j (grid rank n) is beyond the range
// of a REAL: <cause>", on the console and as the stop text. Returns when there is none.
void stop_on_first_non_finite(Io& io, const Network& net, std::int32_t last, std::string_view value,
                              std::string_view cause, FunctionRef<bool(std::int32_t)> finite);

}  // namespace wpp
