// The example parameter file as par_probe writes it, line by line against an expected
// file, and the expected file's values against the example file it was written from.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "parfile/par_fixture.hpp"

namespace wpp {
namespace {

using test::Lines;

test::fs::path expected_file() {
  return test::source_dir() / "tests/parfile/data/snake_river_par_written.csv";
}

Lines records(const test::fs::path& p) {
  Lines l = test::read_records(p);
  if (!l.empty() && l.back().empty()) l.pop_back();
  return l;
}

TEST(WrittenExample, ParProbeWritesTheExpectedFile) {
  test::TempDir dir;
  test::fs::copy(test::example_par_file(), dir / "snake_river_par.csv");
  const test::ProcessResult r = test::run_program(PAR_PROBE_BINARY, dir.path(), {},
                                                  {"3", "6", "snake_river_par.csv", "written.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines written = test::split_lines(test::mask_dates(test::read_file(dir / "written.csv")));
  const Lines expected = records(expected_file());
  ASSERT_EQ(test::read_file(dir / "written.csv").find('\n'),
            test::read_file(dir / "written.csv").find("\r\n") + 1);
  for (std::size_t k = 0; k < std::min(written.size(), expected.size()); ++k)
    ASSERT_EQ(written[k], expected[k]) << "line " << k + 1;
  EXPECT_EQ(written.size(), expected.size());
}

// The keyword lines of a parameter file: per section (the last marker line before
// them) and keyword (the text before the first comma, without blanks, in lower case),
// the values after the keyword up to the comment.
using Keyed = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

Keyed keyword_lines(const Lines& lines) {
  Keyed k;
  std::string section;
  for (const std::string& l : lines) {
    if (!l.starts_with(':')) continue;
    const std::size_t comma = l.find(',');
    if (comma == std::string::npos) {
      section = trimmed(l);
      continue;
    }
    std::string key;
    for (char c : l.substr(0, comma))
      if (c != ' ') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::vector<std::string> values;
    std::size_t b = comma + 1;
    while (b <= l.size()) {
      std::size_t e = l.find(',', b);
      const std::string v =
          trimmed(l.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (v.starts_with('#')) break;
      values.push_back(v);
      if (e == std::string::npos) break;
      b = e + 1;
    }
    while (!values.empty() && values.back().empty()) values.pop_back();
    k[{section, key}] = values;
  }
  return k;
}

bool is_number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// Where the written values are not the input's, and why.
struct Exception {
  std::string section, key, why;
  std::function<void(std::vector<std::string>&)>
      change;  // the input's values into the written ones
};

TEST(WrittenExample, TheExpectedFileCarriesTheValuesOfTheInputFile) {
  const Lines input = records(test::example_par_file());
  const Lines expected = records(expected_file());
  const Keyed in = keyword_lines(input);
  const Keyed out = keyword_lines(expected);
  const auto water_class_raised = [](std::vector<std::string>& v) { v.at(4) = "0.05"; };
  std::vector<Exception> exceptions = {
      {":GlobalParameters", ":iopt", "the file always sets the debug level 1",
       [](std::vector<std::string>& v) { v = {"1"}; }},
      {":GlobalParameters", ":a13", "nothing sets it; the reader has no keyword for it",
       [](std::vector<std::string>& v) { v = {"0"}; }},
  };
  // the reader raises the water class's capacities (0.0 in the file) to a11, 0.05
  for (const char* m :
       {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"})
    exceptions.push_back({":InterceptionCapacityTable", std::string(":intcap_") + m,
                          "the water class's capacities raised to a11", water_class_raised});

  std::size_t compared = 0;
  for (const auto& [where, written] : out) {
    const auto& [section, key] = where;
    SCOPED_TRACE(section + " " + key);
    if (key == ":filetype" || key == ":creationdate") continue;
    std::vector<std::string> want;
    if (auto it = in.find(where); it != in.end()) want = it->second;
    bool excepted = false;
    for (const Exception& e : exceptions)
      if (e.section == section && e.key == key && e.change) {
        e.change(want);
        excepted = true;
      }
    if (!excepted) {
      ASSERT_TRUE(in.count(where)) << "not in the input file";
    }
    ASSERT_EQ(written.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      double a = 0, b = 0;
      if (is_number(want[i], a)) {
        ASSERT_TRUE(is_number(written[i], b)) << written[i];
        EXPECT_LE(std::fabs(a - b), 0.0005 + 0.005 * std::fabs(a))
            << "value " << i + 1 << ": " << written[i] << " for " << want[i];
      } else {
        EXPECT_EQ(written[i], want[i]) << "value " << i + 1;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 200u);
  // every keyword line of the input is written, but for the evapotranspiration table
  // and the optimiser switch, which a file written with slot 1 does not carry
  for (const auto& [where, values] : in) {
    if (where.first.starts_with(":MonthlyEvap") || where.second == ":creationdate" ||
        where.second == ":ddsflg")
      continue;
    EXPECT_TRUE(out.count(where)) << where.first << " " << where.second << " is not written";
  }
  // the file-type line and the header comments, cut to 72 characters and padded
  EXPECT_EQ(expected[0], input[0]);
  for (std::size_t k = 2; k < 7; ++k)
    EXPECT_EQ(expected[k], padded(input[k], 72)) << "line " << k + 1;
}

}  // namespace
}  // namespace wpp
