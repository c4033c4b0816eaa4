// A sub-watershed of the example basin cut out by the real binary: one outlet chosen
// upstream on the river and one inlet on a branch above it, then the blank rows and
// columns around it removed. The kept elements and the window are worked out here
// from the expected network of the example (tests/e2e/data/snake_river/rank_n2.xyz,
// computed apart from the program).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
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
constexpr int kInlet = 807;         // a branch that joins the river above 879

struct Cell {
  int row = 0, col = 0, next = 0;
};

// Element number -> cell and receiving element, from the expected point file.
std::map<int, Cell> expected_network() {
  std::map<int, Cell> net;
  std::ifstream f(test::source_dir() / "tests/e2e/data/snake_river/rank_n2.xyz");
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
  const int n = crop(kRows - north), s = crop(south - 1), w = crop(west - 1), e = crop(kColumns - east);
  EXPECT_GT(n + s + w + e, 0);
  const Lines console = test::split_lines(run.out);
  EXPECT_EQ(test::section(console, " Grid size for the .shd file has been reduced by", 6),
            (Lines{" Grid size for the .shd file has been reduced by", "",
                   " No. of rows removed north side = " + format_text("(I7)", {n}),
                   " No. of rows removed south side = " + format_text("(I7)", {s}),
                   " No. of columns removed west side = " + format_text("(I7)", {w}),
                   " No. of columns removed east side = " + format_text("(I7)", {e})}));
  EXPECT_EQ(test::section(console, " There will now be " + format_text("(I12)", {kColumns - w - e}) +
                                       "  columns", 1).size(), 1u);
  EXPECT_EQ(test::section(console, std::string(19, ' ') + format_text("(I12)", {kRows - n - s}) +
                                       "  rows and", 1).size(), 1u);
}

}  // namespace
}  // namespace wpp
