/*
 * Checks how a sub-watershed is cut out of a drainage network, first on plain vectors and then on
 * the grids of a whole run. Elements between the chosen outlets and inlets are marked, the marks
 * are cut above the inlets, and what is left is renumbered. One seven-element network serves the
 * worked cases, and random networks are compared with a slower, independent way of marking. The
 * later tests drive the complete step and look at its grids, listings, warnings and stops.
 */
#include "builder/extraction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Element;
using test::Lines;

// Two branches of a small network, element n at column n of one row:
//   1 -> 3 -> 6          6 and 7 are the receiving elements (naa = 5)
//   2 -> 4 -> 5 -> 7
const std::vector<std::int32_t> kReceiver = {3, 4, 6, 5, 7, 0, 0};
// Elements 1 to kNaa drain into another element; the ones above it have receiver 0.
constexpr int kNaa = 5;

// The order matters: the cut works on marks that mark_kept has already set, and the vector has to
// start at zero because the marks are bits. Entry k belongs to element k + 1.
std::vector<std::uint8_t> marks_for(const std::vector<std::int32_t>& outlets,
                                    const std::vector<std::int32_t>& inlets) {
  std::vector<std::uint8_t> marks(kReceiver.size(), 0);
  mark_kept(kReceiver, kNaa, outlets, marks);
  cut_above_inlets(kReceiver, inlets, marks);
  return marks;
}

std::vector<int> kept(const std::vector<std::uint8_t>& marks) {
  std::vector<int> r;
  for (std::size_t k = 0; k < marks.size(); ++k)
    if (marks[k] & kKept) r.push_back(static_cast<int>(k) + 1);
  return r;
}

TEST(Extraction, OutletsKeepTheirAreasAndInletsCutAboveThem) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> outlets, inlets;
    std::vector<int> kept;
  };
  // A receiving element as outlet works by number and not by drainage: outlet 6 also keeps 2, 4
  // and 5, which drain to 7. An inlet stays in the set itself and loses only what lies above it,
  // so inlet 6 removes 3 and 1.
  const std::vector<Case> cases = {
      {"the last element (the default answers) keeps everything", {7}, {}, {1, 2, 3, 4, 5, 6, 7}},
      {"an outlet inside keeps itself and what drains to it", {5}, {}, {2, 4, 5}},
      {"an outlet at the head of its branch keeps itself", {2}, {}, {2}},
      {"two outlets on separate branches keep both areas", {3, 5}, {}, {1, 2, 3, 4, 5}},
      {"a receiving element keeps every element numbered up to it", {6}, {}, {1, 2, 3, 4, 5, 6}},
      {"an inlet on one branch cuts only what drains into it", {3, 5}, {4}, {1, 3, 4, 5}},
      {"an inlet equal to the outlet keeps the outlet alone", {5}, {5}, {5}},
      {"an inlet that is a receiving element cuts its donors", {7}, {6}, {2, 4, 5, 6, 7}},
      {"an inlet below another inlet drops it", {5}, {4, 2}, {4, 5}},
      {"the same outlet twice", {5, 5}, {}, {2, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kept(marks_for(c.outlets, c.inlets)), c.kept);
  }
  // the inlet that another inlet cuts off is marked as cut, the other is not
  const std::vector<std::uint8_t> m = marks_for({5}, {4, 2});
  // Element 2 drains into inlet 4, so it loses its kept bit and gains the cut bit, yet remains
  // recognisable as an inlet. The step needs that combination for its warning.
  EXPECT_EQ(m[1], kInlet | kCut);
  EXPECT_EQ(m[3], kInlet | kKept);
}

