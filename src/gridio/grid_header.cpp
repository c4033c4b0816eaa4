/*
 * Sizes both header comment tables to 1001 default entries, so that 1..1000 serve directly as
 * indexes and entry 0 stays unused.
 */
#include "gridio/grid_header.hpp"

#include <new>

#include "common/stop.hpp"

namespace wpp {

void create_hdrcomments(GridHeader& hdr) {
  hdr.nhdrcomments = kHeaderComments;
  try {
    hdr.hdrcomments.assign(kHeaderComments + 1, Text(40));
    hdr.hdrvalues.assign(kHeaderComments + 1, 0.0f);
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for hdrcomments in pcpgrd @ 458**");
  }
}

}  // namespace wpp
