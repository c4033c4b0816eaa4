// What README.md tells a new user, held to the program: its unattended command runs as
// written on the example basins, and the worked example it shows is the text of
// examples/tiny_basin/, with the frames that a run of that basin writes. The README
// and the example are changed together, or this test fails.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = test::fs;
using test::Lines;

// How the README writes the path of the program in its commands.
const std::string kProgramInReadme = "/path/to/wpp/build/wpp";

// Lines without their line ends (LF or CR LF) and without trailing blanks, so that a
// file the program writes in 40-column fields compares with the README's text of it.
Lines trimmed_lines(const std::string& text) {
  Lines lines = test::split_lines(text);
  for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
  return lines;
}

const std::string& readme() {
  static const std::string text = test::read_file(test::source_dir() / "README.md");
  return text;
}

// The bodies of the README's fenced code blocks.
std::vector<Lines> fenced_blocks() {
  std::vector<Lines> blocks;
  bool inside = false;
  for (const std::string& line : trimmed_lines(readme())) {
    const std::size_t indent = line.find_first_not_of(' ');
    const bool fence = indent != std::string::npos && line.compare(indent, 3, "```") == 0;
    if (fence) {
      if (!inside) blocks.emplace_back();
      inside = !inside;
    } else if (inside) {
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

// The README's unattended command: its one line that pipes the console into the program.
std::string unattended_command() {
  std::vector<std::string> found;
  for (const std::string& line : trimmed_lines(readme()))
    if (line.find("| " + kProgramInReadme) != std::string::npos && line.rfind("yes ", 0) == 0)
      found.push_back(line);
  EXPECT_EQ(found.size(), 1u) << "the README should give one unattended command (yes ... | "
                              << kProgramInReadme << ")";
  return found.empty() ? std::string() : found.front();
}

// Runs the README's unattended command in `dir` through the shell, with the program of
// this build in place of the README's path and nothing on the shell's own console.
test::ProcessResult run_unattended(const fs::path& dir) {
  std::string command = unattended_command();
  const std::size_t at = command.find(kProgramInReadme);
  if (at == std::string::npos)
    ADD_FAILURE() << "no unattended command";
  else
    command.replace(at, kProgramInReadme.size(), "'" + std::string(WPP_BINARY) + "'");
  return test::run_program("/bin/sh", dir, "", {"-c", command});
}

// Copies an example basin into `dir` and runs the README's unattended command there:
// the run ends normally, with nothing on standard error.
void run_unattended_on(const std::string& example, const fs::path& dir) {
  test::copy_example(example, dir);
  const test::ProcessResult r = run_unattended(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = test::read_file(e.path());
  return files;
}

TEST(Readme, UnattendedCommandGivesTheExampleBasinTheOutputsOfTheDemo) {
  test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(run_unattended_on("snake_river", dir.path()));

  // the demo's way: the console answered from the example's file of n lines
  const test::ExampleRun demo("snake_river");
  ASSERT_EQ(demo.result.status, 0) << demo.result.err;
  auto unattended = files_in(dir.path());
  ASSERT_EQ(unattended.count("run.log"), 1u);
  unattended["console"] = unattended["run.log"];
  unattended.erase("run.log");
  auto expected = files_in(demo.dir.path());
  expected["console"] = demo.result.out;

  std::set<std::string> names;
  for (const auto& f : unattended) names.insert(f.first);
  for (const auto& f : expected) names.insert(f.first);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(unattended.count(name), 1u) << "the unattended run does not write it";
    ASSERT_EQ(expected.count(name), 1u) << "only the unattended run writes it";
    EXPECT_TRUE(test::mask_all_dates(unattended[name]) == test::mask_all_dates(expected[name]));
  }
}

TEST(Readme, WorkedExampleFilesAreTheTextTheReadmeShows) {
  const std::vector<Lines> blocks = fenced_blocks();
  const fs::path example = test::source_dir() / "examples/tiny_basin";
  for (const char* name : {"tiny_basin.map", "class_combine.csv", "wpp_responses.txt"}) {
    const Lines file = trimmed_lines(test::read_file(example / name));
    bool shown = false;
    for (const Lines& b : blocks) shown = shown || b == file;
    EXPECT_TRUE(shown) << "README.md does not show examples/tiny_basin/" << name << " as it is";
  }
}

TEST(Readme, UnattendedCommandRunsTheWorkedExampleToTheFramesTheReadmeShows) {
  test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(run_unattended_on("tiny_basin", dir.path()));
  const Lines log = trimmed_lines(test::read_file(dir / "run.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " Please see file wpp_info.txt for information re: this run");

  const Lines shd = trimmed_lines(test::read_file(dir / "new_shd.r2c"));
  int frames = 0;
  static const std::regex frame_title(R"(# +\d+ +\S+)");
  for (const Lines& b : fenced_blocks()) {
    if (b.empty() || !std::regex_match(b.front(), frame_title)) continue;
    ++frames;
    const std::size_t at = test::find_line(shd, b.front());
    EXPECT_EQ(test::slice(shd, at, b.size()), b) << "frame " << b.front();
  }
  EXPECT_GE(frames, 2) << "the README shows no frame of the worked example";
  const std::string header = test::read_file(dir / "new_shd.r2c");
  EXPECT_TRUE(std::regex_search(header, std::regex(R"(\n:TotalNumOfGrids +12\r\n)")));
  EXPECT_TRUE(std::regex_search(header, std::regex(R"(\n:numGridsInBasin +11\r\n)")));
}

// Why the README's command supplies console lines: a console that ends stops the run
// at the question that no response file answers.
TEST(Readme, AConsoleThatEndsStopsTheWorkedExampleAtTheCroppingQuestion) {
  test::TempDir dir;
  test::copy_example("tiny_basin", dir.path());
  const test::ProcessResult r = test::run_wpp(dir.path(), "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("end of file while reading the answer on removing blank rows and columns"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace wpp
