// The land-cover steps of the example basins through the real binary: class
// combining, impervious share, wetland split, class fractions and the bankfull
// block. The expected echoes are built from the class blocks of the example's map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::find_line;
using test::Lines;
using test::slice;
using test::split_lines;
using Values = std::vector<std::vector<float>>;  // rows as the map lists them, north first

// The size of the example's grid. A class block is its heading and then kRows lines, so these must
// match the map in the examples folder: another row count would cut a block short or run into the
// next one.
constexpr int kColumns = 34;
constexpr int kRows = 38;

// One row per line, in the order given. Reading a row ends quietly at the first token that is not
// a number, so a line of text gives an empty row, and rows may differ in length.
Values numbers(const Lines& rows) {
  Values r;
  for (const std::string& line : rows) {
    std::istringstream s(line);
    std::vector<float> row;
    for (float v; s >> v;) row.push_back(v);
    r.push_back(row);
  }
  return r;
}

// The class block `name` of the keyword example map.
Values class_block(const std::string& name) {
  // The expected values come from the map under source_dir(), not from the run's folder, so
  // nothing a run writes can change them.
  const Lines map =
      split_lines(test::read_file(test::source_dir() / "examples/snake_river/snake_river.map"));
  return numbers(slice(map, find_line(map, name) + 1, kRows));
}

// The sizes are taken from `a`, and `b` is indexed without a check: it must have at least as many
// rows and columns.
Values add(const Values& a, const Values& b) {
  Values r = a;
  for (std::size_t i = 0; i < r.size(); ++i)
    for (std::size_t j = 0; j < r[i].size(); ++j) r[i][j] += b[i][j];
  return r;
}

// Whole percentages under (999F5.0).
std::string f5(const std::vector<float>& row) {
  std::string s;
  char buf[16];
  for (float v : row) {
    // Five characters per value: 100 gives " 100." and 7 gives "   7.". The cast drops any
    // fraction instead of rounding it as F5.0 does, so this holds for whole values only.
    std::snprintf(buf, sizeof buf, "%4d.", static_cast<int>(v));
    s += buf;
  }
  return s;
}

// An example's run, optionally with a class_combine.csv table of its own and a wetland
// split of `split` per cent coupled to the channel.
struct LandRun : test::ExampleRun {
  // An empty `table` or `split` leaves the example's own file as it is. The lambda holds both by
  // reference, and the defaults are temporaries, so it may be called only while the base is being
  // constructed.
  explicit LandRun(const std::string& example, const std::string& table = {},
                   const std::string& split = {})
      : test::ExampleRun(example, [&](const test::fs::path& folder) {
          if (!table.empty()) test::write_file(folder / "class_combine.csv", table);
          if (!split.empty()) {
            std::string answers = test::read_file(folder / "wpp_responses.txt");
            for (const char* key : {"wetland_split_%", "split_type_1~2"}) {
              // A key that the response file lacks gives npos here, and the replace below then
              // throws std::out_of_range instead of leaving the answers unchanged.
              const std::size_t at = answers.find(key);
              const std::size_t end = answers.find('\n', at);
              const std::string value = std::string(key) == "wetland_split_%" ? split : "2";
              // The value starts after 30 characters: "wetland_split_%" has 15 and gets 15 blanks,
              // "split_type_1~2" has 14 and gets 16. The range up to the line feed includes the
              // carriage return, which is therefore put back.
              answers.replace(
                  at, end - at,
                  std::string(key) + std::string(30 - std::string(key).size(), ' ') + value + "\r");
            }
            test::write_file(folder / "wpp_responses.txt", answers);
          }
        }) {}
};

void expect_in_order(const Lines& lines, const Lines& wanted) {
  std::size_t at = 0;
  for (const std::string& w : wanted) {
    // Each search starts just after the previous match: other lines may stand between two wanted
    // ones, and a text wanted twice needs two lines.
    const std::size_t k = find_line(lines, w, at);
    if (k == lines.size()) return;
    at = k + 1;
  }
}

TEST(LandCoverRun, BothExampleLayoutsGoThroughTheBankfullBlock) {
  for (const char* example : {"snake_river", "snake_river_legacy"}) {
    SCOPED_TRACE(example);
    LandRun run(example);
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.status, 0);
    expect_in_order(run.console,
                    {" classes found =           6 new_class_count=           6",
                     " There will be           6  classes in the shd file",
                     " End of map file reached and classes combined",
                     " Note:    impervious area > 0 in the header",
                     "           60 % of the impervious class (urban)",
                     "  frame=            6  written to wpp_info",
                     "Bankfull cross-section area (m2)" + std::string(48, ' '),
                     " Bankfull values found & will be used", " Hit enter to continue"});
    EXPECT_EQ(std::count(run.console.begin(), run.console.end(), " Default assumed"), 0);
    expect_in_order(run.info, {" Wetland split now incorporated", " passed line 1375",
                               " passed line 1411", " passed line 1424", " passed line 1447"});
  }
}

