#include "common/store.hpp"

#include "common/io.hpp"
#include "common/stop.hpp"

namespace wpp {

void create_fln(Store& st) {
  try {
    st.files.fln.assign(kFlnSlots + 1, Text(kFlnLength));
  } catch (const std::bad_alloc&) {
    stop("**Allocation failed for area12**");
  }
}

void create_lastgrid(Store& st) {
  if (!st.outlets.lastgrid.create(kMaxOutlets)) stop("**Allocation failed for lastgrid**");
}

namespace {

std::int64_t clamp_count(int n) { return n < 1 ? 0 : n; }

}  // namespace

void create_basin_grids(Io& io, Store& st) {
  io.print(kConsole, {"before allocating area17"});
  const std::int64_t ny = clamp_count(st.geometry.ycount);
  const std::int64_t nx = clamp_count(st.geometry.xcount);
  // 15 grids, the rank grid with its spare row and column, and 6 element vectors of
  // the cell count, all of 4-byte values; a product that overflows fails like any
  // other creation.
  const std::int64_t cells = detail::extent_count(ny, nx, 1, 4);
  const std::int64_t spare = detail::extent_count(ny + 1, nx + 1, 1, 4);
  bool ok = cells >= 0 && spare >= 0 &&
            memory_allows(
                4 * (21 * static_cast<std::uint64_t>(cells) + static_cast<std::uint64_t>(spare)));
  const std::int64_t n = cells;
  Grids& g = st.grids;
  Network& net = st.network;
  ok = ok && g.elv.create(ny, nx) && net.da.create(ny, nx) && net.da_nca.create(ny, nx) &&
       net.ChnlSlope.create(ny, nx) && net.rank.create(ny + 1, nx + 1) &&
       g.frac_2d.create(ny, nx) && g.ncaarea.create(ny, nx) && g.ddir.create(ny, nx) &&
       net.next.create(ny, nx) && g.rivclass.create(ny, nx) && g.contours.create(ny, nx) &&
       g.channels.create(ny, nx) && g.bankfull.create(ny, nx) && g.ireach.create(ny, nx) &&
       net.row.create(n) && net.col.create(n) && st.channel.iak.create(n) &&
       net.ChnlLength.create(ny, nx) && net.newnext.create(n) && net.newnum.create(n) &&
       net.int_slope.create(n) && g.cellarea.create(ny, nx);
  if (!ok) stop("**Allocation failed for area17 in wppa l303**");
  io.print(kConsole, {"area17 allocated"});
  // Every member comes zeroed from its creation, the spare row and column of rank and
  // ncaarea included; the members that nothing writes take no memory.
}

void create_channel_vectors(Store& st) {
  const std::int64_t n = clamp_count(st.network.na);
  ChannelParameters& ch = st.channel;
  bool ok = ch.mndr_g.create(n) && ch.r1n_g.create(n) && ch.r2n_g.create(n) && ch.aa2_g.create(n) &&
            ch.aa3_g.create(n) && ch.aa4_g.create(n);
  ok = ok && ch.rivtype.create(static_cast<std::size_t>(n) + 1, 10);
  ok = ok && ch.theta_g.create(n) && ch.widep_g.create(n) && ch.kcond_g.create(n) &&
       ch.flz_g.create(n) && ch.pwr_g.create(n);
  if (!ok) stop("Error with allocation of area4 arrays in wpp");
}

}  // namespace wpp
