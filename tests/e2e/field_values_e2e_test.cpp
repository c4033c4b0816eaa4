// Values of a map block that GIS tools leave as no-data markers (255, 65535, -9999 ...),
// and values that would fill their field in the watershed file, through the real binary
// of both builds on copies of examples/tiny_basin. In a cell of the basin they stop the
// run where the block is read (status 1), naming the file, the block, the cell, the
// line and the value as written, and what fits; the run has then written nothing that
// comes after the block. In a cell outside the basin they are harmless: the outputs are
// those of the example. A corner in Web Mercator coordinates, which the template new.pdl
// cannot give, is no reason to refuse the map: every output is written, and the check of
// the outputs names new.pdl, its line and its field.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = test::fs;
using test::Lines;

constexpr int kRows = 6;  // :yCount of the example
const std::string kMap = "tiny_basin.map";

// The lines of the example's map, edited in place.
struct MapLines {
  Lines lines;
  // The line index (0-based) of grid row `row` (1 = south) of the block below `title`.
  std::size_t row_line(const std::string& title, int row) const {
    return test::find_line(lines, title) + static_cast<std::size_t>(kRows - row + 1);
  }
  // Sets the value of the cell and gives the map file's line number it stands on.
  std::size_t set(const std::string& title, int row, int column, const std::string& value) {
    const std::size_t at = row_line(title, row);
    Lines values;
    for (std::size_t b = 0, e = 0; b < lines[at].size(); b = e) {
      b = lines[at].find_first_not_of(' ', b);
      if (b == std::string::npos) break;
      e = std::min(lines[at].find(' ', b), lines[at].size());
      values.push_back(lines[at].substr(b, e - b));
    }
    values.at(static_cast<std::size_t>(column - 1)) = value;
    lines[at].clear();
    for (const std::string& v : values) lines[at] += "  " + v;
    return at + 1;
  }
};

// The stop on the value of a cell of the basin: the standard error of the run.
std::string value_stop(MapLines& m, const std::string& title, const std::string& block, int row,
                       int column, const std::string& value, const std::string& cause) {
  const std::size_t line = m.set(title, row, column, value);
  return "Program aborted: the " + block + " in " + kMap + ", grid row " + std::to_string(row) +
         " (1 = southern row), column " + std::to_string(column) + ", line " +
         std::to_string(line) + ": " + cause + "\n";
}

// What the run leaves of its outputs.
enum class Outputs {
  read_first_blocks,  // a stop in the first blocks: the listings opened, nothing written
  read_later_blocks,  // a stop in the later blocks: also the network's point files
  as_the_example,     // every output as the unedited example gives it
  all_written,        // every output the example writes
};

// Files that a run stopped in the map's blocks may leave: its listing, the files it
// opens before the blocks (left empty) and, once the network is built, its point files.
const std::set<std::string> kOpenedBeforeTheBlocks = {"wpp_info.txt", "ssdata.out",
                                                      "new_format.shd", "old_format.shd"};
const std::set<std::string> kNetworkFiles = {"next.xyz", "rank_n2.xyz", "wpp_element_pairs.txt"};

struct Case {
  const char* what;
  // edits the map and returns the standard error that the run gives
  std::function<std::string(MapLines&)> edit;
  int status;
  Outputs outputs;
};

const std::string kFraction = "Basin fraction (%)";
const std::string kForest = "forest";
const std::string kRiverClass = "River class";
const std::string kChannels = "Channels";
const std::string kReach = "Reach number";

std::string fraction_stop(MapLines& m, const std::string& value, const std::string& shown) {
  return value_stop(
      m, kFraction, "fraction block", 4, 3, value,
      "the basin fraction " + shown + " is more than 100 % of the cell; 0 to 100 fits");
}

std::string class_stop(MapLines& m, const std::string& value, const std::string& cause) {
  return value_stop(m, kForest, "class % block of class 1 (forest)", 4, 3, value,
                    "the percentage " + value + " " + cause + "; 0 to 100 fits");
}

// The frames that give river classes, channel counts and reach numbers write them
// without blanks between them: (999I5), (999I4), (999I5).
std::string frame_stop(MapLines& m, const std::string& title, const std::string& block,
                       const std::string& what, const std::string& value, const std::string& frame,
                       const std::string& fits) {
  return value_stop(m, title, block, 4, 3, value,
                    what + " " + value + " cannot be written in the " + frame +
                        " frame of new_shd.r2c apart from the value before it (" + fits + ")");
}

