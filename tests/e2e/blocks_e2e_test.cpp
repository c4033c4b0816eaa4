// The river-class, contour, channel, reach and land-cover class blocks of the example
// basins through the real binary. The expected echoes are built from the values of
// the example's map file; only the console lines, info-file records and converted-map
// records of these steps are checked, not how the run ends.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
using Values = std::vector<std::vector<int>>;  // rows as the map lists them, north first

// Checks how the binary echoes and copies the blocks of the example maps. The expected lines are
// built from the values of the keyword map, read by block_of and laid out by int_echo, class_echo
// and fields, and then compared with an equally long slice of the info file, console or converted
// map. Since a slice begins at a known line and must match throughout, an extra, missing or
// reordered line fails the test. The last two tests change an input first: basin numbers added to
// the response file, and a class count that is too low.
constexpr int kColumns = 34;
constexpr int kRows = 38;

// Takes at most 80 characters: the subtraction is unsigned, so a longer text would ask for a huge
// string and throw.
std::string pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// `edit` must be a printf format for exactly one int. It is applied to each value with nothing in
// between, so the width has to supply the blanks: "%4d" on 3 and 12 gives "   3  12".
std::string fields(const char* edit, const std::vector<int>& values) {
  std::string r;
  char buf[32];
  for (int v : values) {
    std::snprintf(buf, sizeof buf, edit, v);
    r += buf;
  }
  return r;
}

// The rows of the block under `title` in the keyword example map.
Values block_of(const Lines& map, const std::string& title) {
  Values rows;
  const std::size_t at = find_line(map, title);
  // Stops after 38 rows or at the end of the map, whichever comes first, so a short map gives
  // fewer rows and no read past the end.
  for (std::size_t k = at + 1; k <= at + kRows && k < map.size(); ++k) {
    std::istringstream s(map[k]);
    std::vector<int> row;
    // Reading ends at the first text that is not a whole number; the check on 34 values below then
    // shows a row that was cut short.
    for (int v; s >> v;) row.push_back(v);
    EXPECT_EQ(row.size(), static_cast<std::size_t>(kColumns)) << title;
    rows.push_back(row);
  }
  return rows;
}

// A step of 0 repeats the first value, which is how the echoes get their row of zero coordinates;
// counting(1, 3, 1) gives 1, 2, 3.
std::vector<int> counting(int first, int n, int step) {
  std::vector<int> r;
  for (int k = 0; k < n; ++k) r.push_back(first + k * step);
  return r;
}

// The grid echo of an integer block; the cells are 90 m, so every coordinate is 0.
Lines int_echo(const std::string& title, int lead, const Values& rows) {
  // Three lines come before the rows: the title, the column numbers led by `lead` twice, and the
  // zero x coordinates led by 35 twice.
  Lines r = {pad80(title), fields("%4d", {lead, lead}) + fields("%4d", counting(1, kColumns, 1)),
             fields("%4d", {kColumns + 1, kColumns + 1}) + fields("%4d", counting(0, kColumns, 0))};
  // The echo runs from the north down, as the map does: i = 38 takes rows[0] and i = 1 takes
  // rows[37]. Each line starts with the zero y coordinate and the row number.
  for (int i = kRows; i >= 1; --i)
    r.push_back(fields("%4d", {0, i}) + fields("%4d", rows[static_cast<std::size_t>(kRows - i)]));
  return r;
}

// The echo of a class block: whole percentages under F5.0.
Lines class_echo(const std::string& name, int c, const Values& rows) {
  char head[64];
  // The fixed text, the 20 characters of the name and the 12 of the number come to 49, which fits
  // the buffer.
  std::snprintf(head, sizeof head, " %-20s class # read:  %12d", name.c_str(), c);
  Lines r = {head,
             fields("%4d", {kColumns + 1, kColumns + 1}) + fields("%5d", counting(1, kColumns, 1)),
             fields("%4d", {kColumns + 1, kColumns + 1}) + fields("%5d", counting(0, kColumns, 0))};
  // "%4d." prints a whole number as F5.0 does, so 25 becomes "  25.". Values are thus five wide,
  // like the column numbers above them, while the two leading fields stay four wide.
  for (int i = kRows; i >= 1; --i)
    r.push_back(fields("%4d", {0, i}) + fields("%4d.", rows[static_cast<std::size_t>(kRows - i)]));
  return r;
}

// The order matters: a name's position gives its class number, so forest is class 3, and the
// echoes and copies are expected in this order.
const char* const kClasses[] = {"grass", "crops", "forest", "wetland", "water", "impervious"};

// Reads the map in the source tree, not the copy in a run's folder, so nothing a run does can
// alter the expected values.
struct Example {
  Lines map;  // the keyword example map, whose blocks both layouts hold
  Example() {
    map = split_lines(test::read_file(test::source_dir() / "examples/snake_river/snake_river.map"));
  }
  Values river_classes() const { return block_of(map, "River class"); }
  Values contours() const { return block_of(map, "Contours crossing the cell"); }
  Values channels() const { return block_of(map, "Channels"); }
  Values reaches() const { return block_of(map, "Reach number"); }
};

