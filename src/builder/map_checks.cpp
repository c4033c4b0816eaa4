/*
 * Tests the cell of each element for usable codes and a receiver further down, and writes what it
 * finds to the console and the info file. Elements are addressed by number n, whose row and column
 * lead to the values in the grids. check_map lists the ranks first, then runs all tests, pauses
 * once if one failed, and only then clears the links of the receiving elements, because the tests
 * read those links.
 */
#include "builder/map_checks.hpp"

#include <algorithm>

#include "builder/cell_geometry.hpp"
#include "builder/map_blocks.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

void list_ranks(Io& io, const Store& st) {
  static const Format& empty = format_of("(999I4)");
  static const Format& title = format_of("(A80)");
  static const Format& row = format_of("(999I5)");
  io.write(kUnitInfo, empty, Args{});
  io.write(kUnitInfo, title, {" Grid ranking - highest =1"});
  echo_int_columns(io, st.geometry, st.geometry.xcount + 1);
  // The bound of 0 keeps a negative xcount from becoming a huge row size in the cast. The rows go
  // out from north to south, like those of the other grid listings.
  io.write_items_down(kUnitInfo, st.geometry.ycount, 1,
                      rows_per_block(5 * static_cast<std::size_t>(std::max(st.geometry.xcount, 0))),
                      [&](int i, RecordRoom& out) {
                        write_into(out, row, {st.network.rank.row(i, st.geometry.xcount)});
                      });
  io.print(kUnitInfo, {"passed line 1479"});
}

// One record on the console and then on the info file.
void report(Io& io, const Format& f, Args items) {
  io.write(kConsole, f, items);
  io.write(kUnitInfo, f, items);
}

// A basin element without receiving element in a network that has none: the outlet
// cells were not marked (frac_2d 0 or less) or lie at no positive elevation.
[[noreturn]] void no_receiving_elements(Io& io, const Store& st) {
  // The place reported is that of the last element na and of the last draining element naa, not
  // necessarily of the element whose test led here.
  const int e = st.network.na, a = st.network.naa;
  const float x = centre_x(st.geometry, st.network.col(e));
  const float y = centre_y(st.geometry, st.network.row(e));
  io.say(kConsole, {"fatal error - outlet elements have not been", "properly designated",
                    "set frac of the recieving element = 0"});
  io.print(kConsole, {"frac =", st.grids.frac_2d(st.network.row(e), st.network.col(e))});
  io.say(kConsole, {"elevation of the receiving grid must be > 0.0", "location of outlet:"});
  io.print(kConsole, {"na, x,y  =", e, st.network.col(e), st.network.row(e), x, y});
  io.print(kConsole, {"naa,x,y  =", a, st.network.col(a), st.network.row(a)});
  io.say(kUnitInfo, {"fatal error - outlet elements have not been", "properly designated",
                     "set frac of the recieving element = 0",
                     "elevation of the receiving grid must be > 0.0", "location of outlet:"});
  io.print(kUnitInfo, {"na  =", e});
  io.print(kUnitInfo, {"naa =", a});
  stop(" program aborted in wpp @ 2195");
}

