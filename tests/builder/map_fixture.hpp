#pragma once
// A run in a temporary working folder with an in-process console, for the steps that
// open and read the map file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/cell_geometry.hpp"
#include "builder/first_blocks.hpp"
#include "builder/map_header.hpp"
#include "builder/run.hpp"
#include "builder/run_files.hpp"
#include "common/stop.hpp"
#include "gridio/grid_header.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// A keyword header for a grid of `x` columns and `y` rows of 1000 m UTM cells.
inline std::vector<std::string> utm_header(int x, int y) {
  return {":FileType map  ASCII EnSim 1.0",
          ":Projection UTM",
          ":Ellipsoid GRS80",
          ":Zone 17",
          ":xOrigin 500000.0",
          ":yOrigin 4800000.0",
          ":xCount " + std::to_string(x),
          ":yCount " + std::to_string(y),
          ":xDelta 1000.0",
          ":yDelta 1000.0",
          ":contourInterval 10.0",
          ":imperviousArea 5.0",
          ":classCount 3",
          ":elevConversion 1.0",
          ":endHeader"};
}

struct MapRun {
  explicit MapRun(const std::string& console_input = {}) : con(console_input) {
    create_fln(run.st);
    run.st.files.fln_slot(2) = "na";
    run.ans.mapfile = "basin.map";
  }
  fs::path path(const std::string& name) const { return dir / name; }
  void write_map(const std::string& text) const { write_file(dir / "basin.map", text); }

  // The opening steps up to the end of the map header.
  void through_header() {
    open_run_files(run);
    create_hdrcomments(run.hdr);
    read_map_header(run);
  }
  // ... and on through the first blocks.
  void through_first_blocks() {
    through_header();
    create_basin_grids(run.io, run.st);
    read_first_blocks(run);
  }
  std::vector<std::string> info() {
    run.io.flush();
    return read_records(written(dir / "wpp_info.txt"));
  }
  std::vector<std::string> records(const std::string& name) {
    run.io.flush();
    return read_records(written(dir / name));
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  Console con;
  Run run{con.io};
};

// Runs `step` and returns the stop it ends with; fails the test when it does not stop.
template <class F>
Stop stop_of(F&& step) {
  try {
    step();
  } catch (const Stop& s) {
    return s;
  }
  ADD_FAILURE() << "the step did not stop";
  return Stop("", -1);
}

}  // namespace wpp::test
