/*
 * Reduces the watershed to the elements upstream of the chosen outlets and downstream of the
 * chosen inlets, then numbers them afresh. Control runs through extract_subwatershed: it validates
 * the answers, copies the receivers out of the next grid, and passes a vector of mark bits from
 * the outlet pass to the inlet pass. The grids are touched only afterwards, first with signs that
 * show what was kept, then with the new numbers. Both marking passes rely on receivers being
 * numbered higher than their donors, so the steps must run on the old numbering and in this order.
 */
#include "builder/extraction.hpp"

#include <algorithm>
#include <cassert>
#include <string>

#include "common/stop.hpp"
#include "common/thread_scratch.hpp"

namespace wpp {

namespace {

// The marks vector sets the element count for the marking and numbering functions; the other spans
// may be longer but not shorter.
int count_of(std::span<const std::uint8_t> marks) { return static_cast<int>(marks.size()); }

// The element that receiver names, or 0 when it names none of 1..na.
std::int32_t followed(std::int32_t r, int na) { return r >= 1 && r <= na ? r : 0; }

// Takes off the sign that write_marks uses to show a dropped element.
std::int32_t magnitude(std::int32_t v) { return v < 0 ? -v : v; }

}  // namespace

// Seeds the marks at the outlets, then spreads them upstream in a single pass, however many
// outlets there are. Marks are only added here, so the caller supplies them zeroed.
void mark_kept(std::span<const std::int32_t> receiver, int naa,
               std::span<const std::int32_t> outlets, std::span<std::uint8_t> marks) {
  const int na = count_of(marks);
  assert(receiver.size() >= marks.size());
  std::int32_t above = 0;  // the highest outlet that is a receiving element
  std::int32_t top = 0;    // the highest of the other outlets
  for (std::int32_t g : outlets) {
    assert(g >= 1 && g <= na);
    if (g > naa) {
      // With naa = 6, outlets 4 and 7 give above = 7, and elements 1 to 7 are all kept without
      // following any receiver.
      above = std::max(above, g);
    } else {
      top = std::max(top, g);
      // An outlet that drains nowhere is not marked, and the pass below cannot mark it either, so
      // it contributes nothing.
      if (receiver[static_cast<std::size_t>(g - 1)] != 0)
        marks[static_cast<std::size_t>(g - 1)] |= kKept;
    }
  }
  if (above > 0) {
    // every other outlet lies below it and is kept with it
    for (std::int32_t n = 1; n <= above; ++n) marks[static_cast<std::size_t>(n - 1)] |= kKept;
    return;
  }
  // Receivers carry higher numbers than the elements that drain into them, so one
  // pass downward from the highest outlet sees every receiver before its donors.
  for (std::int32_t n = top; n >= 1; --n) {
    std::uint8_t& m = marks[static_cast<std::size_t>(n - 1)];
    // An outlet marked above stays kept even when its own receiver is not; only unmarked elements
    // depend on their receiver.
    if (m & kKept) continue;
    const std::int32_t r = followed(receiver[static_cast<std::size_t>(n - 1)], na);
    // With receivers 3, 4, 5, 5, 0, naa = 4 and outlet 3, element 2 drains past the outlet into 4
    // and stays unmarked, while 1 drains into 3 and is kept.
    if (r != 0 && (marks[static_cast<std::size_t>(r - 1)] & kKept)) m |= kKept;
  }
}

// Runs after mark_kept, because it takes kKept away again. All inlets are marked before the pass
// starts, so the order in which they were given does not matter.
void cut_above_inlets(std::span<const std::int32_t> receiver, std::span<const std::int32_t> inlets,
                      std::span<std::uint8_t> marks) {
  const int na = count_of(marks);
  assert(receiver.size() >= marks.size());
  std::int32_t top = 0;
  for (std::int32_t g : inlets) {
    assert(g >= 1 && g <= na);
    marks[static_cast<std::size_t>(g - 1)] |= kInlet;
    top = std::max(top, g);
  }
  // The highest inlet cannot drain into another one, so the pass starts just below it. Without
  // inlets top is 0 and nothing is visited.
  for (std::int32_t n = top - 1; n >= 1; --n) {
    const std::int32_t r = followed(receiver[static_cast<std::size_t>(n - 1)], na);
    // Testing kCut as well as kInlet carries the cut further upstream. A test for a missing kKept
    // would instead also cut branches that merely drain into an element no outlet kept.
    if (r == 0 || !(marks[static_cast<std::size_t>(r - 1)] & (kInlet | kCut))) continue;
    std::uint8_t& m = marks[static_cast<std::size_t>(n - 1)];
    // An inlet that drains into another inlet keeps its kInlet bit but gains kCut, which the
    // caller uses to warn about it.
    m = static_cast<std::uint8_t>((m | kCut) & ~kKept);
  }
}

// Two passes are needed: a receiver has a higher number than its donor, so its new number is not
// known until the first pass is complete. With receivers 3, 3, 4, 0, naa = 3 and element 2
// dropped, newnum becomes 1, 0, 2, 3, newnext becomes 2, 0, 3, 0, and the result is 3.
int renumber(std::span<const std::int32_t> receiver, int naa, std::span<const std::uint8_t> marks,
             std::span<std::int32_t> newnum, std::span<std::int32_t> newnext) {
  const int na = count_of(marks);
  assert(receiver.size() >= marks.size() && newnum.size() >= marks.size() &&
         newnext.size() >= marks.size());
  std::int32_t c = 0;
  for (std::size_t k = 0; k < marks.size(); ++k) newnum[k] = (marks[k] & kKept) ? ++c : 0;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    newnext[k] = 0;
    if (static_cast<int>(k) >= naa || !(marks[k] & kKept)) continue;
    const std::int32_t r = followed(receiver[k], na);
    if (r != 0) newnext[k] = newnum[static_cast<std::size_t>(r - 1)];
  }
  return c;
}

