// What a run leaves in a folder that holds the outputs of an earlier run, through the
// real binary of both builds. Re-running in the basin's folder is the normal way of
// working, so a run that reaches its end (status 0, the normal ending of a basin cut
// at two outlets, and the stops at the very end) must leave the folder as it leaves a
// fresh copy of its inputs: no earlier profile, drain-error list or parameter grid
// beside its own. A run that stops early leaves every output that it gave no record
// as it was (absent in a fresh folder), not as an empty stand-in.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using Files = std::map<std::string, std::string>;
using Make = std::function<void(const fs::path&)>;

using test::n_lines;

// Replaces the line of `file` that begins with `from` by `to`.
void replace_line(const fs::path& file, const std::string& from, const std::string& to) {
  test::Lines lines = test::split_lines(read_file(file));
  bool found = false;
  for (std::string& l : lines)
    if (!found && l.starts_with(from)) {
      l = to;
      found = true;
    }
  ASSERT_TRUE(found) << from;
  write_file(file, test::crlf(lines));
}

void tiny(const fs::path& dir) { test::copy_example("tiny_basin", dir); }
const std::string kDirections = "Drainage direction (1=NE 2=E 3=SE 4=S 5=SW 6=W 7=NW 8=N)";
void snake_river(const fs::path& dir) { test::copy_example("snake_river", dir); }

// The tiny basin with line `at` after the line `block` of its map replaced by `row`.
Make tiny_with(const std::string& block, std::size_t at, const std::string& row) {
  return [=](const fs::path& dir) {
    tiny(dir);
    test::Lines map = test::split_lines(read_file(dir / "tiny_basin.map"));
    map[test::find_line(map, block) + at] = row;
    write_file(dir / "tiny_basin.map", test::crlf(map));
  };
}

// The tiny basin with every basin fraction 0: no element is left in the basin.
void tiny_without_basin(const fs::path& dir) {
  tiny(dir);
  test::Lines map = test::split_lines(read_file(dir / "tiny_basin.map"));
  const std::size_t at = test::find_line(map, "Basin fraction (%)");
  for (std::size_t k = at + 1; k <= at + 6; ++k) map[k] = "0 0 0 0 0";
  write_file(dir / "tiny_basin.map", test::crlf(map));
}

// The tiny basin cut at two outlets: the normal ending at 3807, without profiles.
void tiny_two_outlets(const fs::path& dir) {
  tiny(dir);
  replace_line(dir / "wpp_responses.txt", "no_outlets_&_locations",
               "no_outlets_&_locations        2 8 9");
}

// The Snake River basin without its parameter file, non-contributing areas and DEM.
void snake_river_plain(const fs::path& dir) {
  snake_river(dir);
  const fs::path r = dir / "wpp_responses.txt";
  replace_line(r, "par_file_name", "par_file_name                 na");
  replace_line(r, "adjust_frac_y|n", "adjust_frac_y|n               n");
  replace_line(r, "nca_choice_1|2", "nca_choice_1|2                0");
  replace_line(r, "create_max|mean.r2c_y~n", "create_max|mean.r2c_y~n       n");
}

// The files that `make` puts in an empty folder.
std::set<std::string> names_made_by(const Make& make) {
  test::TempDir dir;
  make(dir.path());
  std::set<std::string> names;
  for (const auto& [name, content] : test::folder_files(dir.path())) names.insert(name);
  return names;
}

// The folder's files once `make` has put the inputs of a run there, and a run of
// `program` with `console`.
struct Ran {
  Ran(const std::string& program, const fs::path& dir, const Make& make,
      const std::string& console) {
    make(dir);
    inputs = test::folder_files(dir, true);
    const test::ProcessResult r = test::run_program(program, dir, console);
    status = r.status;
    err = r.err;
    after = test::folder_files(dir, true);
  }
  Files inputs, after;
  int status = 0;
  std::string err;
};

// The names of the files that differ between `got` and `want`: "name (only got)",
// "name (only wanted)" or "name"; empty when the folders are the same.
std::string differences(const Files& got, const Files& want) {
  std::string d;
  for (const auto& [name, content] : got) {
    const auto w = want.find(name);
    if (w == want.end())
      d += name + " (only got) ";
    else if (w->second != content)
      d += name + " ";
  }
  for (const auto& [name, content] : want)
    if (!got.contains(name)) d += name + " (only wanted) ";
  return d;
}

struct Rerun {
  const char* what;
  Make first;   // the inputs of the earlier run
  Make second;  // the inputs of this run, put over the earlier run's folder
  std::string console;
  int status;
  // The run reaches its end: the folder ends as a fresh one does. Otherwise the
  // outputs it gave no record stay as the earlier run left them.
  bool reaches_end;
};

TEST(Rerun, AFolderWithAnEarlierRunEndsAsAFreshOneOrKeepsWhatTheRunDidNotWrite) {
  const Rerun cases[] = {
      {"drain errors mended", tiny_with(kDirections, 2, "  0   8   3   4   0"), tiny, n_lines(100),
       0, true},
      {"a basin without elements", tiny, tiny_without_basin, n_lines(100), 0, true},
      {"no parameter file, non-contributing areas or DEM", snake_river, snake_river_plain,
       n_lines(300), 0, true},
      {"cut at two outlets: the normal ending", tiny, tiny_two_outlets, n_lines(100), 0, true},
      {"a second cell drains into the receiving cell: the stop at the very end", tiny,
       tiny_with(kDirections, 5, "  0   2   2   0   0"), n_lines(100), 1, true},
      {"a header value that stops the run", tiny,
       tiny_with(":xDelta              100.0", 0, ":xDelta 0"), n_lines(100), 1, false},
      {"a console that ends at once", tiny, tiny, "", 2, false},
  };
  for (const test::Program& p : test::programs()) {
    for (const Rerun& c : cases) {
      SCOPED_TRACE(p.build + ": " + c.what);
      test::TempDir fresh_dir, again_dir;
      const std::set<std::string> first_inputs = names_made_by(c.first);
      const Ran earlier(p.path, again_dir.path(), c.first, n_lines(300));
      ASSERT_EQ(earlier.status, 0) << earlier.err;
      const Ran fresh(p.path, fresh_dir.path(), c.second, c.console);
      const Ran again(p.path, again_dir.path(), c.second, c.console);
      EXPECT_EQ(fresh.status, c.status) << fresh.err;
      EXPECT_EQ(again.status, c.status) << again.err;
      EXPECT_EQ(test::temporaries_in(again_dir.path()), std::vector<std::string>{});

      // what the folder should hold: the fresh folder's files, and of the earlier run's
      // files those it left beside its inputs, unless this run reached its end
      Files want = fresh.after;
      for (const auto& [name, content] : earlier.after)
        if (!want.contains(name) && (!c.reaches_end || first_inputs.contains(name)))
          want[name] = content;
      // this run's inputs replaced those of the earlier one
      for (const std::string& name : names_made_by(c.second)) want[name] = again.inputs.at(name);
      EXPECT_EQ(differences(again.after, want), "");

      // a stop leaves no empty stand-in of an output it gave no record
      if (!c.reaches_end) {
        for (const auto& [name, content] : fresh.after)
          EXPECT_FALSE(content.empty() && !fresh.inputs.contains(name)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace wpp
