#include "builder/outlets.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"

namespace wpp {

void wpp(Io& io) {
  Run run(io);
  start_up(run);
  // follows the DEM statistics
  analyse_network(run);
}

}  // namespace wpp