// The copy keeps the old links usable after write_marks has put signs on the next grid; renumber
// still needs them then.
std::vector<std::int32_t> receivers(const Grid<std::int32_t>& next,
                                    std::span<const std::int32_t> row,
                                    std::span<const std::int32_t> col, int na) {
  std::vector<std::int32_t> r(static_cast<std::size_t>(std::max(na, 0)));
  for (std::size_t k = 0; k < r.size(); ++k) r[k] = next(row[k], col[k]);
  return r;
}

void write_marks(std::span<const std::uint8_t> marks, std::span<const std::int32_t> row,
                 std::span<const std::int32_t> col, Grid<std::int32_t>& rank,
                 Grid<std::int32_t>& next) {
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const int i = row[k], j = col[k];
    const bool kept = marks[k] & kKept;
    std::int32_t& r = rank(i, j);
    std::int32_t& x = next(i, j);
    // Taking the magnitude first makes the sign depend on the mark alone, whatever sign the cell
    // held before. A value of 0 stays 0 either way.
    r = kept ? magnitude(r) : -magnitude(r);
    x = kept ? magnitude(x) : -magnitude(x);
  }
}

void write_new_numbers(std::span<const std::int32_t> row, std::span<const std::int32_t> col,
                       int naa, int na, std::span<const std::int32_t> newnum,
                       std::span<const std::int32_t> newnext, Grid<std::int32_t>& rank,
                       Grid<std::int32_t>& next, Grid<float>& frac_2d) {
  for (int n = 1; n <= na; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    const int i = row[k], j = col[k];
    rank(i, j) = newnum[k];
    // Above naa the next cell keeps what write_marks left there, including a negative sign on a
    // dropped element.
    if (n <= naa) next(i, j) = newnum[k] > 0 ? newnext[k] : 0;
    // This covers dropped elements, those above naa, and kept ones whose receiver was dropped,
    // such as an outlet whose downstream neighbour is outside the new set. The last kind keeps its
    // rank but loses its basin fraction.
    if (newnext[k] == 0) frac_2d(i, j) = 0.0f;
  }
}

