/*
 * Carries out a whole run as one fixed sequence of steps, from start-up through reading and
 * deriving the grids to writing the outputs. The steps pass their results on through the shared
 * Run, apart from two strings handed over directly, so a step may only move if what it reads is
 * already in place.
 */
#include "builder/analyse_network.hpp"
#include "builder/bankfull.hpp"
#include "builder/cell_geometry.hpp"
#include "builder/channel_blocks.hpp"
#include "builder/channel_parameters.hpp"
#include "builder/class_blocks.hpp"
#include "builder/class_combine.hpp"
#include "builder/class_fractions.hpp"
#include "builder/crop.hpp"
#include "builder/dem_statistics.hpp"
#include "builder/end_of_run.hpp"
#include "builder/extraction.hpp"
#include "builder/first_blocks.hpp"
#include "builder/impervious.hpp"
#include "builder/listings.hpp"
#include "builder/map_checks.hpp"
#include "builder/map_header.hpp"
#include "builder/nca_areas.hpp"
#include "builder/parameter_file.hpp"
#include "builder/responses.hpp"
#include "builder/river_classes.hpp"
#include "builder/run.hpp"
#include "builder/run_files.hpp"
#include "builder/side_grids.hpp"
#include "builder/startup.hpp"
#include "builder/templates.hpp"
#include "builder/watershed_file.hpp"
#include "builder/wetland_split.hpp"
#include "builder/wind_fetch.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

void wpp(Io& io) {
  // The Run lives only for this call; the overload below does the work.
  Run run(io);
  wpp(run);
}

void wpp(Run& run) {
  start_up(run);
  gather_answers(run);
  open_run_files(run);
  create_hdrcomments(run.hdr);
  read_map_header(run);
  require_land_cover_classes(run);
  create_basin_grids(run.io, run.st);
  read_first_blocks(run);
  cell_geometry(run);
  prepare_nca_areas(run);
  dem_statistics(run);
  analyse_network(run);
  // Kept in a local because the echo that needs it comes only after the channel vectors are
  // created.
  const std::string river_class_separator = read_river_classes(run);
  create_channel_vectors(run.st);
  echo_river_classes(run, river_class_separator);
  read_channel_blocks(run);
  // Reads ireach, rank and naa, so it must follow the steps that fill them.
  wind_fetch(run);
  create_class_arrays(run);
  const std::string last_class_line = read_class_blocks(run);
  combine_classes(run);
  impervious_share(run);
  // Releases classpct, so any step that reads it belongs above; later steps use classfrac.
  wetland_split(run);
  class_fractions(run);
  read_bankfull(run, last_class_line);
  check_map(run);
  extract_subwatershed(run);
  ask_cropping(run);
  read_parameter_file(run);
  clear_output_window(run);
  write_listings(run);
  write_watershed_file(run);
  write_side_grids(run);
  write_channel_parameters(run);
  write_templates(run);
  end_of_run(run);
}

}  // namespace wpp
