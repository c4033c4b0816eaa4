/*
 * Checks the walks that follow receivers downstream to give elements their chainages and river
 * numbers, by small networks with known results and by comparison with a slow reference. Control
 * runs from old_numbers to element_links, then compute_chainage, which finds the farthest element,
 * then mark_main_river, and then alternating longest_branch and mark_branch calls. These steps
 * share the river_no vector, where 0 means on no river yet, so their order matters. The vectors
 * handed to the walks are 0-based, with element n at index n - 1. Reach ends and misplaced outlet
 * cells are tested separately.
 */
#include "builder/river_walks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "walk_fixture.hpp"

namespace wpp {
namespace {

using test::walk_network;

// The table leads from a new number back to the element's number on the whole map. It is the
// identity as long as no element was dropped; after an extraction that keeps elements 1, 3, 5 and
// 6, it maps 1..4 to those.
std::vector<std::int32_t> identity_old(const Store& st) {
  return old_numbers(st.network.newnum.all().first(static_cast<std::size_t>(st.network.na)),
                     st.network.na_new);
}

// What the end of a run computes, as the run's step does it.
struct Profiles {
  std::vector<float> chainage;
  std::vector<std::int32_t> river_no;
  int far = 0;
  int dead_end = 0;
};

// Rivers 2 to 10 are found one at a time, since a search walks until it meets an element that
// already has a river. Each branch must be marked before the next search, or the same branch would
// be found again. A dead end stops the series at once and leaves the rivers marked so far.
Profiles walk_all(Store& st) {
  const std::vector<std::int32_t> old = identity_old(st);
  const ElementLinks links = element_links(st.network, old);
  Profiles p;
  p.chainage.assign(static_cast<std::size_t>(st.network.na), 0.0f);
  p.river_no.assign(static_cast<std::size_t>(st.network.na), 0);
  p.far = compute_chainage(links, st.network.newnext.all(), old, st.geometry.al, p.chainage);
  EXPECT_FALSE(mark_main_river(links, p.far, p.river_no).loops);
  std::vector<std::int32_t> steps;
  for (int k = 2; k <= 10; ++k) {
    const BranchSearch b = longest_branch(links, p.river_no, st.geometry.al, steps);
    EXPECT_EQ(b.bad_receiver, 0);
    EXPECT_EQ(b.loop_start, 0);
    if (b.dead_end != 0) {
      p.dead_end = b.dead_end;
      return p;
    }
    mark_branch(links, b.start, k, p.river_no);
  }
  return p;
}

// A literal transcription of the walks: one walk per start element for every river.
Profiles walk_literally(const Store& st) {
  const int na = st.network.na, naa = st.network.naa;
  Profiles p;
  p.chainage.assign(static_cast<std::size_t>(na) + 1, 0.0f);
  p.river_no.assign(static_cast<std::size_t>(na) + 1, 0);
  auto& ch = p.chainage;
  auto& rv = p.river_no;
  auto nx = [&](int e) { return st.network.next(st.network.row(e), st.network.col(e)); };
  auto rk = [&](int e) { return st.network.rank(st.network.row(e), st.network.col(e)); };
  std::int64_t m_whole = 0;
  // Counting down means that a higher-numbered receiver already has its chainage. A lower-numbered
  // one still holds 0 at this point, so its upstream neighbour gets just al; compute_chainage has
  // to agree with this on relabelled networks.
  for (int n = naa; n >= 1; --n) {
    if (rk(n) < 1) continue;
    if (st.network.newnext(n) != 0) ch[n] = st.geometry.al + ch[std::abs(st.network.newnext(n))];
    // The comparison is with the best chainage cut to a whole number, which decides ties. With al
    // 90.25, two sources at 180.5 compare as 180.5 > 180, so the later, lower-numbered one wins.
    // With al 1000 the test is 2000 > 2000, and the first one stays.
    if (ch[n] > static_cast<float>(m_whole)) {
      p.far = n;
      m_whole = static_cast<std::int64_t>(ch[n]);
    }
  }
  if (p.far >= 1 && p.far <= naa) {
    int e = p.far;
    for (;;) {
      rv[e] = 1;
      const int d = nx(e);
      // A receiver beyond naa ends the river before it is marked, so the receiving element stays
      // at 0.
      if (d == 0 || std::abs(d) > naa) break;
      e = std::abs(d);
    }
  }
  for (int k = 2; k <= 10; ++k) {
    std::int64_t maxlen = 0;
    int start = 0;
    for (int m = 1; m <= naa; ++m) {
      if (rk(m) < 1) continue;
      std::int64_t len = static_cast<std::int64_t>(st.geometry.al);
      int e = m;
      while (rv[e] == 0) {
        const int d = nx(e);
        if (d == 0) {
          p.dead_end = e;
          break;
        }
        // The length is cut to a whole number after each step, not once at the end. With al 1.5 it
        // runs 1, 2, 3 instead of 1.5, 3, 4.5, and with al 0.5 it stays at 0 however long the path
        // is.
        len = static_cast<std::int64_t>(static_cast<float>(len) + st.geometry.al);
        e = std::abs(d);
      }
      if (p.dead_end != 0) break;
      if (len > maxlen) {
        maxlen = len;
        start = m;
      }
    }
    if (p.dead_end != 0) break;
    // Once no unmarked element is left, a start that already lies on a river wins with the length
    // of a single al. It must not be marked again, hence the second condition.
    if (start != 0 && rv[start] == 0) {
      int e = start;
      // No check for a missing receiver is needed, because the search has already followed this
      // path to a marked element.
      do {
        rv[e] = k;
        e = std::abs(nx(e));
      } while (rv[e] == 0);
    }
  }
  // Dropping slot 0 puts element n at index n - 1, so the vectors can be compared directly with
  // those of walk_all.
  p.chainage.erase(p.chainage.begin());
  p.river_no.erase(p.river_no.begin());
  return p;
}

TEST(RiverWalks, NumberTableMapsNewNumbersBackAndRefusesOthers) {
  const std::vector<std::int32_t> newnum = {1, 0, 2, 0, 3};
  const std::vector<std::int32_t> old = old_numbers(newnum, 3);
  EXPECT_EQ(old, (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_EQ(old_number(old, 0), 0);
  EXPECT_EQ(old_number(old, 2), 3);
  // The sign of a number is ignored, so -3 is looked up as 3.
  EXPECT_EQ(old_number(old, -3), 5);
  EXPECT_EQ(old_number(old, 4), kNoElement);
  // The magnitude of this value does not fit in 32 bits, so simply negating it would overflow.
  EXPECT_EQ(old_number(old, INT32_MIN), kNoElement);
  // a new number that no element carries
  EXPECT_EQ(old_number(old_numbers({{0, 2}}, 2), 1), kNoElement);
}

TEST(RiverWalks, LongestPathOfTwelveElementsIsRiverOneWithItsChainages) {
  // 1 -> 2 -> ... -> 12 -> 13 (the receiving element), al 1000
  std::vector<int> next;
  for (int n = 1; n <= 12; ++n) next.push_back(n + 1);
  next.push_back(0);
  Store st;
  walk_network(st, next, 12);
  const Profiles p = walk_all(st);
  EXPECT_EQ(p.far, 1);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(p.chainage[static_cast<std::size_t>(n - 1)], 1000.0f * static_cast<float>(13 - n));
    EXPECT_EQ(p.river_no[static_cast<std::size_t>(n - 1)], 1);
  }
  EXPECT_EQ(p.river_no[12], 0) << "the receiving element is on no river";
  EXPECT_EQ(p.chainage[12], 0.0f);
}

TEST(RiverWalks, SideBranchesFollowTheMainRiverLongestFirst) {
  // main river 1 -> 3 -> 5 -> 6 -> 7 (8 the receiving element); side branch 2 -> 4,
  // which joins it at 6
  Store st;
  walk_network(st, {3, 4, 5, 6, 6, 7, 8, 0}, 7);
  const Profiles p = walk_all(st);
  EXPECT_EQ(p.dead_end, 0);
  EXPECT_EQ(p.far, 1);
  // From 2 the search counts 2, 4 and the joining element 6, giving 3000, against 2000 from 4. The
  // branch therefore starts at 2 and takes in 4, and the later searches find nothing left to mark.
  EXPECT_EQ(p.river_no, (std::vector<std::int32_t>{1, 2, 1, 2, 1, 1, 1, 0}));
}

TEST(RiverWalks, FarthestElementTiesFollowTheTruncatedChainage) {
  // two sources at the same distance: with a whole-numbered al the higher-numbered
  // one (found first, counting down) stays; with a fractional al the lower one wins
  for (const auto& [al, far] : {std::pair{1000.0f, 2}, std::pair{90.25f, 1}}) {
    Store st;
    walk_network(st, {3, 3, 4, 0}, 3);
    st.geometry.al = al;
    EXPECT_EQ(walk_all(st).far, far) << al;
  }
}

TEST(RiverWalks, BranchJoiningAtTheReceivingElementIsADeadEnd) {
  // 1 -> 2 -> 4 and 3 -> 4, with 4 the receiving element: the walk from 3 reaches 4,
  // which has no receiver and is on no river
  Store st;
  walk_network(st, {2, 4, 4, 0}, 3);
  const Profiles p = walk_all(st);
  // The reported element is the one where the walk got stuck, not the start 3.
  EXPECT_EQ(p.dead_end, 4);
  EXPECT_EQ(walk_literally(st).dead_end, 4);
}

TEST(RiverWalks, AlBelowOneChoosesNoBranch) {
  Store st;
  walk_network(st, {3, 3, 4, 0}, 3);
  // Branch lengths begin at 0.5 cut to 0 and return to 0 after each step, so none is greater than
  // the starting maximum of 0. River 1 is still found because chainages keep their fractions.
  st.geometry.al = 0.5f;
  const Profiles p = walk_all(st);
  // river 1 runs from 2 (chainage 1.0; element 1 ties with it); 1 stays on no river
  EXPECT_EQ(p.river_no, (std::vector<std::int32_t>{0, 1, 1, 0}));
  EXPECT_EQ(walk_literally(st).river_no, p.river_no);
}

TEST(RiverWalks, AgreeWithOneWalkPerStartOnRandomNetworks) {
  std::mt19937 rng(1234);
  int dead_ends = 0, branches = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int na = 2 + static_cast<int>(rng() % 60);
    const int naa = na - 1;
    std::vector<int> next(static_cast<std::size_t>(na), 0);
    const bool joins_at_outlet = rng() % 8 == 0;
    for (int n = 1; n < naa; ++n) {
      // mostly into a basin element downstream; sometimes straight into the outlet
      const int top = joins_at_outlet && rng() % 10 == 0 ? na : naa;
      // The receiver lies in n + 1..top, so water always moves to a higher number and no cycle can
      // arise. That matters because the reference walk would not end on one.
      next[static_cast<std::size_t>(n - 1)] =
          n + 1 + static_cast<int>(rng() % static_cast<unsigned>(top - n));
    }
    next[static_cast<std::size_t>(naa - 1)] = na;
    if (rng() % 4 == 0) {
      // numbers that do not follow the flow: receivers may carry lower numbers
      std::vector<int> label(static_cast<std::size_t>(na) + 1);
      for (int n = 0; n <= na; ++n) label[static_cast<std::size_t>(n)] = n;
      // Only labels 1..naa are shuffled. The receiving element keeps number na, and label 0 stays
      // 0, so "no receiver" survives the relabelling.
      std::shuffle(label.begin() + 1, label.begin() + naa + 1, rng);
      std::vector<int> relabelled(static_cast<std::size_t>(na), 0);
      for (int n = 1; n <= na; ++n)
        relabelled[static_cast<std::size_t>(label[static_cast<std::size_t>(n)] - 1)] =
            label[static_cast<std::size_t>(next[static_cast<std::size_t>(n - 1)])];
      next = relabelled;
    }
    Store st;
    walk_network(st, next, naa);
    const float als[] = {1000.0f, 90.0f, 1.5f, 0.5f, 1.0f};
    st.geometry.al = als[rng() % 5];
    if (rng() % 4 == 0) {
      // an extraction that keeps every element keeps the numbers
      test::extract(st, std::vector<bool>(static_cast<std::size_t>(na), true));
    }
    const Profiles fast = walk_all(st);
    const Profiles slow = walk_literally(st);
    ASSERT_EQ(fast.dead_end, slow.dead_end) << "trial " << trial;
    ASSERT_EQ(fast.far, slow.far) << "trial " << trial;
    ASSERT_EQ(fast.chainage, slow.chainage) << "trial " << trial;
    if (fast.dead_end == 0) {
      ASSERT_EQ(fast.river_no, slow.river_no) << "trial " << trial;
      branches += std::count_if(fast.river_no.begin(), fast.river_no.end(),
                                [](int r) { return r >= 2; }) > 0;
    }
    dead_ends += fast.dead_end != 0;
  }
  // These lower bounds guard the test itself: without them it could pass on networks that hardly
  // contain dead ends or side branches.
  EXPECT_GT(dead_ends, 50);
  EXPECT_GT(branches, 1000);
}

TEST(RiverWalks, DroppedElementsStartNoWalkAndWalksFollowOneNumbering) {
  // whole map: 1 -> 3, 2 -> 4, 3 -> 5, 4 -> 5, 5 -> 6, 6 -> 8, 7 -> 8, 8 the receiving
  // element. The extraction keeps 1, 3, 5, 6 (the outlet chosen at 5 revised to 6)
  // and drops 2, 4, 7, 8: new numbers 1, 2, 3, 4.
  Store st;
  walk_network(st, {3, 4, 5, 5, 6, 8, 8, 0}, 7);
  test::extract(st, {true, false, true, false, true, true, false, false});
  ASSERT_EQ(st.network.na_new, 4);
  ASSERT_EQ(st.network.next(test::walk_row(3), test::walk_col(3)), 3) << "new number of element 5";
  const std::vector<std::int32_t> old = identity_old(st);
  const ElementLinks links = element_links(st.network, old);
  // Links use whole-map numbers even though the network now stores new ones: the receiver of
  // element 3 is stored as 3 and comes back as 5. Element 6 drained to the dropped 8 and now has
  // no receiver.
  EXPECT_EQ(links.down, (std::vector<std::int32_t>{3, 0, 5, 0, 6, 0, 0, 0}));
  EXPECT_EQ(links.ranked, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 1, 0, 0}));