TEST(Extraction, RenumbersTheKeptElementsInTheOldOrder) {
  // Starting from -1 exposes any entry that renumber fails to write. The second call reuses both
  // vectors, so it also has to replace the zeros left by the first.
  std::vector<std::int32_t> newnum(7, -1), newnext(7, -1);
  // Inlet 4 cuts off element 2, leaving 1, 3, 4 and 5, which become 1 to 4. Both results are
  // indexed by old number: old 4 has newnum 3, and its receiver, old 5, gives newnext 4.
  EXPECT_EQ(renumber(kReceiver, kNaa, marks_for({3, 5}, {4}), newnum, newnext), 4);
  EXPECT_EQ(newnum, (std::vector<std::int32_t>{1, 0, 2, 3, 4, 0, 0}));
  // 3 and 5 drain into dropped receiving elements: they are the new set's outlets
  EXPECT_EQ(newnext, (std::vector<std::int32_t>{2, 0, 0, 4, 0, 0, 0}));

  EXPECT_EQ(renumber(kReceiver, kNaa, marks_for({7}, {}), newnum, newnext), 7);
  EXPECT_EQ(newnum, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(newnext, (std::vector<std::int32_t>{3, 4, 6, 5, 7, 0, 0}));
}

// The extraction written the slow way, outlet by outlet and inlet by inlet, over
// signed marks as the grids carry them.
std::vector<bool> kept_the_slow_way(const std::vector<std::int32_t>& receiver, int naa,
                                    const std::vector<std::int32_t>& outlets,
                                    const std::vector<std::int32_t>& inlets) {
  const int na = static_cast<int>(receiver.size());
  auto recv = [&](int n) { return receiver[static_cast<std::size_t>(n - 1)]; };
  // The sign carries the mark: negative means not kept, positive means kept. The extra slot lets
  // element numbers from 1 index directly.
  std::vector<int> rank(static_cast<std::size_t>(na + 1)), next(static_cast<std::size_t>(na + 1));
  for (int n = 1; n <= na; ++n) {
    rank[static_cast<std::size_t>(n)] = -n;
    next[static_cast<std::size_t>(n)] = -recv(n);
  }
  auto at = [](std::vector<int>& v, int n) -> int& { return v[static_cast<std::size_t>(n)]; };
  // Only a negative value is flipped, so an outlet given twice is not turned back. A receiving
  // element has next 0, fails the second condition and is left to the loop below.
  for (int g : outlets)
    if (at(rank, g) < 0 && at(next, g) < 0) at(rank, g) = -at(rank, g), at(next, g) = -at(next, g);
  for (int g : outlets) {
    // Receivers have higher numbers than their donors, so going down from the outlet settles each
    // receiver before its donors are asked about. For outlet 5, element 4 finds 5 kept and 2 finds
    // 4 kept, while 3 finds 6 unkept and stays out.
    for (int n = g; n >= 1; --n) {
      // For an outlet above naa everything numbered up to it is kept, wherever it drains.
      if (g > naa) {
        if (at(rank, n) < 0) at(rank, n) = -at(rank, n), at(next, n) = -at(next, n);
        continue;
      }
      // The sign of next is only a mark, so the receiver's number is its absolute value; 0 means
      // there is none.
      const int m = std::abs(at(next, n));
      if (m >= 1 && m <= na && at(rank, m) > 0 && at(rank, n) < 0)
        at(rank, n) = -at(rank, n), at(next, n) = -at(next, n);
    }
  }
  std::vector<bool> inlet(static_cast<std::size_t>(na + 1)), cut(static_cast<std::size_t>(na + 1));
  for (int g : inlets) inlet[static_cast<std::size_t>(g)] = true;
  // Each pass starts just below the inlet, so an inlet never cuts itself, but another inlet
  // downstream can. The cut spreads upstream because a donor is dropped when its receiver is an
  // inlet or has been cut already.
  for (int g : inlets)
    for (int n = g - 1; n >= 1; --n) {
      const int m = std::abs(at(next, n));
      if (m >= 1 && m <= na &&
          (inlet[static_cast<std::size_t>(m)] || cut[static_cast<std::size_t>(m)]))
        cut[static_cast<std::size_t>(n)] = true;
    }
  std::vector<bool> r;
  for (int n = 1; n <= na; ++n) r.push_back(at(rank, n) > 0 && !cut[static_cast<std::size_t>(n)]);
  return r;
}

TEST(Extraction, OnePassPerMarkAgreesWithOutletByOutletOnRandomNetworks) {
  // The fixed seed gives the same sequence on each run, so a reported trial number can be found
  // again.
  std::mt19937 gen(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int trial = 0; trial < 3000; ++trial) {
    const int na = pick(1, 60);
    // Leaves between one and six receiving elements at the top of the numbering. With na = 4, naa
    // is 0 to 3.
    const int naa = pick(std::max(0, na - 6), na - 1);
    std::vector<std::int32_t> receiver(static_cast<std::size_t>(na), 0);
    // The receiver is always numbered higher than its donor, which both ways of marking rely on.
    // As naa is at most na - 1, the range is never empty.
    for (int n = 1; n <= naa; ++n) receiver[static_cast<std::size_t>(n - 1)] = pick(n + 1, na);
    std::vector<std::int32_t> outlets;
    // Each third trial may pick receiving elements as outlets too. The others stay within 1 to
    // naa, with max keeping the range valid when naa is 0. The same outlet may come up twice.
    for (int k = pick(1, 4); k > 0; --k)
      outlets.push_back(trial % 3 == 0 ? pick(1, na) : pick(1, std::max(1, naa)));
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(na), 0);
    mark_kept(receiver, naa, outlets, marks);
    std::vector<std::int32_t> inlets;  // only kept elements may be inlets
    for (int k = pick(0, 3); k > 0; --k) {
      const int g = pick(1, na);
      if (marks[static_cast<std::size_t>(g - 1)] & kKept) inlets.push_back(g);
    }
    cut_above_inlets(receiver, inlets, marks);
    const std::vector<bool> slow = kept_the_slow_way(receiver, naa, outlets, inlets);
    for (int n = 1; n <= na; ++n)
      ASSERT_EQ(static_cast<bool>(marks[static_cast<std::size_t>(n - 1)] & kKept),
                slow[static_cast<std::size_t>(n - 1)])
          << "trial " << trial << " element " << n;
  }
}