// The fraction block as basin areas in km²: the negative north-west value marks it, and
// every cell of 100 m x 100 m holds 0.01 km² at most.
std::string km2_block(MapLines& m, const std::string& area) {
  const std::size_t at = test::find_line(m.lines, kFraction);
  m.lines[at + 1] = "  -1 0 0 0 0";
  m.lines[at + 2] = "  0 0.006 0.01 0.01 0";
  m.lines[at + 3] = "  0 0.01 " + area + " 0.01 0";
  m.lines[at + 4] = "  0 0.01 0.01 0.01 0";
  m.lines[at + 5] = "  0 0.008 0.01 0 0";
  m.lines[at + 6] = "  0 0 0 0 0";
  return area;
}

const Case kCases[] = {
    // a basin fraction above the whole cell
    {"fraction 255", [](MapLines& m) { return fraction_stop(m, "255", "255"); }, 1,
     Outputs::read_first_blocks},
    {"fraction 101", [](MapLines& m) { return fraction_stop(m, "101", "101"); }, 1,
     Outputs::read_first_blocks},
    {"fraction 65535", [](MapLines& m) { return fraction_stop(m, "65535", "65535"); }, 1,
     Outputs::read_first_blocks},
    {"fraction 99999", [](MapLines& m) { return fraction_stop(m, "99999", "99999"); }, 1,
     Outputs::read_first_blocks},
    {"fraction 100.06", [](MapLines& m) { return fraction_stop(m, "100.06", "100.06"); }, 1,
     Outputs::read_first_blocks},
    {"an area of 0.0255 km2 in a cell of 0.01 km2",
     [](MapLines& m) {
       km2_block(m, "0.0255");
       return "Program aborted: the fraction block in " + kMap +
              ", grid row 4 (1 = southern row), column 3, line " +
              std::to_string(m.row_line(kFraction, 4) + 1) +
              ": the basin area 0.0255 km2 is more than the area of the cell, 0.01 km2; 0 to "
              "0.01 fits\n";
     },
     1, Outputs::read_first_blocks},
    // a class percentage outside 0 to 100
    {"forest -9999", [](MapLines& m) { return class_stop(m, "-9999", "is below 0"); }, 1,
     Outputs::read_later_blocks},
    {"forest 65535", [](MapLines& m) { return class_stop(m, "65535", "is more than 100"); }, 1,
     Outputs::read_later_blocks},
    {"forest 101", [](MapLines& m) { return class_stop(m, "101", "is more than 100"); }, 1,
     Outputs::read_later_blocks},
    {"forest -1", [](MapLines& m) { return class_stop(m, "-1", "is below 0"); }, 1,
     Outputs::read_later_blocks},
    // values that would fill their field in the watershed file
    {"river class -9999",
     [](MapLines& m) {
       return frame_stop(m, kRiverClass, "river class block", "the river class", "-9999",
                         "RiverClass", "I5: -999 to 9999");
     },
     1, Outputs::read_later_blocks},
    {"channel count 1000",
     [](MapLines& m) {
       return frame_stop(m, kChannels, "channel block", "the channel count", "1000", "Chnl",
                         "I4: -99 to 999");
     },
     1, Outputs::read_later_blocks},
    {"reach number 10000",
     [](MapLines& m) {
       return frame_stop(m, kReach, "reach number block", "the reach number", "10000",
                         "ReachNumber", "I5: -999 to 9999");
     },
     1, Outputs::read_later_blocks},
    // just inside
    {"fraction 100.05, what rounding leaves",
     [](MapLines& m) {
       m.set(kFraction, 4, 3, "100.05");
       return std::string();
     },
     0, Outputs::all_written},
    {"forest 0 and wetland 100",
     [](MapLines& m) {
       m.set(kForest, 5, 2, "0");
       m.set("wetland", 5, 2, "100");
       return std::string();
     },
     0, Outputs::all_written},
    {"an area of 0.01 km2, the whole cell",
     [](MapLines& m) {
       km2_block(m, "0.01");
       return std::string();
     },
     0, Outputs::all_written},
    {"river class 9999 and channel count 999",
     [](MapLines& m) {
       m.set(kRiverClass, 4, 3, "9999");
       m.set(kChannels, 4, 3, "999");
       return std::string();
     },
     0, Outputs::all_written},
    // no-data values outside the basin
    {"no-data values in cells outside the basin",
     [](MapLines& m) {
       m.set(kFraction, 6, 2, "255");
       m.set(kForest, 1, 3, "-9999");
       m.set("impervious", 3, 5, "65535");
       m.set(kRiverClass, 1, 2, "-9999");
       m.set(kChannels, 2, 5, "1000");
       m.set(kReach, 6, 1, "-9999");
       return std::string();
     },
     0, Outputs::as_the_example},
    // a projected basin whose corner only new.pdl cannot give
    {"a corner in Web Mercator coordinates",
     [](MapLines& m) {
       const std::size_t at = test::find_line(m.lines, ":xOrigin             500000.0");
       m.lines[at] = ":xOrigin             -12800000";
       return std::string(
           "wpp: new.pdl, line 7 (:xOrigin): a value does not fit its field and is written "
           "************: no program can read new.pdl back\n");
     },
     1, Outputs::all_written},
};

