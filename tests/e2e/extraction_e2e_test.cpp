// A sub-watershed of the example basin cut out by the real binary: one outlet chosen
// upstream on the river and one inlet on a branch above it, then the blank rows and
// columns around it removed. The kept elements and the window are worked out here
// from the expected network of the example (tests/e2e/golden/snake_river/rank_n2.xyz,
// which make_golden.py checks against its computation apart from the program).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

constexpr int kColumns = 34;
constexpr int kRows = 38;
constexpr int kChosenOutlet = 876;  // drains into 879, on the river
constexpr int kOutlet = 879;
constexpr int kInlet = 807;  // a branch that joins the river above 879

struct Cell {
  int row = 0, col = 0, next = 0;
};

// Element number -> cell and receiving element, from the expected point file.
std::map<int, Cell> expected_network() {
  std::map<int, Cell> net;
  std::ifstream f(test::source_dir() / "tests/e2e/golden/snake_river/rank_n2.xyz");
  double x = 0, y = 0;
  int n = 0, next = 0, z = 0;
  while (f >> x >> y >> n >> next >> z) {
    const int col = static_cast<int>(std::lround((x - 659396.0) / 90.0 + 0.5));
    const int row = static_cast<int>(std::lround((y - 4751196.0) / 90.0 + 0.5));
    net[n] = {row, col, next};
  }
  return net;
}

// Whether the flow path of element n reaches the outlet without passing the inlet.
bool kept(const std::map<int, Cell>& net, int n) {
  for (int e = n;;) {
    if (e == kOutlet) return true;
    if (e == kInlet && n != kInlet) return false;
    auto it = net.find(e);
    if (it == net.end() || it->second.next == 0) return false;
    e = it->second.next;
  }
}

std::string responses_with_outlet_and_inlet(const std::string& original) {
  std::string r;
  std::istringstream s(original);
  for (std::string line; std::getline(s, line);) {
    if (line.rfind("no_outlets", 0) == 0)
      line = "no_outlets_&_locations        1     " + std::to_string(kChosenOutlet) + "\r";
    else if (line.rfind("no_inlets", 0) == 0)
      line = "no_inlets_&_locations         1     " + std::to_string(kInlet) + "\r";
    r += line + "\n";
  }
  return r;
}

TEST(ExtractionE2e, OutletAndInletCutASubWatershedAndTheBlankMarginsGo) {
  test::TempDir dir;
  test::copy_example("snake_river", dir.path());
  test::write_file(dir / "wpp_responses.txt",
                   responses_with_outlet_and_inlet(test::read_file(dir / "wpp_responses.txt")));
  // every pause takes a line; the two cropping questions are answered y
  std::string input;
  for (int k = 0; k < 300; ++k) input += "y\n";
  const test::ProcessResult run = test::run_wpp(dir.path(), input);
  ASSERT_EQ(run.err, "");
  ASSERT_EQ(run.status, 0);

  const std::map<int, Cell> net = expected_network();
  ASSERT_EQ(net.size(), 897u);
  std::vector<std::vector<int>> rank(kRows + 1, std::vector<int>(kColumns + 1, 0));
  int count = 0, south = kRows, north = 1, west = kColumns, east = 1;
  for (const auto& [n, c] : net) {
    if (!kept(net, n)) continue;
    rank[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)] = n;
    ++count;
    south = std::min(south, c.row);
    north = std::max(north, c.row);
    west = std::min(west, c.col);
    east = std::max(east, c.col);
  }
  // the outlet's area above 879 less the branch above 807, which keeps the inlet itself
  EXPECT_EQ(count, 187);

  const Lines info = test::read_records(dir / "wpp_info.txt");
  EXPECT_EQ(test::section(info, " revised outlet grids to receiving grids:", 2)[1],
            "            1         876  >          879");
  const Cell& outlet = net.at(kOutlet);
  EXPECT_EQ(test::section(info, " lg,lstgrid,i,j,rank,next", 2)[1],
            format_text("(1X, 6I12)", {1, kOutlet, outlet.row, outlet.col, kOutlet, outlet.next}));
  // the rank grid with the marks of the extraction: old numbers of the kept elements
  Lines listing = {" " + std::string(53, '*'), " rank"};
  for (int i = 1; i <= kRows; ++i) {
    std::string line;
    for (int j = 1; j <= kColumns; ++j)
      line += format_text("(I5)", {rank[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]});
    listing.push_back(line);
  }
  EXPECT_EQ(test::section(info, listing[0], listing.size()), listing);

  // blank margins less the two rows or columns that stay
  auto crop = [](int blank) { return blank >= 3 ? blank - 2 : 0; };
  const int n = crop(kRows - north), s = crop(south - 1), w = crop(west - 1),
            e = crop(kColumns - east);
  EXPECT_GT(n + s + w + e, 0);
  const Lines console = test::split_lines(run.out);
  EXPECT_EQ(test::section(console, " Grid size for the .shd file has been reduced by", 6),
            (Lines{" Grid size for the .shd file has been reduced by", "",
                   " No. of rows removed north side = " + format_text("(I7)", {n}),
                   " No. of rows removed south side = " + format_text("(I7)", {s}),
                   " No. of columns removed west side = " + format_text("(I7)", {w}),
                   " No. of columns removed east side = " + format_text("(I7)", {e})}));
  EXPECT_EQ(test::section(
                console,
                " There will now be " + format_text("(I12)", {kColumns - w - e}) + "  columns", 1)
                .size(),
            1u);
  EXPECT_EQ(
      test::section(console,
                    std::string(19, ' ') + format_text("(I12)", {kRows - n - s}) + "  rows and", 1)
          .size(),
      1u);
}