// The network above on the grid: element n in row 1, column n.
struct ExtractionRun : BlockRun {
  // Outlet and inlet lists are numbered from 1 in the store, hence the shift by one. All fractions
  // start at 1, so a 0 found after the step was put there by it.
  explicit ExtractionRun(const std::vector<std::int32_t>& outlets,
                         const std::vector<std::int32_t>& inlets = {}) {
    shape(1, 7);
    std::vector<Element> elements;
    for (int n = 1; n <= 7; ++n)
      elements.push_back({1, n, kReceiver[static_cast<std::size_t>(n - 1)]});
    network(elements, kNaa);
    create_lastgrid(run.st);
    run.st.outlets.no_outlets = static_cast<int>(outlets.size());
    for (std::size_t k = 0; k < outlets.size(); ++k)
      run.st.outlets.lastgrid(static_cast<int>(k) + 1) = outlets[k];
    run.st.outlets.no_inlets = static_cast<int>(inlets.size());
    for (std::size_t k = 0; k < inlets.size(); ++k)
      run.st.outlets.inletgrid(static_cast<int>(k) + 1) = inlets[k];
    test::set_all(run.st.grids.frac_2d, 1.0f);
  }
  std::vector<std::int32_t> row(const Grid<std::int32_t>& g) const {
    std::span<const std::int32_t> cells = g.row(1, 7);
    return {cells.begin(), cells.end()};
  }
};

