// Inputs as Windows editors and spreadsheets save them, through the real binary of both
// builds. A UTF-8 byte-order mark before the first line of any text file the run reads
// changes nothing: the console and every output are those of the file without it. A
// file saved as UTF-16 or UTF-32 (Windows' "Unicode"), or whose first line holds NUL
// bytes, stops the run with status 1 before any output is written, naming the file.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using Make = std::function<void(const fs::path&)>;

using test::n_lines;

const std::string kMark = "\xEF\xBB\xBF";

// `text` as UTF-16 little-endian, with or without its byte-order mark.
std::string utf16(const std::string& text, bool mark) {
  std::string s = mark ? "\xFF\xFE" : "";
  for (char c : text) {
    s += c;
    s += '\0';
  }
  return s;
}

void tiny(const fs::path& dir) { test::copy_example("tiny_basin", dir); }
void snake_river(const fs::path& dir) { test::copy_example("snake_river", dir); }
void snake_river_legacy(const fs::path& dir) { test::copy_example("snake_river_legacy", dir); }

// The tiny basin with class_combine.txt in place of class_combine.csv.
void tiny_with_class_table(const fs::path& dir) {
  tiny(dir);
  fs::remove(dir / "class_combine.csv");
  write_file(dir / "class_combine.txt",
             "1 1 forest\r\n2 2 wetland\r\n3 3 water\r\n4 4 impervious\r\n");
}

// The tiny basin with impervious percentages by sub-basin.
void tiny_with_impervious_table(const fs::path& dir) {
  tiny(dir);
  write_file(dir / "SubBasinImpPc.txt", "sub-basin  impervious %\r\n1  40\r\n");
}

// The Snake River basin as an optimiser run whose switch ddsflg_override.txt sets back.
void snake_river_with_override(const fs::path& dir) {
  snake_river(dir);
  const fs::path par = dir / "snake_river_par.csv";
  std::string text = read_file(par);
  const std::string from = ":ddsflg,      0,";
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), ":ddsflg,      1,");
  write_file(par, text);
  write_file(dir / "ddsflg_override.txt", "0\r\n");
}

struct Outcome {
  Outcome(const std::string& program, const fs::path& dir, const std::string& console) {
    inputs = test::folder_files(dir);
    r = test::run_program(program, dir, console);
    for (const auto& [name, content] : test::folder_files(dir, true))
      if (!inputs.contains(name)) outputs[name] = content;
  }
  std::map<std::string, std::string> inputs, outputs;
  test::ProcessResult r;
};

TEST(TextEncodings, AUtf8ByteOrderMarkBeforeAnyInputChangesNothing) {
  struct Case {
    const char* file;
    Make basin;
    std::string console;
  };
  const std::string after_class_question = "\ny\n" + n_lines(100);
  const Case cases[] = {
      {"tiny_basin.map", tiny, n_lines(100)},
      {"wpp_responses.txt", tiny, n_lines(100)},
      {"class_combine.csv", tiny, n_lines(100)},
      {"class_combine.txt", tiny_with_class_table, after_class_question},
      {"SubBasinImpPc.txt", tiny_with_impervious_table, n_lines(100)},
      {"snake_river_legacy.map", snake_river_legacy, n_lines(300)},
      {"snake_river_par.csv", snake_river, n_lines(300)},
      {"nca.r2s", snake_river, n_lines(300)},
      {"dem.r2s", snake_river, n_lines(300)},
      {"ddsflg_override.txt", snake_river_with_override, n_lines(300)},
  };
  for (const test::Program& p : test::programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.build + ": " + c.file);
      test::TempDir plain_dir, marked_dir;
      c.basin(plain_dir.path());
      c.basin(marked_dir.path());
      write_file(marked_dir / c.file, kMark + read_file(marked_dir / c.file));
      const Outcome plain(p.path, plain_dir.path(), c.console);
      const Outcome marked(p.path, marked_dir.path(), c.console);
      EXPECT_EQ(marked.r.status, plain.r.status) << marked.r.err;
      EXPECT_EQ(test::mask_all_dates(marked.r.out), test::mask_all_dates(plain.r.out));
      EXPECT_EQ(marked.r.err, plain.r.err);
      EXPECT_EQ(marked.outputs, plain.outputs);
      EXPECT_FALSE(plain.outputs.empty());
    }
  }
}

TEST(TextEncodings, AFileThatIsNoUtf8TextStopsTheRunBeforeAnyOutput) {
  struct Case {
    const char* what;
    const char* file;
    bool mark;
    std::string cause;
  };
  const Case cases[] = {
      {"a map saved as UTF-16", "tiny_basin.map", true, "it begins with a UTF-16 byte-order mark"},
      {"a response file saved as UTF-16 without its mark", "wpp_responses.txt", false,
       "its first line holds NUL bytes"},
      {"a class table saved as UTF-16", "class_combine.csv", true,
       "it begins with a UTF-16 byte-order mark"},
  };
  for (const test::Program& p : test::programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.build + ": " + c.what);
      test::TempDir dir;
      tiny(dir.path());
      write_file(dir / c.file, utf16(read_file(dir / c.file), c.mark));
      const auto before = test::folder_files(dir.path());
      const test::ProcessResult r = test::run_program(p.path, dir.path(), n_lines(100));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Program aborted: the file " + std::string(c.file) +
                           " is not ASCII or UTF-8 text (" + c.cause +
                           "): please save it as ASCII or UTF-8 and run again\n");
      EXPECT_EQ(test::folder_files(dir.path()), before);
    }
  }
}

}  // namespace
}  // namespace wpp
