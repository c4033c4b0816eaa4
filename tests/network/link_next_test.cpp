#include "network/link_next.hpp"

#include "builder/network_reports.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "network/basin_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Console;
using test::read_records;
using test::ScopedCwd;
using test::set_all;
using test::shape_basin;
using test::TempDir;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kCellSide = 999.0f;  // what the main routine leaves in ChnlLength

// Numbers the cells of a one-row map (west to east) with the given element numbers
// (0 = not ranked) and fills row and col to match.
void one_row(Store& st, const std::vector<float>& elv, const std::vector<int32_t>& ddir,
             const std::vector<int32_t>& element) {
  const int nx = static_cast<int>(elv.size());
  shape_basin(st, 1, nx);
  set_all(st.ChnlLength, kCellSide);
  for (int j = 1; j <= nx; ++j) {
    st.elv(1, j) = elv[j - 1];
    st.ddir(1, j) = ddir[j - 1];
    st.rank(1, j) = element[j - 1];
    if (element[j - 1] > 0) {
      st.row(element[j - 1]) = 1;
      st.col(element[j - 1]) = j;
      ++st.na;
    }
  }
}

struct LinkCase {
  const char* name;
  std::vector<float> elv;
  std::vector<int32_t> ddir;
  std::vector<int32_t> element;
  int naa;
  float min_slope;
  float slope_before;
  std::vector<int32_t> next;
  std::vector<float> slope;
  std::vector<float> length;
  std::vector<std::vector<int32_t>> errors;  // n, row, col, next before the repair
};

TEST(LinkNext, ReceivingElementChannelLengthSlopeAndRepairs) {
  const float lo = 1.0e-7f;
  const std::vector<LinkCase> cases = {
      {"receiver ranked later", {10, 4, 0}, {2, 0, 0}, {1, 2, 0}, 1, lo, 0,
       {2, 0, 0}, {0.006f, 0, 0}, {1000, kCellSide, kCellSide}, {}},
      {"receiver ranked earlier", {10, 12, 5}, {2, 2, 0}, {2, 1, 3}, 2, lo, 0,
       {3, 3, 0}, {-lo, 0.007f, 0}, {1000, 1000, kCellSide}, {{2, 1, 1, 1}}},
      {"receiver not ranked", {10, 0}, {2, 0}, {1, 0}, 1, lo, 0,
       {2, 0}, {-0.01f, 0}, {1000, kCellSide}, {{1, 1, 1, 0}}},
      {"not-a-number slope counts as the floor", {10, kNaN}, {2, 0}, {1, 0}, 1, lo, 0,
       {2, 0}, {-lo, 0}, {1000, kCellSide}, {{1, 1, 1, 0}}},
      {"code 0 with slope still 0", {10, 4}, {0, 0}, {1, 2}, 1, 0.001f, 0,
       {2, 0}, {-0.001f, 0}, {kCellSide, kCellSide}, {{1, 1, 1, 0}}},
      {"code 9 keeps its slope", {10, 4}, {9, 0}, {1, 2}, 1, lo, 0.5f,
       {2, 0}, {-0.5f, 0.5f}, {kCellSide, kCellSide}, {{1, 1, 1, 0}}},
      {"negative code", {10, 4}, {-1, 0}, {1, 2}, 1, 0.02f, 0,
       {2, 0}, {-0.02f, 0}, {kCellSide, kCellSide}, {{1, 1, 1, 0}}},
      {"flat step", {10, 10}, {2, 0}, {1, 2}, 1, lo, 0,
       {2, 0}, {lo, 0}, {1000, kCellSide}, {}},
      {"flat step under a higher bound", {10, 10}, {2, 0}, {1, 2}, 1, 0.01f, 0,
       {2, 0}, {0.01f, 0}, {1000, kCellSide}, {}},
      {"steeper than the bound", {10, 4}, {2, 0}, {1, 2}, 1, 0.001f, 0,
       {2, 0}, {0.006f, 0}, {1000, kCellSide}, {}},
      {"gentler than the bound", {10, 9.5f}, {2, 0}, {1, 2}, 1, 0.001f, 0,
       {2, 0}, {0.001f, 0}, {1000, kCellSide}, {}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    one_row(st, c.elv, c.ddir, c.element);
    st.naa = c.naa;
    set_all(st.ChnlSlope, c.slope_before);
    Console con;
    float min_slope = c.min_slope;
    int nerr = 0;
    link_and_write(con.io, st, min_slope, nerr);
    con.io.close_all();
    const int nx = static_cast<int>(c.elv.size());
    for (int j = 1; j <= nx; ++j) {
      EXPECT_EQ(st.next(1, j), c.next[j - 1]) << "column " << j;
      EXPECT_EQ(st.ChnlSlope(1, j), c.slope[j - 1]) << "column " << j;
      EXPECT_EQ(st.ChnlLength(1, j), c.length[j - 1]) << "column " << j;
    }
    EXPECT_EQ(nerr, static_cast<int>(c.errors.size()));
    EXPECT_EQ(min_slope, c.min_slope);
    if (c.errors.empty()) {
      EXPECT_FALSE(std::filesystem::exists("wpp_drain_errors.txt"));
    } else {
      const auto& e = c.errors[0];
      EXPECT_EQ(read_records("wpp_drain_errors.txt").back(),
                " please fix - location n,row,col,next(i,j)/" +
                    format_text("(4I5)", {e[0], e[1], e[2], e[3]}));
    }
  }
}

TEST(LinkNext, EveryDirectionCodeFindsItsNeighbour) {
  // the element (2,2) at 20 m above eight lower neighbours
  struct Case {
    int code, to_row, to_col;
    bool diagonal;
  };
  const std::vector<Case> cases = {{1, 3, 3, true},  {2, 2, 3, false}, {3, 1, 3, true},
                                   {4, 1, 2, false}, {5, 1, 1, true},  {6, 2, 1, false},
                                   {7, 3, 1, true},  {8, 3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    shape_basin(st, 3, 3);
    st.al = 500.0f;
    test::set_rows<float>(st.elv, {{8, 7, 6},  //
                                   {5, 20, 4},
                                   {3, 2, 1}});
    test::set_rows<int32_t>(st.rank, {{2, 3, 4},  //
                                      {5, 1, 6},
                                      {7, 8, 9}});
    st.row(1) = 2;
    st.col(1) = 2;
    st.naa = 1;
    st.ddir(2, 2) = c.code;
    Console con;
    float min_slope = 1.0e-7f;
    int nerr = 0;
    link_and_write(con.io, st, min_slope, nerr);
    const float length = c.diagonal ? 500.0f * 1.4142f : 500.0f;
    EXPECT_EQ(st.next(2, 2), st.rank(c.to_row, c.to_col));
    EXPECT_EQ(st.ChnlLength(2, 2), length);
    EXPECT_EQ(st.ChnlSlope(2, 2), (20.0f - st.elv(c.to_row, c.to_col)) / length);
    EXPECT_EQ(nerr, 0);
  }
}

TEST(LinkNext, DirectionLeavingTheGridIsADrainErrorWithoutReadingBeyondIt) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    one_row(st, {10}, {code}, {1});
    st.naa = 1;
    // the spare row and column of rank hold whatever was there
    st.rank(2, 1) = st.rank(2, 2) = st.rank(1, 2) = 1234;
    Console con;
    float min_slope = 1.0e-7f;
    int nerr = 0;
    link_and_write(con.io, st, min_slope, nerr);
    con.io.close_all();
    const float length = code % 2 == 1 ? 1000.0f * 1.4142f : 1000.0f;
    EXPECT_EQ(st.next(1, 1), 2);
    EXPECT_EQ(st.ChnlLength(1, 1), length);
    // the receiver counts as a blank margin cell at elevation 0
    EXPECT_EQ(st.ChnlSlope(1, 1), -(10.0f / length));
    EXPECT_EQ(nerr, 1);
    EXPECT_EQ(read_records("wpp_drain_errors.txt")[2],
              " please fix - location n,row,col,next(i,j)/    1    1    1    0");
  }
}