// Checks element n; returns false when any check failed.
bool check_element(Io& io, const Store& st, int n) {
  static const Format& frac = format_of(R"((/, " frac_2d(", 2I5, ")=", F10.3, " - please check"))");
  static const Format& basin =
      format_of(R"(("   Basin # not coded @ grid #", I6, " @ ", 2I6, " elv=", F7.3))");
  static const Format& contours =
      format_of(R"(("# contours not coded @ grid #", I6, " @ ", 2I6, " elv=", F7.3))");
  static const Format& channels =
      format_of(R"(("# channels not coded @ grid #", I6, " @ ", 2I6, " elv=", F7.3))");
  static const Format& next0 =
      format_of(R"(("       next grid = 0 @ grid #", I6, " @ ", 2I6, " elv=", F7.3))");
  static const Format& cause = format_of(R"(("Possible cause: wrong drainage direction"))");
  static const Format& ok = format_of(R"(("Errors OK if last receiving grid !!!!!!!!!!!!!", /))");
  static const Format& see =
      format_of(R"(("Please see new_format.shd file for -ve slope location"))");
  static const Format& higher =
      format_of(R"((" receiving grid higher in grid", 3I5, " elv=", F10.3))");

  const int i = st.network.row(n), j = st.network.col(n);
  const float elv = st.grids.elv(i, j);
  // No test ends the function early, so one element can give several messages and the user sees
  // all its problems in one run.
  bool clean = true;
  if (st.grids.frac_2d(i, j) <= 0.0f) {
    report(io, frac, {i, j, st.grids.frac_2d(i, j)});
    clean = false;
  }
  const std::int32_t rivclass = st.grids.rivclass(i, j);
  // Classes 1 to 16 are accepted; 0 and 17 are both reported as not coded.
  if (rivclass < 1 || rivclass > 16) {
    report(io, basin, {n, i, j, elv});
    clean = false;
  }
  if (st.grids.contours(i, j) == 0) {
    report(io, contours, {n, i, j, elv});
    clean = false;
  }
  const std::int32_t chnl = st.grids.channels(i, j);
  // Counts 1 to 5 are accepted, so 0 and 6 are both reported.
  if (chnl < 1 || chnl > 5) {
    report(io, channels, {n, i, j, elv});
    clean = false;
  }
  // A receiving element has no receiver of its own and lands here too, which is why the text says
  // that the error is OK for the last receiving grid. It still counts as a failed test.
  if (st.network.next(i, j) == 0) {
    report(io, next0, {n, i, j, elv});
    report(io, cause, {});
    io.write(kConsole, ok, {});
    io.print(kConsole, {});
    io.write(kUnitInfo, ok, {});
    report(io, see, {});
    // With na 12 and naa 11, element 12 is a receiving element and the run goes on. With both at
    // 12 nothing receives the flow, and the run stops here.
    if (st.network.naa >= st.network.na) no_receiving_elements(io, st);
    clean = false;
  }
  // Ranks count from 1 at the highest element, so a receiver must have the larger number: rank 40
  // with next 38 would drain uphill. A next of 0 is caught here as well, since any positive rank
  // is above it.
  if (st.network.rank(i, j) >= st.network.next(i, j)) {
    io.write(kUnitInfo, higher, {i, j, st.network.rank(i, j), st.grids.elv(i, j)});
    io.write(kConsole, higher, {i, j, st.network.rank(i, j), st.grids.elv(i, j)});
    clean = false;
  }
  return clean;
}

}  // namespace

void clear_receiving_next(std::span<const std::int32_t> row, std::span<const std::int32_t> col,
                          int naa, int na, Grid<std::int32_t>& next) {
  // With naa 10 and na 12, elements 11 and 12 are cleared, at indices 10 and 11. The bound of 0
  // keeps a negative naa from giving an index below the start of the spans; when naa is not below
  // na, nothing is cleared.
  for (int n = std::max(naa, 0) + 1; n <= na; ++n)
    next(row[static_cast<std::size_t>(n - 1)], col[static_cast<std::size_t>(n - 1)]) = 0;
}

void check_map(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  list_ranks(io, st);

  bool failed = false;
  // The loop runs over all elements before the pause below, so the user gets the full list of
  // messages and is asked to continue only once.
  for (int n = 1; n <= st.network.na; ++n)
    if (!check_element(io, st, n)) failed = true;
  if (failed) {
    io.say(kConsole, {"", "These can be fatal errors  <<<<<<<<<<<<<<<<<<<<<<<<<<<",
                      "Please correct the map file to elliminate these errors", ""});
    io.pause("Hit enter to continue");
  }
  if (st.switches.iopt == 1) io.pause("2");

  // Has to follow the tests: clearing earlier would set next to 0 at the receiving elements and
  // hide whatever link they held.
  clear_receiving_next(st.network.row.all(), st.network.col.all(), st.network.naa, st.network.na,
                       st.network.next);
  io.print(kUnitInfo, {"passed line 1549"});
  io.print(kUnitInfo, {});
}

}  // namespace wpp