TEST(LandCoverRun, AMapEndingAfterTheClassBlocksTakesTheDefaultBankfull) {
  test::TempDir dir;
  test::copy_example("snake_river", dir.path());
  std::string map = test::read_file(dir / "snake_river.map");
  // Cuts from the bankfull heading to the end of the file, so the last class block is the last
  // thing in the map and the read of the next heading meets the end of the file (the ios of -1
  // below).
  map.erase(map.find("Bankfull cross-section area"));
  test::write_file(dir / "snake_river.map", map);
  const test::ProcessResult r = test::run_wpp(dir.path(), test::example_input("snake_river"));
  EXPECT_EQ(r.status, 0);
  const Lines con = split_lines(r.out);
  EXPECT_EQ(slice(con, find_line(con, " ios=          -1"), 4),
            (Lines{" ios=          -1", "", "  No bankfull values found", "  Default assumed"}));
}

// Six map classes become five: 1 and 2 both go to 1, and 3 to 6 move down by one. The last column
// differs from the second for some rows ("open" against "grass"), so the echo shows which of the
// two is used.
const std::string kMergeTable =
    "class_combine_version,2\r\n"
    "old_class_name,new_class_name,old_class,new_class,new_class_name\r\n"
    "grass,grass,1,1,open\r\n"
    "crops,crops,2,1,open\r\n"
    "forest,forest,3,2,forest\r\n"
    "wetland,wetland,4,3,fen\r\n"
    "water,water,5,4,water\r\n"
    "impervious,impervious,6,5,urban\r\n";

TEST(LandCoverRun, ATableThatMergesTwoClassesEchoesTheMergedPlanes) {
  LandRun run("snake_river", kMergeTable, "25.0");
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, "");

  // the combined planes, north first, named as the table says
  const Values grass = class_block("grass");
  // In the order of the new class numbers. A cell with 30 of grass and 20 of crops must show 50 in
  // the first plane.
  std::vector<Values> planes = {add(grass, class_block("crops")), class_block("forest"),
                                class_block("wetland"), class_block("water"),
                                class_block("impervious")};
  Lines want = {" New class count classes"};
  for (std::size_t k = 0; k < planes.size(); ++k) {
    char head[64];
    std::snprintf(head, sizeof head, "                          newclass no%12d",
                  static_cast<int>(k + 1));
    want.push_back(head);
    for (const auto& row : planes[k]) want.push_back(f5(row));
  }
  // Compares 1 + 5 * (1 + 38) = 196 lines as one stretch, so an extra line between or within the
  // planes fails as well.
  EXPECT_EQ(slice(run.info, find_line(run.info, " New class count classes"), want.size()), want);
  // the map's planes first, south first
  EXPECT_EQ(run.info[find_line(run.info, "                             class no           1") + 1],
            f5(grass.back()));

  EXPECT_EQ(slice(run.console,
                  find_line(run.console, " There will be           6  classes in the shd file"), 9),
            (Lines{" There will be           6  classes in the shd file",
                   " class_combine_version" + std::string(29, ' '),
                   " old_class_name" + std::string(36, ' '),
                   "            1           1 open                ",
                   "            2           1 open                ",
                   "            3           2 forest              ",
                   "            4           3 fen                 ",
                   "            5           4 water               ",
                   "            6           5 urban               "}));
  // six entries for six map classes: no warning; the split adds a class to the five
  EXPECT_EQ(std::count(run.console.begin(), run.console.end(), " " + std::string(45, '!')), 0);
  // Five classes from the table and one from the split make six frames.
  expect_in_order(
      run.console,
      {" You have entered 2", " The value entered for \"split\" =          25",
       "  frame=            6  written to wpp_info", " Bankfull values found & will be used"});
  EXPECT_EQ(std::count(run.console.begin(), run.console.end(),
                       "  frame=            7  written to wpp_info"),
            0);

  // The rules only move shares between classes: in every cell the six frames add up to
  // the map's total (100 in the basin), within the rounding of F8.3.
  Values total = grass;
  for (const char* c : {"crops", "forest", "wetland", "water", "impervious"})
    total = add(total, class_block(c));
  Values frame_sum(kRows, std::vector<float>(kColumns, 0.0f));
  for (int k = 1; k <= 6; ++k) {
    const std::size_t at = find_line(run.info, " frame" + std::string(11, ' ') + std::to_string(k));
    const Values rows = numbers(slice(run.info, at + 1, kRows));  // south first
    // Has to stop the test: the loops below index kRows rows without a check.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    // The info file lists the south first and the map the north first, so row 0 here is added to
    // row 37 of the sum.
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kColumns; ++j)
        frame_sum[static_cast<std::size_t>(kRows - 1 - i)][static_cast<std::size_t>(j)] +=
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  int basin = 0;
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j < kColumns; ++j) {
      const float want_sum = total[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      // Six frames, each rounded to three decimals, can be off by 6 * 0.0005 = 0.003 together. The
      // message counts rows from the south and columns from the west, both from 1.
      EXPECT_NEAR(frame_sum[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], want_sum,
                  0.003f)
          << "row " << kRows - i << " column " << j + 1;
      basin += want_sum == 100.0f;
    }
  // Blocks read as zeros would agree with frames of zeros; the number of cells with a total of 100
  // rules that out. The exact comparison works because whole numbers of this size are exact in a
  // float.
  EXPECT_EQ(basin, 898);
}

}  // namespace
}  // namespace wpp
