#include "builder/network_reports.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/element_checks.hpp"
#include "common/convert.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "network/link_next.hpp"
#include "network/rank_grids.hpp"

namespace wpp {

namespace {

// Element order jumps across the grid: asking for the cell of the element a few
// places ahead hides most of the wait for memory.
constexpr int kLookAhead = 8;

// The width of an I field for values up to `largest`: 5, as the outlet report has
// always had it, or, when that cannot hold them, their digits and a blank before them,
// so that a six-digit rank still names its element.
int report_width(std::uint64_t largest) {
  int digits = 1;
  for (; largest >= 10; largest /= 10) ++digits;
  return digits <= 5 ? 5 : digits + 1;
}

// The outlet record (A30, 4I5), its rank, row and column fields widened for a grid
// whose numbers need more than five digits.
const Format& outlet_record_format(const Store& st) {
  const int rank = report_width(static_cast<std::uint64_t>(std::max(st.network.na, 0)));
  const int row = report_width(static_cast<std::uint64_t>(std::max(st.geometry.ycount, 0)));
  const int col = report_width(static_cast<std::uint64_t>(std::max(st.geometry.xcount, 0)));
  if (rank == 5 && row == 5 && col == 5) return format_of("(A30, 4I5)");
  return format_of("(A30, I" + std::to_string(rank) + ", I" + std::to_string(row) + ", I" +
                   std::to_string(col) + ", I5)");
}

void report_outlet_cells(Io& io, const Store& st, const std::vector<std::int32_t>& outlets) {
  const Format& outlet_record = outlet_record_format(st);
  for (std::int32_t e : outlets) {
    const std::int32_t r = st.network.row(e), c = st.network.col(e);
    io.write(kConsole, outlet_record,
             {"outlet grid rank,row,col,frac", e, r, c, to_integer(st.grids.frac_2d(r, c))});
  }
}

void report_outlet_count(Io& io, int outlet_count) {
  io.print(kConsole, {"We have found ", outlet_count, "outlets"});
  io.print(kConsole, {"If this is not correct, check that all receiving grids"});
  io.print(kConsole, {"have the same elv &  > 0.0  (e.g.0.001) and frac = 0"});
  io.pause("Hit enter to continue or Ctrl C to quit");
  io.print(kConsole, {});
  io.print(kConsole, {"Arrange grids for // computing y/n ?"});
  io.print(kConsole, {});
}

void write_drain_errors(Io& io, const std::vector<DrainError>& errors, int& nerr) {
  static const Format& first = format_of(
      "(\" ERROR: grid does not drain to lower grid\", /,"
      " \" next(i,j) set to n+1 <<<<<<FIX FIX FIX\", /,"
      " \" please fix - location n,row,col,next(i,j)/\", 4I5)");
  static const Format& later = format_of("(\" please fix - location n,row,col,next(i,j)/\", 4I5)");
  for (const DrainError& e : errors) {
    io.write(kUnitDrainErrors, nerr == 0 ? first : later, {e.n, e.row, e.col, e.next});
    ++nerr;
  }
}

void write_element_pairs(Io& io, const Store& st) {
  const int wrap = io.wrap_of(kUnitElementPairs);
  io.write_items(
      kUnitElementPairs, 1, st.network.naa, kElementsPerBlock, [&](int n, RecordRoom& out) {
        if (n + kLookAhead <= st.network.naa)
          __builtin_prefetch(
              &st.network.next(st.network.row(n + kLookAhead), st.network.col(n + kLookAhead)));
        print_into(out, {n, st.network.next(st.network.row(n), st.network.col(n))}, wrap);
      });
}

// Finite basin areas may still add up to a drainage area beyond the range of a REAL,
// which the watershed file, the bankfull default and the listings would carry. An
// element's area sums those of the elements ranked before it, so the first element
// in rank order whose area is not finite is the cell where the sum left the range.
void check_drainage_areas(Io& io, const Store& st) {
  const Network& net = st.network;
  const bool nca = st.grids.nca_subtract && net.da_nca.exists();
  if (all_finite({net.da.data(), net.da.size()}) &&
      (!nca || all_finite({net.da_nca.data(), net.da_nca.size()})))
    return;
  stop_on_first_non_finite(io, net, net.naa, "drainage area",
                           "the basin fractions upstream of it are too large", [&](std::int32_t n) {
                             const std::int32_t i = net.row(n), j = net.col(n);
                             return is_finite(net.da(i, j)) &&
                                    (!nca || is_finite(net.da_nca(i, j)));
                           });
}

// Elevations that are numbers each may still differ by more than a REAL holds over the
// length of a small cell: the slope is infinite, and the watershed file would carry
// it.
void check_channel_slopes(Io& io, const Store& st) {
  const Network& net = st.network;
  if (all_finite({net.ChnlSlope.data(), net.ChnlSlope.size()})) return;
  stop_on_first_non_finite(
      io, net, net.naa, "channel slope", "the elevations there are too large for the cell size",
      [&](std::int32_t n) { return is_finite(net.ChnlSlope(net.row(n), net.col(n))); });
}

}  // namespace

void rank_and_report(Io& io, Store& st) {
  const Ranking ranking = rank_grids(st.grids.elv, st.grids.frac_2d, st.network.rank,
                                     st.network.row.all(), st.network.col.all());
  if (ranking.out_of_memory) stop("**Allocation failed for the ranking keys in rank_grids**");
  st.network.na = ranking.na;
  st.network.naa = ranking.naa;
  const bool nca = st.grids.nca_subtract;
  const DrainageAreas areas = drainage_areas(
      st.grids.ddir, st.network.rank, st.network.naa, st.grids.frac_2d, st.network.da,
      nca ? &st.grids.ncaarea : nullptr, nca ? &st.network.da_nca : nullptr);
  if (areas.out_of_memory)
    stop("**Allocation failed for the drainage-area work grid in rank_grids**");
  check_drainage_areas(io, st);

  report_outlet_cells(io, st, ranking.outlets);
  report_outlet_count(io, static_cast<int>(ranking.outlets.size()));
  // the warnings come once per element for da and once more for da_nca
  for (int pass = nca ? 2 : 1; pass > 0; --pass)
    for (int k = 0; k < areas.edge_elements; ++k)
      io.print(kConsole, {"WARNING: missing blank edge(s) - crash possible"});
}

void link_and_write(Io& io, Store& st, float min_allowed_slope, int& nerr) {
  const std::vector<DrainError> errors =
      link_next(st.network.rank, st.network.row.all(), st.network.col.all(), st.network.naa,
                st.grids.ddir, st.grids.elv, st.geometry.al, min_allowed_slope, st.network.next,
                st.network.ChnlLength, st.network.ChnlSlope);
  check_channel_slopes(io, st);
  write_drain_errors(io, errors, nerr);
  write_element_pairs(io, st);
  write_network_points(io, st);
}

// Points for display in a GIS: x at the cell centre, y a quarter of the cell height
// above the row's south edge, then the rank and the receiving rank of the cell.
void write_network_points(Io& io, const Store& st) {
  const auto x_of = [&](int j) {
    return (static_cast<float>(j - 1) + 0.5f) * st.geometry.xdelta + st.geometry.xorigin;
  };
  const auto y_of = [&](int i) {
    return (static_cast<float>(i - 1) + 0.25f) * st.geometry.ydelta + st.geometry.yorigin;
  };

  io.open(kUnitNetworkPoints, "next.xyz", OpenStatus::unknown, nullptr, 0, OpenAction::write);
  const int wrap = io.wrap_of(kUnitNetworkPoints);
  const int per_block = std::max(1, kElementsPerBlock / std::max(st.geometry.xcount, 1));
  io.write_items(kUnitNetworkPoints, 1, st.geometry.ycount, per_block, [&](int i, RecordRoom& out) {
    const float y = y_of(i);
    for (int j = 1; j <= st.geometry.xcount; ++j)
      print_into(out, {x_of(j), y, st.network.rank(i, j), st.network.next(i, j), 0}, wrap);
  });
  io.close(kUnitNetworkPoints);

  io.open(kUnitNetworkPoints, "rank_n2.xyz", OpenStatus::unknown, nullptr, 0, OpenAction::write);
  io.write_items(
      kUnitNetworkPoints, 1, st.network.naa, kElementsPerBlock, [&](int n, RecordRoom& out) {
        if (n + kLookAhead <= st.network.naa) {
          const int ra = st.network.row(n + kLookAhead), ca = st.network.col(n + kLookAhead);
          __builtin_prefetch(&st.network.next(ra, ca));
          __builtin_prefetch(&st.network.rank(ra, ca));
        }
        const int r = st.network.row(n), c = st.network.col(n);
        print_into(out, {x_of(c), y_of(r), st.network.rank(r, c), st.network.next(r, c), 0}, wrap);
      });
  io.close(kUnitNetworkPoints);
}

}  // namespace wpp
