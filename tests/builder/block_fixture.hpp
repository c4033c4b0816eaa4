#pragma once
// A run whose store is built by hand, with a small map fragment open on unit 31 and
// the info file open on unit 51, for the steps that read the later map blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/map_blocks.hpp"
#include "builder/run.hpp"
#include "common/stop.hpp"
#include "map_fixture.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// One element: its cell and the element its cell drains into (0 for none).
struct Element {
  int row, col, next;
};

struct BlockRun {
  explicit BlockRun(const std::string& console_input = enters(50)) : con(console_input) {
    con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
  }

  // Grids of ny rows and nx columns, created and zeroed as the run creates them.
  void shape(int ny, int nx) {
    run.st.geometry.ycount = ny;
    run.st.geometry.xcount = nx;
    create_basin_grids(scratch.io, run.st);
  }

  // Elements 1..na in order; the first naa drain into another element.
  void network(const std::vector<Element>& elements, int naa) {
    Store& st = run.st;
    st.network.na = static_cast<int>(elements.size());
    st.network.naa = naa;
    for (int n = 1; n <= st.network.na; ++n) {
      const Element& e = elements[static_cast<std::size_t>(n - 1)];
      st.network.row(n) = e.row;
      st.network.col(n) = e.col;
      st.network.rank(e.row, e.col) = n;
      st.network.next(e.row, e.col) = e.next;
    }
  }

  // The map fragment, opened on unit 31; ':' for the keyword layout, any other first
  // character for the legacy layout.
  void map(const Lines& lines, char mode = ':') {
    write_file(dir / "blocks.map", crlf(lines));
    con.io.open(kUnitMap, "blocks.map", OpenStatus::old_file);
    run.st.map.map_mode = layout_of(mode);
  }

  Lines records(const std::string& name) {
    con.io.flush();
    return read_records(written(dir / name));
  }
  Lines info() { return records("wpp_info.txt"); }
  Lines console() const { return con.lines(); }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  Console con;
  Console scratch;  // takes the lines of the grid creation
  wpp::Run run{con.io};
};

}  // namespace wpp::test
