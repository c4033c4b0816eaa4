#include "builder/dem_statistics.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"

namespace wpp {

void wpp(Io& io) {
  Run run(io);
  start_up(run);
  // follows the cell geometry: needs the basin geometry and the map's first blocks
  dem_statistics(run);
}

}  // namespace wpp
