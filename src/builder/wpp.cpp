#include "builder/cell_geometry.hpp"
#include "builder/dem_statistics.hpp"
#include "builder/first_blocks.hpp"
#include "builder/map_header.hpp"
#include "builder/nca_areas.hpp"
#include "builder/outlets.hpp"
#include "builder/responses.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

void wpp(Io& io) {
  Run run(io);
  start_up(run);
  gather_answers(run);
  open_run_files(run);
  create_hdrcomments(run.hdr);
  read_map_header(run);
  create_area17(run.io, run.st);
  read_first_blocks(run);
  cell_geometry(run);
  prepare_nca_areas(run);
  dem_statistics(run);
  analyse_network(run);
}

}  // namespace wpp