Lines expected_info(const Example& ex) {
  // the river-class echo leads with the column of the last basin element
  Lines r = int_echo("River class", 3, ex.river_classes());
  // The order of this list is the order in which the blocks must appear in the info file, with
  // nothing between them.
  for (const Lines& e : {int_echo("Contours crossing the cell", kColumns + 1, ex.contours()),
                         int_echo("Channels", kColumns + 1, ex.channels()),
                         int_echo("Reach number", kColumns + 1, ex.reaches())})
    r.insert(r.end(), e.begin(), e.end());
  int c = 0;
  for (const char* name : kClasses) {
    Lines e = class_echo(name, ++c, block_of(ex.map, name));
    r.insert(r.end(), e.begin(), e.end());
  }
  for (int k = 0; k < 3; ++k) r.push_back(" map file read in");
  return r;
}

// An example's run, with `tail` added to the end of its response file.
struct ExampleRun : test::ExampleRun {
  // The base class hands the callback the run's folder, where the tail is appended to the response
  // file. An empty tail leaves the file as copied.
  explicit ExampleRun(const std::string& name, const std::string& tail = {})
      : test::ExampleRun(name, [&](const test::fs::path& folder) {
          if (tail.empty()) return;
          const std::string responses = test::read_file(folder / "wpp_responses.txt");
          test::write_file(folder / "wpp_responses.txt", responses + tail);
        }) {}
};

// The 34 columns and 38 rows as the console shows them; both layout tests start their console
// comparison here.
const std::string kCounts = "           34          38";

Lines expected_console_after_rows() {
  Lines r = {" No of river classes found in the map file =           3",
             " This should match the number specified in the par file",
             "",
             " Hit enter if ok",
             " ntype=           5",
             " Gone to fetch",
             " reachcount=           1  in ftch",
             " Back from fetch",
             "",
             " Reading the class names as listed in the attribute list",
             " of the map file:"};
  int c = 0;
  for (const char* name : kClasses) {
    char line[80];
    std::snprintf(line, sizeof line, " map file class name: %12d %-20s", ++c, name);
    r.push_back(line);
  }
  r.push_back(" Finished reading the class list in the map file");
  return r;
}

TEST(BlocksRun, KeywordExampleReadsEveryBlockUpToTheBankfullBlock) {
  Example ex;
  ExampleRun run("snake_river");
  const Lines want = expected_info(ex);
  // The slice is as long as the expected text, so a run that stopped early gives a mismatch too.
  EXPECT_EQ(slice(run.info, find_line(run.info, pad80("River class")), want.size()), want);
  Lines con = {kCounts};
  const Lines rest = expected_console_after_rows();
  con.insert(con.end(), rest.begin(), rest.end());
  EXPECT_EQ(slice(run.console, find_line(run.console, kCounts), con.size()), con);
  // The converted map is written for the legacy layout only.
  EXPECT_FALSE(test::fs::exists(run.dir / "new_format.map"));
}

TEST(BlocksRun, LegacyExampleEchoesTheSameAndCopiesEveryBlock) {
  Example ex;
  ExampleRun run("snake_river_legacy");
  const Lines want = expected_info(ex);
  EXPECT_EQ(slice(run.info, find_line(run.info, pad80("River class")), want.size()), want);

  // the river-class rows go to the console as read, under (999I2)
  const Lines legacy_map = split_lines(
      test::read_file(test::source_dir() / "examples/snake_river_legacy/snake_river_legacy.map"));
  // Taken as raw lines, without parsing, because the console must show them with their original
  // spacing.
  const Lines legacy_rows = slice(legacy_map, find_line(legacy_map, "River class") + 1, kRows);
  Lines con = {kCounts};
  con.insert(con.end(), legacy_rows.begin(), legacy_rows.end());
  const Lines rest = expected_console_after_rows();
  con.insert(con.end(), rest.begin(), rest.end());
  EXPECT_EQ(slice(run.console, find_line(run.console, kCounts), con.size()), con);

  // the converted map: each block's separator line and rows under the block's copy template
  Lines copy = {pad80("River class")};
  for (const auto& row : ex.river_classes()) copy.push_back(fields("%2d", row));
  copy.push_back(pad80("Contours crossing the cell"));
  // Contour and reach values are three wide and the line ends in a blank, so 34 values make 103
  // characters. River classes and channels are two wide with no blank at the end.
  for (const auto& row : ex.contours()) copy.push_back(fields(" %2d", row) + " ");
  copy.push_back(pad80("Channels"));
  for (const auto& row : ex.channels()) copy.push_back(fields("%2d", row));
  copy.push_back(pad80("Reach number"));
  for (const auto& row : ex.reaches()) copy.push_back(fields(" %2d", row) + " ");
  for (const char* name : kClasses) {
    char line[32];
    // A class name is padded to 20 characters after one blank, not to 80 like the other titles.
    std::snprintf(line, sizeof line, " %-20s", name);
    copy.push_back(line);
    for (const auto& row : block_of(ex.map, name)) copy.push_back(fields("%4d", row));
  }
  const Lines written = test::read_records(run.dir / "new_format.map");
  EXPECT_EQ(slice(written, find_line(written, pad80("River class")), copy.size()), copy);
}