TEST(LinkNext, FirstDrainErrorOfTheRunWritesTheBlockLaterOnesOneLine) {
  struct Case {
    int nerr_before;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {0,
       {" ERROR: grid does not drain to lower grid",
        " next(i,j) set to n+1 <<<<<<FIX FIX FIX",
        " please fix - location n,row,col,next(i,j)/    1    1    1    0",
        " please fix - location n,row,col,next(i,j)/    3    1    4    2"}},
      {4,
       {" please fix - location n,row,col,next(i,j)/    1    1    1    0",
        " please fix - location n,row,col,next(i,j)/    3    1    4    2"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    // element 1 has no direction, element 2 drains into 3, element 3 back into 2
    one_row(st, {9, 0, 8, 7}, {0, 0, 2, 6}, {1, 0, 2, 3});
    st.naa = 3;
    Console con;
    float min_slope = 1.0e-7f;
    int nerr = c.nerr_before;
    link_and_write(con.io, st, min_slope, nerr);
    con.io.close_all();
    EXPECT_EQ(nerr, c.nerr_before + 2);
    EXPECT_EQ(read_records("wpp_drain_errors.txt"), c.records);
    EXPECT_EQ(read_records("wpp_element_pairs.txt"),
              (std::vector<std::string>{"            1           2",
                                        "            2           3",
                                        "            3           4"}));
    EXPECT_TRUE(con.out.str().empty());
  }
}

TEST(LinkNext, ReturnsTheDrainErrorsWithTheReceiverBeforeTheRepairAndWritesNothing) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Store st;
  one_row(st, {9, 0, 8, 7}, {0, 0, 2, 6}, {1, 0, 2, 3});
  st.naa = 3;
  const std::vector<DrainError> errors = link_next(st, 1.0e-7f);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ((std::vector<int>{errors[0].n, errors[0].row, errors[0].col, errors[0].next}),
            (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ((std::vector<int>{errors[1].n, errors[1].row, errors[1].col, errors[1].next}),
            (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(st.next(1, 1), 2);
  EXPECT_EQ(st.next(1, 4), 4);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LinkNext, PointFilesGiveEveryCellAndEveryBasinElement) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  test::write_file("next.xyz", std::string(5000, 'x'));  // replaced, not appended to
  Store st;
  shape_basin(st, 2, 3);
  st.xorigin = 100.0f;
  st.yorigin = 200.0f;
  st.xdelta = 10.0f;
  st.ydelta = 20.0f;
  st.al = 10.0f;
  test::set_rows<float>(st.elv, {{5, 4, 0},  //
                                 {3, 2, 1}});
  test::set_rows<int32_t>(st.ddir, {{2, 4, 0},  //
                                    {2, 2, 0}});
  test::set_rows<int32_t>(st.rank, {{1, 2, 0},  //
                                    {3, 4, 5}});
  const int cells[][2] = {{2, 1}, {2, 2}, {1, 1}, {1, 2}, {1, 3}};
  for (int n = 1; n <= 5; ++n) {
    st.row(n) = cells[n - 1][0];
    st.col(n) = cells[n - 1][1];
  }
  st.na = 5;
  st.naa = 4;
  Console con;
  float min_slope = 1.0e-7f;
  int nerr = 0;
  link_and_write(con.io, st, min_slope, nerr);
  con.io.close_all();
  EXPECT_EQ(nerr, 0);
  auto record = [](const char* x, const char* y, int rank, int next) {
    return std::string(" ") + x + y + format_text("(3I12)", {rank, next, 0});
  };
  // x at the cell centre, y a quarter of the cell above the row's south edge
  EXPECT_EQ(read_records("next.xyz"),
            (std::vector<std::string>{
                record("   105.0000    ", "   205.0000    ", 3, 4),
                record("   115.0000    ", "   205.0000    ", 4, 5),
                record("   125.0000    ", "   205.0000    ", 5, 0),
                record("   105.0000    ", "   225.0000    ", 1, 2),
                record("   115.0000    ", "   225.0000    ", 2, 4),
                record("   125.0000    ", "   225.0000    ", 0, 0),
            }));
  EXPECT_EQ(read_records("rank_n2.xyz"),
            (std::vector<std::string>{
                record("   105.0000    ", "   225.0000    ", 1, 2),
                record("   115.0000    ", "   225.0000    ", 2, 4),
                record("   105.0000    ", "   205.0000    ", 3, 4),
                record("   115.0000    ", "   205.0000    ", 4, 5),
            }));
}

TEST(LinkNext, PointRecordsAreTheFreeFormRecordsOfTheirValuesInEveryNumberForm) {
  struct Geometry {
    float xorigin, yorigin, xdelta, ydelta;
  };
  // small values in the exponent form, negative geographic ones, and large ones on
  // both sides of 10 000 000
  for (Geometry g : {Geometry{0.0f, 0.0f, 0.001f, 0.3f}, Geometry{-123.456f, 45.5f, 0.01f, 0.0125f},
                     Geometry{9999990.0f, 2.5e7f, 3.0f, 30.0f}}) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Store st;
    one_row(st, {10, 4, 3, 0}, {2, 2, 0, 0}, {1, 2, 3, 0});
    st.naa = 2;
    st.xorigin = g.xorigin;
    st.yorigin = g.yorigin;
    st.xdelta = g.xdelta;
    st.ydelta = g.ydelta;
    Console con;
    float min_slope = 1.0e-7f;
    int nerr = 0;
    link_and_write(con.io, st, min_slope, nerr);
    for (int j = 1; j <= 4; ++j)
      con.io.print(50, {(static_cast<float>(j - 1) + 0.5f) * g.xdelta + g.xorigin,
                        (0.0f + 0.25f) * g.ydelta + g.yorigin, st.rank(1, j), st.next(1, j), 0});
    con.io.close_all();
    const auto expected = read_records(stream_file_name(50));
    EXPECT_EQ(read_records("next.xyz"), expected);
    EXPECT_EQ(read_records("rank_n2.xyz"),
              (std::vector<std::string>{expected[0], expected[1]}));
  }
}

TEST(LinkNext, PointFileThatCannotBeOpenedEndsTheRun) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::filesystem::create_directory("rank_n2.xyz");
  Store st;
  one_row(st, {10, 4}, {2, 0}, {1, 2});
  st.naa = 1;
  Console con;
  float min_slope = 1.0e-7f;
  int nerr = 0;
  EXPECT_THROW(link_and_write(con.io, st, min_slope, nerr), IoFailure);
}

}  // namespace
}  // namespace wpp
