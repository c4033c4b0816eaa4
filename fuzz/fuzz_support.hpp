#pragma once
// What every fuzz harness shares: a private working folder for the process, the
// example basin's files, a console whose output goes nowhere, and a call of the
// program's own code that takes a stop or a diagnostic as a normal outcome.
//
// Anything else that leaves the call (another exception, a crash, a sanitizer report,
// a time or memory bound passed) is a finding.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/class_blocks.hpp"
#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/io.hpp"
#include "common/stop.hpp"

namespace wpp::fuzz {

namespace fs = std::filesystem;

// A stream buffer that takes every character and keeps none.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The process's own working folder under the temporary folder, made the working
// directory at the first call and removed when the process ends.
inline const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "wpp-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    fs::current_path(tmpl);
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(work_dir(), ec);
    });
    wpp::set_floating_point_mode();
    return fs::path(tmpl);
  }();
  return dir;
}

// Empties the working folder, so that no input sees what an earlier one left.
inline void clear_work_dir() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(work_dir(), ec)) fs::remove_all(e.path(), ec);
}

inline void put_file(const std::string& name, std::string_view content) {
  std::ofstream f(work_dir() / name, std::ios::binary);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) std::abort();  // the harness was built for another source tree
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline fs::path example_dir(std::string_view basin) {
  return fs::path(WPP_SOURCE_DIR) / "examples" / basin;
}

// The files of an example basin, read once: name and content.
using Files = std::vector<std::pair<std::string, std::string>>;
inline Files example_files(std::string_view basin) {
  Files files;
  for (const auto& e : fs::directory_iterator(example_dir(basin)))
    if (e.is_regular_file()) files.emplace_back(e.path().filename().string(), slurp(e.path()));
  return files;
}

// The console of one call: input from `console`, output discarded, a fixed clock.
struct Console {
  explicit Console(std::string console = {})
      : in(std::move(console)), out(&null), io(in, out, out) {
    io.set_clock([] { return DateTime{"20261217", "120000.000"}; });
  }
  NullBuffer null;
  std::istringstream in;
  std::ostream out;
  Io io;
};

// Runs `step` on the console; a stop (any status) or a failed read or open is one of
// the outcomes a run may have. Every unit is closed afterwards.
template <class F>
void outcome(Console& con, F&& step) {
  try {
    step(con.io);
  } catch (const Stop&) {
  } catch (const IoFailure&) {
  }
  con.io.close_all();
}

// A whole run of the program in the working folder holding `files`, its console
// answering every question and pause with "n" (the cropping and slope questions are
// asked in every run).
inline void run_whole(const Files& files) {
  clear_work_dir();
  for (const auto& [name, content] : files) put_file(name, content);
  std::string console;
  for (int k = 0; k < 200; ++k) console += "n\n";
  Console con(std::move(console));
  outcome(con, [](Io& io) { wpp::wpp(io); });
}

// A small basin built by hand for the class steps: 3 rows of 4 cells, six land-cover
// classes whose percentages fill every cell, and the sub-basin numbers 0..3 in the
// river-class grid. Grids are created as the run creates them.
inline void small_class_basin(Run& run) {
  Store& st = run.st;
  st.geometry.ycount = 3;
  st.geometry.xcount = 4;
  st.classes.ntype = 5;
  st.map.map_mode = wpp::MapLayout::keyword;
  create_basin_grids(run.io, st);
  create_class_arrays(run);
  for (int i = 1; i <= st.geometry.ycount; ++i)
    for (int j = 1; j <= st.geometry.xcount; ++j) {
      st.grids.rivclass(i, j) = (i + j) % 4;
      float left = 100.0f;
      for (int c = 1; c <= st.classes.ntype; ++c) {
        const float pct = static_cast<float>((i * 7 + j * 3 + c * 5) % 20);
        st.classes.classpct(i, j, c) = pct;
        left -= pct;
      }
      st.classes.classpct(i, j, st.classes.ntype + 1) = left;
    }
  const char* names[] = {"grass", "crops", "forest", "wetland", "water", "impervious"};
  for (int c = 1; c <= st.classes.ntype + 1; ++c)
    st.classes.classname[static_cast<std::size_t>(c)] = names[c - 1];
}

// Replaces the content of the file `name` in `files` (adds it when missing).
inline void set_file(Files& files, const std::string& name, std::string content) {
  for (auto& f : files)
    if (f.first == name) {
      f.second = std::move(content);
      return;
    }
  files.emplace_back(name, std::move(content));
}

inline void drop_file(Files& files, const std::string& name) {
  std::erase_if(files, [&](const auto& f) { return f.first == name; });
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace wpp::fuzz