namespace {

[[noreturn]] void inlet_not_in_watershed(Io& io, int k, std::int32_t g) {
  io.print(kConsole, {"error: inlet grid #", k, g});
  io.print(kConsole, {"is not inthe watershed."});
  stop("Program aborted in wpp @ 2351");
}

// Answers that name no element stop the run before any element is looked up.
void check_answers(Io& io, const Store& st, int outlets) {
  if (st.network.na < 1) {
    io.print(kConsole, {"There is no element in the watershed: na =", st.network.na});
    stop("Program aborted in wpp: no element to extract a sub-watershed from");
  }
  for (int k = 1; k <= outlets; ++k) {
    const std::int32_t g = st.outlets.lastgrid(k);
    if (g >= 1 && g <= st.network.na) continue;
    io.print(kConsole, {"error: outlet grid #", k, g});
    io.print(kConsole, {"is not an element of the watershed (1 to na):", st.network.na});
    stop("Program aborted: outlet grid #" + std::to_string(k) + " = " + std::to_string(g) +
         " is not an element of the watershed");
  }
  for (int k = 1; k <= st.outlets.no_inlets; ++k) {
    const std::int32_t g = st.outlets.inletgrid(k);
    if (g >= 1 && g <= st.network.na) continue;
    io.print(kConsole, {"the elements of the watershed are 1 to na:", st.network.na});
    inlet_not_in_watershed(io, k, g);
  }
}

// Rows 1..ycount of a grid with negative values written as 0, formed in blocks on
// the run's threads.
void list_marked_grid(Io& io, const Store& st, const Grid<std::int32_t>& g) {
  static const Format& row = format_of("(9995I5)");
  const std::size_t cols = static_cast<std::size_t>(std::max(st.geometry.xcount, 0));
  io.write_items(kUnitInfo, 1, st.geometry.ycount, rows_per_block(5 * cols),
                 [&](int i, RecordRoom& out) {
                   std::vector<std::int32_t>& buffer = thread_scratch().ints;
                   // The row is copied so that the zeros appear only in the listing; the grid
                   // keeps its negative values for the steps that follow.
                   buffer.resize(cols);
                   std::span<const std::int32_t> cells = g.row(i, st.geometry.xcount);
                   std::transform(cells.begin(), cells.end(), buffer.begin(),
                                  [](std::int32_t v) { return std::max(v, 0); });
                   write_into(out, row, {std::span<const std::int32_t>(buffer)});
                 });
}

}  // namespace

