#include "builder/run.hpp"
#include "builder/startup.hpp"

namespace wpp {

void wpp(Io& io) {
  Run run(io);
  start_up(run);
}

}  // namespace wpp
