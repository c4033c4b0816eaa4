#include "builder/responses.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"

namespace wpp {

void wpp(Io& io) {
  Run run(io);
  start_up(run);
  gather_answers(run);
}

}  // namespace wpp
