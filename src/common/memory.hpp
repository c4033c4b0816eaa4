#pragma once

#include <cstdint>

namespace wpp {

// Whether `bytes` more of memory can be expected to exist on this machine. Counts
// from a map header can ask for far more than the machine has; such a creation fails
// here instead of being killed while the grids are filled.
bool memory_allows(std::uint64_t bytes);

}  // namespace wpp