  std::vector<float> chainage(8, 0.0f);
  std::vector<std::int32_t> river_no(8, 0);
  const int far = compute_chainage(links, st.network.newnext.all(), old, st.geometry.al, chainage);
  EXPECT_EQ(far, 1);
  EXPECT_EQ(chainage, (std::vector<float>{3000, 0, 2000, 0, 1000, 0, 0, 0}));
  // The kept outlet 6 has chainage 0 and no receiver, yet it belongs to the main river.
  const RiverPath main = mark_main_river(links, far, river_no);
  EXPECT_EQ(main.elements, (std::vector<std::int32_t>{1, 3, 5, 6}));
  std::vector<std::int32_t> steps;
  const BranchSearch b = longest_branch(links, river_no, st.geometry.al, steps);
  EXPECT_EQ(b.dead_end, 0) << "dropped elements have next 0 but start no walk";
  EXPECT_EQ(b.start, 1) << "only starts on a river are left";
  EXPECT_TRUE(mark_branch(links, b.start, 2, river_no).elements.empty());
}

TEST(RiverWalks, WalksThatNeverEndStopInsteadOfLooping) {
  // 1 -> 2 -> 3 -> 1: a broken network
  Store st;
  walk_network(st, {2, 3, 1, 0}, 3);
  const std::vector<std::int32_t> old = identity_old(st);
  const ElementLinks links = element_links(st.network, old);
  std::vector<std::int32_t> river_no(4, 0);
  EXPECT_TRUE(mark_main_river(links, 1, river_no).loops);
  // Marks left by the call above would end the search's walks at once, and the loop would go
  // unnoticed.
  std::fill(river_no.begin(), river_no.end(), 0);
  std::vector<std::int32_t> steps;
  EXPECT_EQ(longest_branch(links, river_no, st.geometry.al, steps).loop_start, 1);
  // a receiver that is no element
  Store bad;
  walk_network(bad, {2, 9, 0}, 2);
  const std::vector<std::int32_t> old_bad = identity_old(bad);
  const ElementLinks bad_links = element_links(bad.network, old_bad);
  std::vector<std::int32_t> none(3, 0);
  // The result is the element whose receiver is wrong, 2, and not the receiver 9 itself.
  EXPECT_EQ(longest_branch(bad_links, none, bad.geometry.al, steps).bad_receiver, 2);
}