// The elements whose flow path, followed through the element pairs of rank_n2.xyz,
// reaches `target` before `other` (itself included).
int drains_to(const std::map<int, int>& next, int target, int other) {
  int count = 0;
  for (const auto& [n, d] : next) {
    // Follows the receivers from element n. The walk ends only at the target, at `other` or at an
    // element without an entry, so the network must hold no loop. With 5 to 6 to 7, target 7 and
    // other 6, only 7 itself is counted.
    for (int e = n;;) {
      if (e == target) {
        ++count;
        break;
      }
      auto it = next.find(e);
      if (e == other || it == next.end()) break;
      e = it->second;
    }
  }
  return count;
}

TEST(BlocksRun, BasinNumbersOfTheResponseFileReplaceTheRiverClasses) {
  // two elements of the example on branches that join below both (at element 882)
  ExampleRun run("snake_river", "basin numbers\r\n 871 1\r\n 821 2\r\n");
  EXPECT_EQ(
      slice(run.console, find_line(run.console, " WARNING:  !!!"), 8),
      (Lines{" WARNING:  !!!", " Found entries to set the basin numbers",
             " at the end of the wpp_responses.txt file", " ALL BASIN NO`S WILL BE SET TO 1 !!!",
             " and then replaced by the entries in the ", " wpp_responses.txt file",
             " Save your old file if needed again", " Hit enter if ok   @ 1456"}));
  // find_line gives the size when nothing matches, so being unequal means the line is there.
  EXPECT_NE(find_line(run.console, " No of river classes found in the map file =           4"),
            run.console.size());

  std::map<int, int> next;
  for (const std::string& line : test::read_records(run.dir / "rank_n2.xyz")) {
    std::istringstream s(line);
    float x, y;
    int n, d;
    // Only the first four numbers of a record are used; x and y are read just to get past them.
    s >> x >> y >> n >> d;
    next[n] = d;
  }
  int counts[4] = {};
  // Skips the title and the two header lines to reach the 38 rows of values.
  const Lines echo = slice(run.info, find_line(run.info, pad80("River class")) + 3, kRows);
  ASSERT_EQ(echo.size(), static_cast<std::size_t>(kRows));
  for (const std::string& row : echo) {
    // Drops the two leading fields of four characters, the coordinate and the row number, which
    // would otherwise be counted as classes.
    std::istringstream s(row.substr(8));
    for (int v; s >> v;) {
      // Must come before the count, as v is an index into an array of four.
      ASSERT_TRUE(v >= 1 && v <= 3) << row;
      ++counts[v];
    }
  }
  // Entry 1 shows up as class 2 and entry 2 as class 3; class 1 is what remains. Each area must
  // hold exactly the elements that reach its own entry first.
  EXPECT_EQ(counts[2], drains_to(next, 871, 821));
  EXPECT_EQ(counts[3], drains_to(next, 821, 871));
  // Guards against two empty areas, which would also satisfy the equalities above.
  EXPECT_GT(counts[2], 100);
  EXPECT_GT(counts[3], 100);
  // 38 x 34 = 1292: cells outside the basin carry a class as well.
  EXPECT_EQ(counts[1] + counts[2] + counts[3], kRows * kColumns);
}

TEST(BlocksRun, AMapWithFewerThanThreeClassesStopsBeforeTheGridsAreCreated) {
  test::TempDir dir;
  test::copy_example("snake_river", dir.path());
  std::string map = test::read_file(dir / "snake_river.map");
  const std::string from = ":classCount          6";
  // Both texts have the same length, so only the digit changes. If the example no longer held this
  // exact text, replace would throw and the test would fail.
  map.replace(map.find(from), from.size(), ":classCount          2");
  test::write_file(dir / "snake_river.map", map);
  test::ProcessResult r = test::run_wpp(dir.path(), test::example_input("snake_river"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Program aborted: the map file needs at least 3 land cover classes (:classCount), it "
            "gives 2\n");
  const Lines con = split_lines(r.out);
  EXPECT_NE(find_line(con, " Number of land cover classes in the map file = 2"), con.size());
  // The stop has to come before the grids are allocated, so the console must not have reached that
  // step.
  EXPECT_EQ(r.out.find("before allocating area17"), std::string::npos);
}

}  // namespace
}  // namespace wpp
