/*
 * Compares the request with all physical memory, not the free part; an unknown size allows every
 * request.
 */
#include "common/memory.hpp"

#include <unistd.h>

namespace wpp {

bool memory_allows(std::uint64_t bytes) {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long page = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return true;
  return bytes <= static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

}  // namespace wpp