TEST(RiverWalks, ReachEndsInReachOrderThenFromTheLastElementDown) {
  // reach 5000: elements 1, 2, 4 (4 leaves it); reach 1: elements 3 and 5, both
  // draining out of it; element 6 in no reach; 7 the receiving element
  Store st;
  walk_network(st, {2, 4, 6, 6, 7, 7, 0}, 6);
  // An element ends its reach when its receiver carries a different reach number. Element 2 drains
  // to 4 within reach 5000 and is no end, while 4 drains to 6, which has 0. Element 6 has no reach
  // to leave.
  const int reach[] = {5000, 5000, 1, 5000, 1, 0, 0};
  for (int n = 1; n <= 7; ++n) st.grids.ireach(test::walk_row(n), test::walk_col(n)) = reach[n - 1];
  const std::vector<std::int32_t> old = identity_old(st);
  const std::vector<ReachEnd> ends = reach_ends(st, old);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0].element, 5);
  EXPECT_EQ(ends[0].reach, 1);
  EXPECT_EQ(ends[1].element, 3);
  EXPECT_EQ(ends[1].reach, 1);
  EXPECT_EQ(ends[2].element, 4);
  EXPECT_EQ(ends[2].reach, 5000);
}

TEST(RiverWalks, OutletCellsInsideTheNetworkAreFound) {
  Store st;
  walk_network(st, {2, 3, 0}, 2);
  EXPECT_TRUE(outlets_inside_network(st).empty());
  // A basin element with frac 0 looks like an outlet cell although others drain through it. The
  // receiving element 3 is not reported, as the empty result above shows.
  st.grids.frac_2d(test::walk_row(2), test::walk_col(2)) = 0.0f;
  EXPECT_EQ(outlets_inside_network(st), (std::vector<std::int32_t>{2}));
}

}  // namespace
}  // namespace wpp
