/*
 * Runs check_map over a small hand-built river network and compares its complete console and
 * info-file output, or the message of its stop. The fixture plants one fault per ordinary element,
 * so a missing, doubled or reordered message shows up as a line difference. One test expects the
 * whole report, one repairs the faults and expects silence, and one leaves the network without a
 * receiving element and expects a stop. Each test builds its own CheckedMap, so the edits it makes
 * to the store stay with that test.
 */
#include "builder/map_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::BlockRun;
using test::Element;
using test::Lines;

// Six elements on two rows of three cells, each of the first five with one fault,
// the sixth the receiving element:
//   row 2:  1 (frac_2d 0)      2 (river class 17)   3 (no contours)
//   row 1:  4 (6 channels)     5 (drains into itself) 6 (receiving element)
// The limits that are accepted are there too: element 3 has river class 16 and
// element 2 five channels.
struct CheckedMap : BlockRun {
  // Elements numbered above naa are receiving elements. The default 5 leaves element 6 as the
  // outlet; passing 6 makes it an ordinary element whose receiver 0 is then an error.
  explicit CheckedMap(int naa = 5) : BlockRun(test::enters()) {
    shape(2, 3);
    network({{2, 1, 2}, {2, 2, 3}, {2, 3, 4}, {1, 1, 5}, {1, 2, 5}, {1, 3, 0}}, naa);
    Store& st = run.st;
    test::set_all(st.grids.frac_2d, 1.0f);
    test::set_all(st.grids.rivclass, 1);
    test::set_all(st.grids.contours, 2);
    test::set_all(st.grids.channels, 1);
    // Elevations fall along the drainage path, 9.5 to 8.25 to 7.0 to 6.0 to 5.125, so elements 1
    // to 4 raise no slope message. Element 5 drains into itself and so has no lower receiver.
    test::set_rows<float>(st.grids.elv, {{9.5f, 8.25f, 7.0f}, {6.0f, 5.125f, 1.0f}});
    st.grids.frac_2d(2, 1) = 0.0f;
    st.grids.rivclass(2, 2) = 17;
    st.grids.rivclass(2, 3) = 16;
    st.grids.channels(2, 2) = 5;
    st.grids.contours(2, 3) = 0;
    st.grids.channels(1, 1) = 6;
    st.grids.frac_2d(1, 3) = 0.0f;
    // Origin and cell size matter only to the stop message, which prints the outlet's cell centre.
    st.geometry.xorigin = 500.0f;
    st.geometry.yorigin = 2000.0f;
    st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
  }
};

TEST(MapChecks, ReportEachFaultOnTheConsoleAndTheInfoFileThenPause) {
  CheckedMap m;
  check_map(m.run);
  // The same lines are expected in both outputs, in element order. After "@ grid #" come the
  // element number, then its row and column.
  const Lines faults = {
      "",
      " frac_2d(    2    1)=     0.000 - please check",
      "   Basin # not coded @ grid #     2 @      2     2 elv=  8.250",
      "# contours not coded @ grid #     3 @      2     3 elv=  7.000",
      "# channels not coded @ grid #     4 @      1     1 elv=  6.000",
  };
  // The slope message has another order: row, column, then element number.
  const std::string higher5 = " receiving grid higher in grid    1    2    5 elv=     5.125";
  const std::string higher6 = " receiving grid higher in grid    1    3    6 elv=     1.000";
  const Lines outlet = {"",
                        " frac_2d(    1    3)=     0.000 - please check",
                        "       next grid = 0 @ grid #     6 @      1     3 elv=  1.000",
                        "Possible cause: wrong drainage direction",
                        "Errors OK if last receiving grid !!!!!!!!!!!!!",
                        ""};
  const std::string see = "Please see new_format.shd file for -ve slope location";
  Lines console = test::join(faults, {higher5});
  console = test::join(console, outlet);
  console = test::join(
      console,
      {"", see, higher6, "", " These can be fatal errors  <<<<<<<<<<<<<<<<<<<<<<<<<<<",
       " Please correct the map file to elliminate these errors", "", " Hit enter to continue"});
  EXPECT_EQ(m.console(), console);

  Lines info = {"",
                "                                                       Grid ranking - highest =1",
                "   4   4   1   2   3",
                "   4   4   0   0   0",
                "    1    2    3",
                "    4    5    6",
                " passed line 1479"};
  info = test::join(info, faults);
  info = test::join(info, {higher5});
  info = test::join(info, outlet);
  info = test::join(info, {see, higher6, " passed line 1549", ""});
  EXPECT_EQ(m.info(), info);
}

// Values exactly on the limits must pass, such as contours 1 and channels 5. Element 5 now drains
// from 5.125 to 0.5, so its slope is accepted too.
TEST(MapChecks, CleanElementsAndTheLimitsPassAndReceivingElementsLoseTheirNext) {
  CheckedMap m;
  Store& st = m.run.st;
  st.grids.frac_2d(2, 1) = 0.5f;
  st.grids.rivclass(2, 2) = 1;
  st.grids.contours(2, 3) = 1;
  st.grids.channels(1, 1) = 5;
  st.network.next(1, 2) = 6;
  st.network.next(1, 3) = 7;  // a receiving element with a stale receiver
  st.grids.frac_2d(1, 3) = 1.0f;
  st.grids.elv(1, 3) = 0.5f;
  check_map(m.run);
  EXPECT_TRUE(m.console().empty());  // no fault, no pause
  EXPECT_EQ(st.network.next(1, 3), 0);
  EXPECT_EQ(st.network.next(1, 2), 6);
}

// The faults of the fixture are still present and reported first, so just the tail of each output
// is compared.
TEST(MapChecks, NetworkWithoutReceivingElementsStopsAtTheFirstMissingReceiver) {
  CheckedMap m(6);  // naa = na: no element is a receiving element
  try {
    check_map(m.run);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_STREQ(s.what(), " program aborted in wpp @ 2195");
  }
  const Lines console = m.console();
  // The size must be known before end() - 9 is formed, since stepping back past the beginning is
  // undefined.
  ASSERT_GE(console.size(), 9u);
  // The printed place is the centre of column 3, row 1: x = 500 + 2.5 x 1000 = 3000 and y = 2000 +
  // 0.5 x 1000 = 2500. The info file gets na and naa without coordinates.
  EXPECT_EQ(Lines(console.end() - 9, console.end()),
            (Lines{"Please see new_format.shd file for -ve slope location",
                   " fatal error - outlet elements have not been", " properly designated",
                   " set frac of the recieving element = 0", " frac =  0.0000000E+00",
                   " elevation of the receiving grid must be > 0.0", " location of outlet:",
                   " na, x,y  =           6           3           1   3000.000       2500.000    ",
                   " naa,x,y  =           6           3           1"}));
  const Lines info = m.info();
  ASSERT_GE(info.size(), 8u);
  EXPECT_EQ(Lines(info.end() - 8, info.end()),
            (Lines{"Please see new_format.shd file for -ve slope location",
                   " fatal error - outlet elements have not been", " properly designated",
                   " set frac of the recieving element = 0",
                   " elevation of the receiving grid must be > 0.0",
                   " location of outlet:", " na  =           6", " naa =           6"}));
}

}  // namespace
}  // namespace wpp
