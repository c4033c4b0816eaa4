// What may reach the outputs, through the real binary on copies of the example
// basins: an infinity or not-a-number in a map block, in dem.r2s or nca.r2s or in the
// parameter file, and a basin area beyond the range of a REAL, stop the run (status 1) with a
// text naming the file, the line, the block or keyword and the value as written, or
// the cell; no output then holds an infinity or not-a-number, and the edited input is
// kept. The answer to the parameter-file question names a file unless it is na, n,
// none or blank: "nile_par.csv" is read, and a parameter file with an output's name
// ("new_shd.r2c") is refused and kept like any input.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = test::fs;
using test::Lines;

constexpr int kRows = 38;  // :yCount of the example basin

// The lines of a file and back, keeping the file's own line end.
struct FileLines {
  explicit FileLines(const fs::path& p) : path(p) {
    const std::string text = test::read_file(p);
    end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    lines = test::split_lines(text);
  }
  void save() const {
    std::string s;
    for (const auto& l : lines) s += l + end;
    test::write_file(path, s);
  }
  // The index (0-based) of the first line equal to `line`, or beginning with it.
  std::size_t find(const std::string& line, bool prefix = false) const {
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (prefix ? lines[k].starts_with(line) : lines[k] == line) return k;
    ADD_FAILURE() << "no line " << line << " in " << path;
    return 0;
  }
  fs::path path;
  std::string end;
  Lines lines;
};

// Replaces value k (0 = the first) of a blank-separated line.
void set_token(std::string& line, std::size_t k, const std::string& value) {
  std::size_t b = line.find_first_not_of(' ');
  for (std::size_t n = 0; n < k; ++n) b = line.find_first_not_of(' ', line.find(' ', b));
  const std::size_t e = std::min(line.find(' ', b), line.size());
  line.replace(b, e - b, value);
}

// The files of the folder that were not there before the run (or that it changed).
std::vector<fs::path> outputs(const fs::path& dir, const std::set<std::string>& inputs) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && !inputs.contains(e.path().filename().string()))
      out.push_back(e.path());
  return out;
}

// The stop of a map row has always begun with a blank.
constexpr const char* kMapRow = " Program aborted: ";

// Renames the example's parameter file to `name` and gives that name as the answer
// in the response file.
void name_parameter_file(const fs::path& dir, const std::string& name) {
  fs::rename(dir / "snake_river_par.csv", dir / name);
  FileLines answers(dir / "wpp_responses.txt");
  answers.lines[answers.find("par_file_name", true)] = "par_file_name                 " + name;
  answers.save();
}

struct Case {
  const char* what;
  const char* example;
  const char* edited;  // the input the case edits, and keeps as it was edited
  // edits the input and returns the detail of the stop text (after "Program aborted: ")
  std::function<std::string(FileLines&)> edit;
  const char* prefix = "Program aborted: ";
  const char* console =
      nullptr;  // the console line that names the fault; " " + the detail when null
  std::function<void(const fs::path&)> prepare = {};  // runs on the folder before the edit
};

// The elevation of row k of the block (k = 1 the northern line) in the keyword
// layout, value `token` of its line.
std::string block_value(FileLines& f, const std::string& title, const std::string& block, int k,
                        std::size_t token, const std::string& value) {
  const std::size_t line = f.find(title) + static_cast<std::size_t>(k);
  set_token(f.lines[line], token, value);
  return "the " + block + " in " + f.path.filename().string() + ", grid row " +
         std::to_string(kRows - k + 1) + " (1 = southern row), line " + std::to_string(line + 1) +
         ": the value " + value + " is not a finite number";
}

// Value `token` of grid row r (1 = south, one line a row) of an r2s file.
std::string grid_value(FileLines& f, int r, std::size_t token, const std::string& value) {
  const std::size_t line = f.find(":EndHeader") + static_cast<std::size_t>(r);
  set_token(f.lines[line], token, value);
  return "the grid in " + f.path.filename().string() + ", grid row " + std::to_string(r) +
         " (1 = southern row), line " + std::to_string(line + 1) + ": the value " + value +
         " is not a finite number";
}