TEST(Extraction, StepListsTheMarksAndRewritesTheGridsInTheNewNumbering) {
  ExtractionRun r({3, 5}, {4});
  // The kept elements are 1, 3, 4 and 5, as in the renumbering test, and here the result has to
  // arrive in the grids as well.
  extract_subwatershed(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.network.na_new, 4);
  EXPECT_EQ(r.row(st.network.rank), (std::vector<std::int32_t>{1, 0, 2, 3, 4, 0, 0}));
  EXPECT_EQ(r.row(st.network.next), (std::vector<std::int32_t>{2, 0, 0, 4, 0, 0, 0}));
  // Only an element that still drains into a kept one retains its fraction. That holds for 1 and
  // 4; elements 3 and 5 are kept but are now outlets, so theirs becomes 0, as it does for the
  // dropped ones.
  EXPECT_EQ(std::vector<float>(st.grids.frac_2d.row(1).begin(), st.grids.frac_2d.row(1).end()),
            (std::vector<float>{1, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(st.network.newnum(3), 2);
  EXPECT_EQ(st.network.newnext(4), 4);
  Lines expected = {" list of outlet grids:", "            1           3",
                    "            2           5", "", " n,lg,lstgrid,i,j,rank,next"};
  // The listing is taken before anything is marked, so rank and next are still negative
  // throughout, apart from the 0 of the receiving elements.
  for (int n = 1; n <= 7; ++n)
    expected.push_back(
        format_text("(1X, 6I12)", {n, 3, 1, n, -n, -kReceiver[static_cast<std::size_t>(n - 1)]}));
  // The closing rank and next rows show the cut but still the old numbers: 1 0 3 4 5 here, against
  // 1 0 2 3 4 in the grid after renumbering.
  expected = test::join(
      expected, {" lg,lstgrid,i,j,rank,next",
                 "            1           3           1           3           3           6",
                 "            2           5           1           5           5           7",
                 " " + std::string(53, '*'), " rank", "    1    0    3    4    5    0    0",
                 " next", "    3    0    6    5    7    0    0"});
  EXPECT_EQ(r.info(), expected);
  EXPECT_TRUE(r.console().empty());
}

// Choosing the last element as the only outlet keeps the entire map, so rank and next come back
// positive and unchanged.
TEST(Extraction, WithoutOutletsOrInletsNothingIsDroppedAndTheNumberingIsTheIdentity) {
  ExtractionRun r({7});
  extract_subwatershed(r.run);
  const Store& st = r.run.st;
  EXPECT_EQ(st.network.na_new, 7);
  EXPECT_EQ(r.row(st.network.rank), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(r.row(st.network.next), kReceiver);
  // frac_2d becomes 0 at the receiving elements only
  EXPECT_EQ(std::vector<float>(st.grids.frac_2d.row(1).begin(), st.grids.frac_2d.row(1).end()),
            (std::vector<float>{1, 1, 1, 1, 1, 0, 0}));
}

// An inlet above another inlet is no error. Element 2 drains into 4, so only 4 and 5 remain, as
// new 1 and 2. The warning gives the inlet's place in the list and then its element, both 2 here.
TEST(Extraction, InletCutOffByAnotherInletStaysDroppedWithAWarning) {
  ExtractionRun r({5}, {4, 2});
  extract_subwatershed(r.run);
  EXPECT_EQ(r.run.st.network.na_new, 2);
  EXPECT_EQ(r.row(r.run.st.network.rank), (std::vector<std::int32_t>{0, 0, 0, 1, 2, 0, 0}));
  EXPECT_EQ(r.console(),
            (Lines{" warning: inlet grid #           2           2",
                   " drains into another inlet and is dropped with its upstream area"}));
}

TEST(Extraction, BadAnswersStopWithAClearMessage) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> outlets, inlets;
    int na;  // elements of the map (7, or fewer to leave some out)
    Lines console;
    std::string stop;
    bool info_written;  // false: stopped before any element was looked up
  };
  const std::string not_in = " is not inthe watershed.";
  // Numbers outside 1 to na are refused before the info file gets any record. Whether an inlet
  // lies in the kept area is known only once the outlets have been marked, so those two cases stop
  // after the listing has begun.
  const std::vector<Case> cases = {
      {"no element at all",
       {1},
       {},
       0,
       {" There is no element in the watershed: na =           0"},
       "Program aborted in wpp: no element to extract a sub-watershed from",
       false},
      {"an inlet above na",
       {7},
       {8},
       7,
       {" the elements of the watershed are 1 to na:           7",
        " error: inlet grid #           1           8", not_in},
       "Program aborted in wpp @ 2351",
       false},
      {"an inlet below 1",
       {7},
       {4, 0},
       7,
       {" the elements of the watershed are 1 to na:           7",
        " error: inlet grid #           2           0", not_in},
       "Program aborted in wpp @ 2351",
       false},
      {"an outlet that is no element",
       {9},
       {},
       7,
       {" error: outlet grid #           1           9",
        " is not an element of the watershed (1 to na):           7"},
       "Program aborted: outlet grid #1 = 9 is not an element of the watershed",
       false},
      {"an inlet in another branch",
       {3},
       {4},
       7,
       {" error: inlet grid #           1           4", not_in},
       "Program aborted in wpp @ 2351",
       true},
      {"an inlet that is a receiving element outside the kept area",
       {5},
       {6},
       7,
       {" error: inlet grid #           1           6", not_in},
       "Program aborted in wpp @ 2351",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractionRun r(c.outlets, c.inlets);
    r.run.st.network.na = c.na;
    // naa is lowered along with na, since there cannot be more draining elements than elements.
    r.run.st.network.naa = std::min(c.na, kNaa);
    try {
      extract_subwatershed(r.run);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(s.what(), c.stop);
      EXPECT_EQ(s.status, kExitStop);
    }
    EXPECT_EQ(r.console(), c.console);
    EXPECT_EQ(!r.info().empty(), c.info_written);
    EXPECT_EQ(r.row(r.run.st.network.rank)[0], 1) << "the grids are not rewritten";
  }
}

// The exact comparison fixes the number and the order of the pauses, and the number in each text
// tells them apart.
TEST(Extraction, DebugLevelOnePausesAtEachStage) {
  ExtractionRun r({5});
  r.run.st.switches.iopt = 1;
  extract_subwatershed(r.run);
  EXPECT_EQ(r.console(),
            (Lines{" Paused - hit enter to continue 32", " Paused - hit enter to continue 33",
                   " Paused - hit enter to continue 4", " Paused - hit enter to continue 6"}));
}

}  // namespace
}  // namespace wpp
