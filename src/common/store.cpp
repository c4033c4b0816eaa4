#include "common/store.hpp"

#include "common/io.hpp"
#include "common/stop.hpp"

namespace wpp {

void create_fln(Store& st) {
  try {
    st.fln.assign(kFlnSlots + 1, Text(kFlnLength));
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for area12**");
  }
}

void create_lastgrid(Store& st) {
  if (!st.lastgrid.create(kMaxOutlets)) stop("**Allocation failed for lastgrid**");
}

namespace {

std::int64_t clamp_count(int n) { return n < 1 ? 0 : n; }

}  // namespace

void create_area17(Io& io, Store& st) {
  io.print(kConsole, {"before allocating area17"});
  const std::int64_t ny = clamp_count(st.ycount);
  const std::int64_t nx = clamp_count(st.xcount);
  // 16 grids, the rank grid with its spare row and column, and 8 element vectors of
  // the cell count, all of 4-byte values; a product that overflows fails like any
  // other creation.
  const std::int64_t cells = detail::extent_count(ny, nx, 1, 4);
  const std::int64_t spare = detail::extent_count(ny + 1, nx + 1, 1, 4);
  bool ok = cells >= 0 && spare >= 0 &&
            memory_allows(4 * (24 * static_cast<std::uint64_t>(cells) +
                               static_cast<std::uint64_t>(spare)));
  const std::int64_t n = cells;
  ok = ok && st.elv.create(ny, nx) && st.da.create(ny, nx) && st.da_nca.create(ny, nx) &&
       st.ChnlSlope.create(ny, nx) && st.rank.create(ny + 1, nx + 1) &&
       st.frac_2d.create(ny, nx) && st.ncaarea.create(ny, nx) && st.ddir.create(ny, nx) &&
       st.next.create(ny, nx) && st.rivclass.create(ny, nx) && st.contours.create(ny, nx) &&
       st.channels.create(ny, nx) && st.bankfull.create(ny, nx) && st.ireach.create(ny, nx) &&
       st.row.create(n) && st.col.create(n) && st.iak.create(n) && st.chainage.create(n) &&
       st.river_no.create(n) && st.work_grid.create(ny, nx) && st.ChnlLength.create(ny, nx) &&
       st.newnext.create(n) && st.newnum.create(n) && st.int_slope.create(n) &&
       st.cellarea.create(ny, nx);
  if (!ok) stop("**Allocation failed for area17 in wppa l303**");
  io.print(kConsole, {"area17 allocated"});
  // Every member comes zeroed from its creation, the spare row and column of rank and
  // ncaarea included; the members that nothing writes take no memory.
}

void create_area4(Store& st) {
  const std::int64_t n = clamp_count(st.na);
  bool ok = st.mndr_g.create(n) && st.r1n_g.create(n) && st.r2n_g.create(n) &&
            st.aa2_g.create(n) && st.aa3_g.create(n) && st.aa4_g.create(n);
  ok = ok && st.rivtype.create(static_cast<std::size_t>(n) + 1, 10);
  ok = ok && st.theta_g.create(n) && st.widep_g.create(n) && st.kcond_g.create(n) &&
       st.flz_g.create(n) && st.pwr_g.create(n);
  if (!ok) stop("Error with allocation of area4 arrays in wpp");
}

}  // namespace wpp