TEST(FiniteValues, AnInfinityOrNotANumberStopsTheRunAndReachesNoOutput) {
  const Case cases[] = {
      {"INF map elevation, keyword layout", "snake_river", "snake_river.map",
       [](FileLines& f) {
         return block_value(f, "Elevation (m)", "elevation block", 10, 8, "INF");
       },
       kMapRow},
      {"INF map elevation, legacy layout", "snake_river_legacy", "snake_river_legacy.map",
       [](FileLines& f) {
         // fixed columns of four: field 25 of the line of row 37
         const std::size_t line = f.find("Elevation (0.25 m)") + 2;
         f.lines[line].replace(24 * 4, 4, " INF");
         return "the elevation block in snake_river_legacy.map, grid row 37 (1 = southern row), "
                "line " +
                std::to_string(line + 1) + ": the value INF is not a finite number";
       },
       kMapRow},
      {"-Infinity basin fraction", "snake_river", "snake_river.map",
       [](FileLines& f) {
         return block_value(f, "Basin fraction (%)", "fraction block", 12, 20, "-Infinity");
       },
       kMapRow},
      {"NaN bankfull area, legacy layout (read free-form)", "snake_river_legacy",
       "snake_river_legacy.map",
       [](FileLines& f) {
         return block_value(f, "Bankfull cross-section area (m2)", "bankfull block", 10, 3, "NaN");
       },
       kMapRow},
      {"INF cell of dem.r2s", "snake_river", "dem.r2s",
       [](FileLines& f) { return grid_value(f, 6, 1, "INF"); }},
      {"nan cell of dem.r2s", "snake_river", "dem.r2s",
       [](FileLines& f) { return grid_value(f, 50, 96, "nan"); }},
      // its pixels are whole numbers: named like the DEM's all the same
      {"-inf pixel of nca.r2s", "snake_river", "nca.r2s",
       [](FileLines& f) { return grid_value(f, 3, 0, "-inf"); }},
      {"nan for :flz in the parameter file", "snake_river", "snake_river_par.csv",
       [](FileLines& f) {
         const std::size_t line = f.find(":flz,", true);
         f.lines[line] =
             ":flz,                0.100E-04,   nan,   0.100E-04,# lower zone oefficient";
         return "the parameter file snake_river_par.csv, line " + std::to_string(line + 1) +
                " (:flz): the value nan is not a finite number";
       }},
      {"a basin fraction of 3.4e38 % (more than the whole cell)", "snake_river", "snake_river.map",
       [](FileLines& f) {
         const std::size_t line = f.find("Basin fraction (%)") + 2;
         set_token(f.lines[line], 32, "3.4e38");
         return "the fraction block in snake_river.map, grid row 37 (1 = southern row), column "
                "33, line " +
                std::to_string(line + 1) +
                ": the basin fraction 3.4e+38 is more than 100 % of the cell; 0 to 100 fits";
       }},
      {"a basin fraction of 3.4e38 % outside the basin (a basin area beyond the range)",
       "tiny_basin", "tiny_basin.map",
       [](FileLines& f) {
         set_token(f.lines[f.find("Basin fraction (%)") + 1], 1, "3.4e38");
         return std::string(
             "the basin area of the cell in grid row 6 (1 = southern row), column 2 is beyond "
             "the range of a REAL: its basin fraction in tiny_basin.map is too large");
       }},
      {"a parameter file named new_shd.r2c, an output", "snake_river", "new_shd.r2c",
       [](FileLines&) {
         return std::string(
             "The parameter file new_shd.r2c would be overwritten or deleted by this run - please "
             "rename it");
       },
       "Program aborted: ", " has the name of a file that this run writes or deletes",
       // the answer names it, and it is an input: the run would write over it
       [](const fs::path& dir) { name_parameter_file(dir, "new_shd.r2c"); }},
  };
  static const std::regex non_finite("Infinity|NaN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::copy_example(c.example, dir.path());
    if (c.prepare) c.prepare(dir.path());
    std::set<std::string> inputs;
    for (const auto& e : fs::directory_iterator(dir.path()))
      inputs.insert(e.path().filename().string());
    FileLines edited(dir / c.edited);
    const std::string detail = c.edit(edited);
    edited.save();
    const std::string input_text = test::read_file(dir / c.edited);

    const test::ProcessResult r = test::run_wpp(dir.path(), test::example_input(c.example));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.prefix + detail + "\n");
    const Lines con = test::split_lines(r.out);
    EXPECT_NE(std::find(con.begin(), con.end(), c.console ? std::string(c.console) : " " + detail),
              con.end());
    EXPECT_EQ(test::read_file(dir / c.edited), input_text);
    for (const fs::path& out : outputs(dir.path(), inputs))
      EXPECT_FALSE(std::regex_search(test::read_file(out), non_finite)) << out.filename();
  }
}