// The dialogue's answers for the example basin, one outlet typed as `outlet_line` and
// no inlet; every question and pause after the dialogue answered n.
std::string example_dialogue(const std::string& outlet_line) {
  std::string s = "\n";  // the start-up pause
  for (const std::string& a :
       {std::string("snake_river.map"), std::string("snake_river_par.csv"), std::string("NK"),
        std::string("1"), outlet_line, std::string("0"), std::string("0"), std::string("0.0001"),
        std::string("y"), std::string("1"), std::string("50"), std::string("y")})
    s += a + "\n";
  for (int k = 0; k < 300; ++k) s += "n\n";
  return s;
}

// A typed outlet number is read whole from its line; one outside the ranks of the
// watershed is refused once they are known.
TEST(ExtractionE2e, ATypedOutletNumberIsReadWholeFromItsLine) {
  struct Case {
    const char* line;
    std::string err;       // empty: the run ends normally
    const char* revision;  // the info file's revision record, nullptr: none
    const char* record5;   // as the response file keeps it
  };
  const Case cases[] = {
      {"00000876", "", "            1         876  >          879",
       "no_outlets_&_locations        1     876"},
      {"  876 ", "", "            1         876  >          879",
       "no_outlets_&_locations        1     876"},
      {"1200000",
       "Program aborted: outlet grid #1 = 1200000 is not a rank of the watershed (na = 898)\n",
       nullptr, "no_outlets_&_locations        1 1200000"},
      {"", "", nullptr, "no_outlets_&_locations        1       0"},  // no outlet: the whole basin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("outlet line '") + c.line + "'");
    test::TempDir dir;
    test::copy_example("snake_river", dir.path());
    test::fs::remove(dir / "wpp_responses.txt");
    const test::ProcessResult run = test::run_wpp(dir.path(), example_dialogue(c.line));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(test::read_records(dir / "wpp_responses.txt").at(4), c.record5);
    const Lines info = test::read_records(dir / "wpp_info.txt");
    if (c.revision)
      EXPECT_EQ(test::section(info, " revised outlet grids to receiving grids:", 2).at(1),
                c.revision);
    else
      EXPECT_EQ(std::count(info.begin(), info.end(), " revised outlet grids to receiving grids:"),
                0);
  }
}

