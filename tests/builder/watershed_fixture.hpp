/*
 * Fills a run with a complete small basin, so that the output steps can be called without the
 * steps that normally come first. The constructor sets the store, the answers and the header
 * comments; a test then alters single values, calls the step and reads the results through
 * records() and console(). Files land in a scratch directory that is current for the life of the
 * object.
 */
#pragma once
// A two-element basin built by hand, as the steps before the outputs leave it: a grid
// of 3 rows and 4 columns of 1 km cells, element 1 at (2, 2) draining into element 2,
// the outlet, at (1, 2); three land-cover classes and the impervious class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/run.hpp"
#include "common/units.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// Members are built in declaration order: the directory, the move into it, the console, and last
// the run, which uses the console's io. Reordering them breaks this.
struct WatershedRun {
  explicit WatershedRun(const std::string& console_input = "") : con(console_input) {
    Store& st = run.st;
    shape_basin(st, 3, 4);
    create_lastgrid(st);
    create_hdrcomments(run.hdr);
    test::place_in_utm_zone_11(st);
    st.map.cintv = 10.0f;
    st.map.elvconv = 1.0f;
    st.channel.nrvr = 1;
    st.classes.ntype = 3;
    st.geometry.cell_count = 12;
    st.geometry.cell_dx_km = st.geometry.cell_dy_km = 1.0f;
    st.grids.nca_fraction = 0.5f;
    st.network.na = 2;
    // The outlet counts in na but not in naa, so only element 1 is a basin element.
    st.network.naa = 1;
    st.network.na_new = 2;
    st.network.row(1) = 2, st.network.col(1) = 2;
    st.network.row(2) = 1, st.network.col(2) = 2;
    st.network.rank(2, 2) = 1, st.network.rank(1, 2) = 2;
    st.network.next(2, 2) = 2;
    // New numbers equal the old ones, which means no extraction.
    st.network.newnum(1) = 1, st.network.newnum(2) = 2;
    st.network.newnext(1) = 2,
    st.network.newnext(2) = 7;  // the listing clears the outlet's receiver
    st.outlets.lastgrid(1) = 2;
    st.outlets.no_outlets = 1;
    st.grids.contours.fill(0);
    st.grids.cellarea.fill(1.0e6f);
    st.network.da(2, 2) = 12.4f, st.network.da(1, 2) = 13.4f;
    st.grids.bankfull(2, 2) = 0.5f, st.grids.bankfull(1, 2) = 0.25f;
    st.network.ChnlSlope(2, 2) = 0.0123456f, st.network.ChnlSlope(1, 2) = 0.001f;
    st.grids.elv(2, 2) = 120.5f, st.grids.elv(1, 2) = 100.3f;
    st.network.ChnlLength(2, 2) = 1000.0f, st.network.ChnlLength(1, 2) = 1414.2f;
    st.grids.rivclass(2, 2) = 1, st.grids.rivclass(1, 2) = 1;
    st.grids.contours(2, 2) = 2, st.grids.contours(1, 2) = 1;
    st.grids.channels(2, 2) = 1;
    st.grids.ireach(1, 2) = 1;
    st.grids.frac_2d(2, 2) = 1.0e6f, st.grids.frac_2d(1, 2) = 5.0e5f;
    EXPECT_TRUE(st.classes.classfrac.create(3, 4, 5));
    st.classes.classfrac.fill(0.0f);
    // The fractions of a cell add up to 1. The arrays count from 0 and the classes from 1, hence k
    // - 1; the fifth layer stays zero.
    const float c22[] = {0.5f, 0.2f, 0.3f, 0.0f}, c12[] = {0.1f, 0.4f, 0.4f, 0.1f};
    for (int k = 1; k <= 4; ++k) {
      st.classes.classfrac(2, 2, k) = c22[k - 1];
      st.classes.classfrac(1, 2, k) = c12[k - 1];
    }
    st.classes.classname.assign(6, Text(20));
    const char* names[] = {"", "forest", "wetland", "water", "impervious"};
    // Entry 0 stays blank so that the index is the class number. The fetch below lists its cells
    // by offset, row by row from 0: (1, 2) is 1 and (2, 2) is 4 + 1 = 5.
    for (int k = 1; k <= 4; ++k) st.classes.classname[static_cast<std::size_t>(k)] = names[k];
    // fetch toward NE at (1, 2), toward N at (2, 2)
    st.grids.ftch = Fetch{3, 4, {1, 5}, {{2.0f, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1.5f}}};
    run.ans.mapfile = "basin.map";
    // Below both channel slopes, so no slope question comes up unless a test changes one.
    run.ans.min_allowed_slope = 0.0001f;
    run.hdr.WrittenBy = "tester";
  }

  // Not done by the constructor; a test that needs the two listing units calls this first.
  void open_listings() {
    con.io.open(kUnitNewFormatShd, "new_format.shd", OpenStatus::unknown, nullptr, kWrapListing);
    con.io.open(kUnitOldFormatShd, "old_format.shd", OpenStatus::unknown, nullptr, kWrapListing);
  }

  Lines records(const std::string& name) {
    // Without the flush, records still held by an open unit would be missing from the file read
    // next.
    con.io.flush();
    return read_records(written(dir / name));
  }
  Lines console() const { return con.lines(); }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
  Console con;
  wpp::Run run{con.io};
};

}  // namespace wpp::test