// The records of new_ch_par.r2c apart from its source-file line, dates masked.
Lines channel_grid(const std::string& text) {
  Lines lines = test::split_lines(test::mask_dates(text));
  std::erase_if(lines, [](const std::string& l) { return l.starts_with(":SourceFileName"); });
  return lines;
}

TEST(FiniteValues, AParameterFileWhoseNameBeginsWithNIsReadLikeAnyOther) {
  test::TempDir dir;
  test::copy_example("snake_river", dir.path());
  name_parameter_file(dir.path(), "nile_par.csv");
  const std::string par = test::read_file(dir / "nile_par.csv");

  const test::ProcessResult r = test::run_wpp(dir.path(), test::example_input("snake_river"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines con = test::split_lines(r.out);
  EXPECT_NE(std::find(con.begin(), con.end(), " parameter file read"), con.end());
  EXPECT_EQ(std::find(con.begin(), con.end(), " wshd_par.r2c not wanted for flowpath"), con.end());
  // the channel-parameter grid of the example's parameter file, from its new name
  const std::string grid = test::read_file(dir / "new_ch_par.r2c");
  EXPECT_NE(grid.find(":SourceFileName     nile_par.csv"), std::string::npos);
  EXPECT_EQ(channel_grid(grid),
            channel_grid(test::read_file(test::source_dir() /
                                         "tests/e2e/golden/snake_river/new_ch_par.r2c")));
  EXPECT_EQ(test::read_file(dir / "nile_par.csv"), par);
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

// The outputs that programs read: a field of asterisks or an infinity or not-a-number
// spelled out in one makes it unreadable to them.
bool read_by_programs(const std::string& name) {
  static const std::set<std::string> grids = {"new_shd.r2c",  "elv_means.r2c",  "elv_max.r2c",
                                              "frac_sum.r2c", "new_ch_par.r2c", "new.pdl"};
  return grids.contains(name) || name.ends_with(".xyz");
}

// The first line (1 = the first) of a text that holds such a field, 0 when none does.
std::size_t first_unreadable_line(const std::string& text) {
  static const std::regex field(R"(\*|(^|[^A-Za-z])-?(Inf|Infinity|NaN)([^A-Za-z]|$))");
  const Lines lines = test::split_lines(text);
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (std::regex_search(lines[k], field)) return k + 1;
  return 0;
}

// Sets the value of a keyword line of a map header, as the examples lay it out.
void set_keyword(FileLines& f, const std::string& key, const std::string& value) {
  f.lines[f.find(key + " ", true)] = key + std::string(21 - key.size(), ' ') + value;
}

struct OverflowCase {
  const char* what;
  const char* example;
  const char* edited;
  // edits the input and returns the whole of standard error that the run must give
  std::function<std::string(FileLines&)> edit;
  int status = 1;
};

// The stop that the header check gives for a keyword of the example's map.
std::string header_stop(const std::string& shown, const std::string& map,
                        const std::string& cause) {
  return "Program aborted: " + shown + " in " + map + ": " + cause + "\n";
}

// The cause of the stop on a corner or cell size that the watershed file cannot hold.
std::string beyond_field(const std::string& keyword) {
  return "the value does not fit the " + keyword +
         " field of new_shd.r2c (F15.5: -99999999.99999 to 999999999.99999)";
}
const std::string kElevationField =
    " cannot be written in the elevation frame of new_shd.r2c (F8.1: -99999.9 to 999999.9); a "
    "cell outside the basin has elevation 0\n";

// Elevation `token` of the line of grid row kRows - k + 1 (k = 1 the northern line) of
// the example's map: the stop that names it.
std::string elevation_stop(FileLines& f, int k, std::size_t token, const std::string& value,
                           const std::string& shown) {
  const std::size_t line = f.find("Elevation (m)") + static_cast<std::size_t>(k);
  set_token(f.lines[line], token, value);
  return "Program aborted: the elevation block in snake_river.map, grid row " +
         std::to_string(kRows - k + 1) + " (1 = southern row), column " +
         std::to_string(token + 1) + ", line " + std::to_string(line + 1) + ": the elevation " +
         shown + kElevationField;
}

// Values that overflow their field or the range of a REAL, in the header, a map block,
// dem.r2s or the parameter file, stop the run where they are read or computed, naming what to fix
// (status 1; 2 for a number beyond the range of a REAL where a REAL is read from dem.r2s, as for
// any value that an r2s grid cannot give); whatever is left is caught in the outputs
// themselves, and a run never ends with status 0 while an output that programs read
// holds a field of asterisks or an infinity or not-a-number. Both programs, with
// assertions and without, behave alike.
TEST(FiniteValues, ValuesBeyondTheirFieldsOrTheRangeOfARealNeverReachAReadableOutput) {
  const OverflowCase cases[] = {
      {"a LatLong header over UTM coordinates", "tiny_basin", "tiny_basin.map",
       [](FileLines& f) {
         set_keyword(f, ":Projection", "LatLong");
         return header_stop(":yOrigin 5000000.0", "tiny_basin.map",
                            "the grid's southern edge lies at 5000000, outside -90 to 90 degrees "
                            "of latitude; a LATLONG map gives its origin and cell sizes in "
                            "degrees");
       }},
      {"cells of 1e-5 m with one elevation of 3.4e38 (an infinite slope)", "snake_river",
       "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":xDelta", "1e-5");
         set_keyword(f, ":yDelta", "1e-5");
         return elevation_stop(f, 10, 8, "3.4e38", "3.4e+38");
       }},
      {"an elevation of 3.4e38", "snake_river", "snake_river.map",
       [](FileLines& f) { return elevation_stop(f, 10, 8, "3.4e38", "3.4e+38"); }},
      {":contourInterval 3.4e38", "snake_river", "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":contourInterval", "3.4e38");
         return header_stop(":contourInterval 3.4e38", "snake_river.map",
                            "the value does not fit the :ContourInterval field of new_shd.r2c "
                            "(F12.3: -9999999.999 to 99999999.999)");
       }},
      {":xOrigin 3.4e38", "snake_river", "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":xOrigin", "3.4e38");
         return header_stop(":xOrigin 3.4e38", "snake_river.map", beyond_field(":xOrigin"));
       }},
      {":xOrigin -3.4e38", "snake_river", "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":xOrigin", "-3.4e38");
         return header_stop(":xOrigin -3.4e38", "snake_river.map", beyond_field(":xOrigin"));
       }},
      {":yOrigin 3.4e38", "snake_river", "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":yOrigin", "3.4e38");
         return header_stop(":yOrigin 3.4e38", "snake_river.map", beyond_field(":yOrigin"));
       }},
      {":xDelta 1.8e19", "snake_river", "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":xDelta", "1.8e19");
         return header_stop(":xDelta 1.8e19", "snake_river.map", beyond_field(":xDelta"));
       }},
      {"a dem.r2s value of 3.4e38", "snake_river", "dem.r2s",
       [](FileLines& f) {
         // grid row 6 of the DEM, column 2: in the basin cell of row 3, column 2
         set_token(f.lines[f.find(":EndHeader") + 6], 1, "3.4e38");
         return std::string(
             "Program aborted: the highest dem.r2s elevation of the cell in grid row 3 (1 = "
             "southern row), column 2, 3.4e+38, cannot be written in elv_max.r2c (F8.2: -9999.99 "
             "to 99999.99): the DEM values there are too large\n");
       }},
      {"1e39 in a map block", "snake_river", "snake_river.map",
       [](FileLines& f) {
         const std::size_t line = f.find("Elevation (m)") + 10;
         set_token(f.lines[line], 8, "1e39");
         return " Program aborted: the elevation block in snake_river.map, grid row 29 (1 = "
                "southern row), line " +
                std::to_string(line + 1) + ": the value 1e39 is beyond the range of a REAL\n";
       }},
      {"1e39 in dem.r2s", "snake_river", "dem.r2s",
       [](FileLines& f) {
         const std::size_t line = f.find(":EndHeader") + 55;
         set_token(f.lines[line], 3, "1e39");
         return "wpp: value out of its variable's range while reading row 55 of the grid in "
                "dem.r2s (unit 99, file dem.r2s), line " +
                std::to_string(line + 1) + ": 1e39\n";
       },
       2},
      {"1e39 for :flz in the parameter file (read with a status that :pwr clears)", "snake_river",
       "snake_river_par.csv",
       [](FileLines& f) {
         const std::size_t line = f.find(":flz,", true);
         f.lines[line] = ":flz,                0.100E-04,   1e39,   0.100E-04,";
         return "Program aborted: the parameter file snake_river_par.csv, line " +
                std::to_string(line + 1) +
                " (:flz): the value 1e39 is beyond the range of a REAL\n";
       }},
      {"cells of 1e-5 m: slopes that the watershed file cannot hold", "snake_river",
       "snake_river.map",
       [](FileLines& f) {
         set_keyword(f, ":xDelta", "1e-5");
         set_keyword(f, ":yDelta", "1e-5");
         return std::string();  // found in new_shd.r2c below
       }},
  };
  for (const test::Program& program : test::programs()) {
    for (const OverflowCase& c : cases) {
      SCOPED_TRACE(program.build + ": " + c.what);
      test::TempDir dir;
      test::copy_example(c.example, dir.path());
      FileLines edited(dir / c.edited);
      std::string err = c.edit(edited);
      edited.save();

      const test::ProcessResult r =
          test::run_program(program.path, dir.path(), test::example_input(c.example));
      if (err.empty()) {
        // the net: the first line of new_shd.r2c that holds asterisks, in the slope frame
        const std::string shd = test::read_file(dir / "new_shd.r2c");
        const std::size_t line = first_unreadable_line(shd);
        ASSERT_NE(line, 0u);
        const Lines lines = test::split_lines(shd);
        std::size_t title = line - 1;
        while (title > 0 && !lines[title - 1].starts_with("#     ")) --title;
        ASSERT_GT(title, 0u);
        EXPECT_EQ(lines[title - 1], "#     5            ChnlSlope");
        err = "wpp: new_shd.r2c, line " + std::to_string(line) +
              " (frame 5 ChnlSlope): a value does not fit its field and is written " +
              std::string(10, '*') + ": no program can read new_shd.r2c back\n";
      }
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.err, err);
      // every output that programs read and cannot is named, and fails the run
      for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (!read_by_programs(name)) continue;
        const std::size_t line = first_unreadable_line(test::read_file(e.path()));
        if (line == 0) continue;
        EXPECT_NE(r.status, 0) << name;
        EXPECT_NE(r.err.find("wpp: " + name + ", line " + std::to_string(line)), std::string::npos)
            << name << " line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace wpp