// Outlets are settled before inlets, and the marked grids are listed before the new numbers
// overwrite them. Any stop for a bad answer comes before rank and next are changed.
void extract_subwatershed(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  const int outlet_count = std::clamp(st.outlets.no_outlets, 0, st.outlets.lastgrid.size());
  const int inlet_count = std::clamp(st.outlets.no_inlets, 0, kMaxInlets);
  // The limited count is stored back because check_answers reads it from the store; the outlet
  // count is passed as an argument instead.
  st.outlets.no_inlets = inlet_count;
  check_answers(io, st, outlet_count);
  std::vector<std::int32_t> outlets(static_cast<std::size_t>(outlet_count));
  for (int k = 1; k <= outlet_count; ++k)
    outlets[static_cast<std::size_t>(k - 1)] = st.outlets.lastgrid(k);
  std::vector<std::int32_t> inlets(static_cast<std::size_t>(inlet_count));
  for (int k = 1; k <= inlet_count; ++k)
    inlets[static_cast<std::size_t>(k - 1)] = st.outlets.inletgrid(k);

  io.print(kUnitInfo, {"list of outlet grids:"});
  for (int k = 1; k <= outlet_count; ++k) io.print(kUnitInfo, {k, st.outlets.lastgrid(k)});
  io.print(kUnitInfo, {});
  io.print(kUnitInfo, {"n,lg,lstgrid,i,j,rank,next"});
  // every element starts out dropped: its rank and next negated
  const int wrap = io.wrap_of(kUnitInfo);
  // The negation is only in the printed values; the grids themselves still hold their old contents
  // here.
  io.write_items(kUnitInfo, 1, st.network.na, kElementsPerBlock, [&](int n, RecordRoom& out) {
    const int i = st.network.row(n), j = st.network.col(n);
    print_into(out,
               {n, st.outlets.no_outlets + 1, i, j, -st.network.rank(i, j), -st.network.next(i, j)},
               wrap);
  });

  const std::vector<std::int32_t> receiver =
      receivers(st.network.next, st.network.row.all(), st.network.col.all(), st.network.na);
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(st.network.na), 0);
  mark_kept(receiver, st.network.naa, outlets, marks);

  // The outlets that have a receiving element, each listed once.
  io.print(kUnitInfo, {"lg,lstgrid,i,j,rank,next"});
  std::vector<std::int32_t> listed;
  for (int k = 1; k <= outlet_count; ++k) {
    const std::int32_t g = st.outlets.lastgrid(k);
    if (receiver[static_cast<std::size_t>(g - 1)] == 0 ||
        std::find(listed.begin(), listed.end(), g) != listed.end())
      continue;
    // A repeated outlet is printed once, under the position k of its first appearance.
    listed.push_back(g);
    const int i = st.network.row(g), j = st.network.col(g);
    io.print(kUnitInfo,
             {k, g, i, j, magnitude(st.network.rank(i, j)), magnitude(st.network.next(i, j))});
  }
  if (st.switches.iopt == 1) io.pause("32");

  for (int k = 1; k <= inlet_count; ++k) {
    const std::int32_t g = st.outlets.inletgrid(k);
    // This test must come before the cut. Afterwards an inlet that drains into another inlet has
    // lost kKept and would be reported as outside the watershed, ending the run instead of giving
    // the warning below.
    if (!(marks[static_cast<std::size_t>(g - 1)] & kKept)) inlet_not_in_watershed(io, k, g);
  }
  cut_above_inlets(receiver, inlets, marks);
  for (int k = 1; k <= inlet_count; ++k) {
    const std::int32_t g = st.outlets.inletgrid(k);
    // If inlet 3 drains through 5 into inlet 8, then 5 and 3 are both cut and the warning names 3;
    // inlet 8 remains the top of the branch.
    if (!(marks[static_cast<std::size_t>(g - 1)] & kCut)) continue;
    for (int unit : {kConsole, kUnitInfo}) {
      io.print(unit, {"warning: inlet grid #", k, g});
      io.print(unit, {"drains into another inlet and is dropped with its upstream area"});
    }
  }

  write_marks(marks, st.network.row.all(), st.network.col.all(), st.network.rank, st.network.next);
  io.print(kUnitInfo, {std::string(53, '*')});
  io.print(kUnitInfo, {"rank"});
  list_marked_grid(io, st, st.network.rank);
  io.print(kUnitInfo, {"next"});
  list_marked_grid(io, st, st.network.next);
  if (st.switches.iopt == 1) io.pause("33");

  // The numbering uses the receiver copy and the marks, not the grids, so the signs written above
  // do not affect it.
  st.network.na_new =
      renumber(receiver, st.network.naa, marks, st.network.newnum.all(), st.network.newnext.all());
  if (st.switches.iopt == 1) io.pause("4");
  write_new_numbers(st.network.row.all(), st.network.col.all(), st.network.naa, st.network.na,
                    st.network.newnum.all(), st.network.newnext.all(), st.network.rank,
                    st.network.next, st.grids.frac_2d);
  if (st.switches.iopt == 1) io.pause("6");
}

}  // namespace wpp