// A basin of more than 100 000 elements, made here: every cell drains south to the
// bottom row of the basin, which drains east to the outlet cell. With the columns of
// the basin 2..kBig-1 and its rows 2..kBig-1, the cell in row i, column j is element
// (kBig - 1 - i) * (kBig - 2) + j - 1 (elevations fall to the south and, in the bottom
// row, to the east).
constexpr int kBig = 320;

std::string big_basin_map() {
  std::string map =
      ":FileType map  ASCII  EnSim 1.0\n:Projection UTM\n:Ellipsoid GRS80\n:Zone 17\n"
      ":xOrigin 500000.0\n:yOrigin 4800000.0\n:xCount " +
      std::to_string(kBig) + "\n:yCount " + std::to_string(kBig) +
      "\n:xDelta 100.0\n:yDelta 100.0\n:contourInterval 10.0\n"
      ":imperviousArea 0.0\n:classCount 3\n:elevConversion 1.0\n:endHeader\n";
  const auto inside = [](int i, int j) {
    return i >= 2 && i <= kBig - 1 && j >= 2 && j <= kBig - 1;
  };
  const auto outlet = [](int i, int j) { return i == 2 && j == kBig; };
  const auto block = [&](const std::string& title, const std::function<long(int, int)>& value) {
    map += title + "\n";
    for (int i = kBig; i >= 1; --i) {
      for (int j = 1; j <= kBig; ++j) map += std::to_string(value(i, j)) + (j < kBig ? " " : "\n");
    }
  };
  block("elevations", [&](int i, int j) -> long {
    if (outlet(i, j)) return 1;
    return inside(i, j) ? 10 + static_cast<long>(i - 2) * kBig + (kBig - j) : 0;
  });
  block("fractions", [&](int i, int j) -> long { return inside(i, j) ? 100 : 0; });
  block("directions", [&](int i, int j) -> long {
    if (!inside(i, j)) return 0;
    return i == 2 ? 2 : 4;  // the bottom row east, every other row south
  });
  block("river classes", [](int, int) -> long { return 1; });
  block("contours", [](int, int) -> long { return 1; });
  block("channels", [](int, int) -> long { return 1; });
  block("reaches", [](int, int) -> long { return 0; });
  block("forest", [&](int i, int j) -> long { return inside(i, j) ? 100 : 0; });
  block("water", [](int, int) -> long { return 0; });
  block("impervious", [](int, int) -> long { return 0; });
  return map;
}

TEST(ExtractionE2e, AnOutletNumberAbove99999IsTypedAndCutsItsSubWatershed) {
  constexpr int kRowsPerColumn = kBig - 2;
  const auto element = [](int i, int j) { return (kBig - 1 - i) * kRowsPerColumn + j - 1; };
  const int chosen = element(3, 100), receiver = element(2, 100);
  ASSERT_EQ(chosen, 100587);
  test::TempDir dir;
  test::write_file(dir / "big.map", big_basin_map());
  std::string input = "\ny\n";  // the start-up pause; the classes stay as the map has them
  for (const char* a : {"big.map", "na", "NK", "1", "100587", "0", "0", "0.0001", "n", "n"})
    input += std::string(a) + "\n";
  for (int k = 0; k < 300; ++k) input += "n\n";
  const test::ProcessResult run = test::run_wpp(dir.path(), input);
  ASSERT_EQ(run.err, "");
  ASSERT_EQ(run.status, 0);

  EXPECT_EQ(test::read_records(dir / "wpp_responses.txt").at(4),
            "no_outlets_&_locations        1  100587");
  const Lines info = test::read_records(dir / "wpp_info.txt");
  EXPECT_EQ(test::section(info, " revised outlet grids to receiving grids:", 2).at(1),
            format_text("(1X, 2I12, A, I12)", {1, chosen, "  > ", receiver}));
  // the cell the chosen outlet drains into, with all that drains to it: the bottom row
  // up to column 100 and the columns above it, 2..100
  const Lines shd = test::read_records(dir / "new_shd.r2c");
  const int kept = (100 - 1) * kRowsPerColumn;
  EXPECT_LT(test::find_line(shd, ":TotalNumOfGrids    " + format_text("(I12)", {kept})),
            shd.size());
}

}  // namespace
}  // namespace wpp