// The files of a folder that are not among `inputs`, with their content (dates masked).
std::map<std::string, std::string> outputs_of(const fs::path& dir,
                                              const std::set<std::string>& inputs) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!inputs.contains(name)) out[name] = test::mask_all_dates(test::read_file(e.path()));
  }
  return out;
}

TEST(FieldValues, NoDataValuesAndValuesThatFillTheirFieldStopWhereTheBlockIsRead) {
  for (const test::Program& program : test::programs()) {
    // the unedited example
    test::TempDir example;
    test::copy_example("tiny_basin", example.path());
    std::set<std::string> inputs;
    for (const auto& e : fs::directory_iterator(example.path()))
      inputs.insert(e.path().filename().string());
    const test::ProcessResult plain =
        test::run_program(program.path, example.path(), test::example_input("tiny_basin"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::map<std::string, std::string> expected = outputs_of(example.path(), inputs);
    ASSERT_TRUE(expected.contains("new_shd.r2c"));

    for (const Case& c : kCases) {
      SCOPED_TRACE(program.build + ": " + c.what);
      test::TempDir dir;
      test::copy_example("tiny_basin", dir.path());
      MapLines map{test::split_lines(test::read_file(dir / kMap))};
      const std::string err = c.edit(map);
      std::string text;
      for (const std::string& l : map.lines) text += l + "\n";
      test::write_file(dir / kMap, text);

      const test::ProcessResult r =
          test::run_program(program.path, dir.path(), test::example_input("tiny_basin"));
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.err, err);
      const std::map<std::string, std::string> got = outputs_of(dir.path(), inputs);
      switch (c.outputs) {
        case Outputs::read_first_blocks:
        case Outputs::read_later_blocks: {
          // the stop is on the console too, and nothing the run writes after the block is
          // there
          const std::string stop = "Program aborted: ";
          ASSERT_TRUE(err.starts_with(stop) && err.ends_with("\n"));
          const Lines con = test::split_lines(r.out);
          EXPECT_NE(std::find(con.begin(), con.end(),
                              " " + err.substr(stop.size(), err.size() - stop.size() - 1)),
                    con.end());
          std::set<std::string> may = kOpenedBeforeTheBlocks;
          if (c.outputs == Outputs::read_later_blocks)
            may.insert(kNetworkFiles.begin(), kNetworkFiles.end());
          for (const auto& [name, content] : got) EXPECT_TRUE(may.contains(name)) << name;
          for (const std::string name : {"new_format.shd", "old_format.shd"}) {
            if (got.contains(name)) {
              EXPECT_EQ(got.at(name), "") << name;
            }
          }
          break;
        }
        case Outputs::as_the_example:
          for (const auto& [name, content] : expected) {
            // the listing echoes the map's blocks as they are
            if (name == "wpp_info.txt") continue;
            ASSERT_TRUE(got.contains(name)) << name;
            EXPECT_EQ(got.at(name), content) << name;
          }
          EXPECT_EQ(got.size(), expected.size());
          break;
        case Outputs::all_written: {
          std::set<std::string> names, want;
          for (const auto& [name, content] : got) names.insert(name);
          for (const auto& [name, content] : expected) want.insert(name);
          EXPECT_EQ(names, want);
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace wpp
