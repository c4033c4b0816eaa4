#pragma once
// The example basin's parameter file, edited line by line for each variant, and a
// read of it in a temporary working folder with an in-process console.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/stop.hpp"
#include "common/store.hpp"
#include "common/units.hpp"
#include "parfile/par_store.hpp"
#include "parfile/read_par.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// The example basin: river classes and land-cover classes.
inline constexpr int kExampleNrvr = 3;
inline constexpr int kExampleClasses = 6;

inline fs::path example_par_file() {
  return source_dir() / "examples/snake_river/snake_river_par.csv";
}

// The lines of the example parameter file, to be edited.
class ParLines {
 public:
  ParLines() : lines_(read_records(example_par_file())) {
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }

  // Index of the first line that begins with `prefix`, at or after line index `from`.
  std::size_t find(std::string_view prefix, std::size_t from = 0) const {
    for (std::size_t k = from; k < lines_.size(); ++k)
      if (lines_[k].starts_with(prefix)) return k;
    ADD_FAILURE() << "no line beginning with " << prefix;
    return lines_.size();
  }
  ParLines& replace(std::string_view prefix, const std::string& line) {
    if (std::size_t k = find(prefix); k < lines_.size()) lines_[k] = line;
    return *this;
  }
  ParLines& insert_after(std::string_view prefix, const std::vector<std::string>& lines) {
    if (std::size_t k = find(prefix); k < lines_.size())
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(k + 1), lines.begin(),
                    lines.end());
    return *this;
  }
  ParLines& remove(std::string_view prefix) {
    if (std::size_t k = find(prefix); k < lines_.size())
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
    return *this;
  }
  // Removes the lines between the first line beginning with `start` and the next end marker.
  ParLines& clear_body(std::string_view start) {
    std::size_t k = find(start);
    if (k >= lines_.size()) return *this;
    std::size_t e = find(":End", k + 1);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k + 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(e));
    return *this;
  }
  // Replaces value k (1 = the first after the keyword) of the first line beginning
  // with `prefix`, keeping the other values and the comment.
  ParLines& set(std::string_view prefix, int k, const std::string& value) {
    std::size_t n = find(prefix);
    if (n >= lines_.size()) return *this;
    std::string& line = lines_[n];
    std::size_t b = 0;
    for (int f = 0; f < k; ++f) {
      b = line.find(',', b);
      if (b == std::string::npos) {
        ADD_FAILURE() << "line " << line << " has no value " << k;
        return *this;
      }
      ++b;
    }
    const std::size_t e = line.find(',', b);
    line.replace(b, e == std::string::npos ? std::string::npos : e - b, " " + value);
    return *this;
  }
  ParLines& append(const std::vector<std::string>& lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    return *this;
  }
  const std::vector<std::string>& lines() const { return lines_; }
  std::string text() const { return crlf(lines_); }

 private:
  std::vector<std::string> lines_;
};

// One read_par of a parameter file, as a run would read it, and what it left.
struct ParRead {
  Store st;
  ParStore par;
  Lines console;
  Lines side_log;
  Lines optimiser_warnings;
  int status = kExitNormal;  // kExitStop after a stop, kExitIoFailure after a failed read
  std::string stop_text;     // the stop text or the diagnostic

  // Reads `text` as the parameter file, answering Enter waits from `input`.
  ParRead(const std::string& text, const std::string& input = {}, int nrvr = kExampleNrvr,
          int classcount = kExampleClasses, int na = 0) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    write_file(dir / "basin_par.csv", text);
    Console con(input);
    create_fln(st);
    st.files.fln_slot(kSlotParameterFile) = "basin_par.csv";
    st.channel.nrvr = nrvr;
    st.network.na = na;
    if (na > 0) create_channel_vectors(st);
    par.classcount = classcount;
    create_areamelta_class_arrays(par);
    try {
      read_par(con.io, st, par, kUnitParameters, kSlotParameterFile);
    } catch (const Stop& s) {
      status = s.status;
      stop_text = s.what();
    } catch (const IoFailure& e) {
      status = kExitIoFailure;
      stop_text = e.what();
    }
    con.io.close_all();
    console = con.lines();
    if (fs::exists(dir / "wpp_side_log.txt")) side_log = read_records(dir / "wpp_side_log.txt");
    if (!side_log.empty() && side_log.back().empty()) side_log.pop_back();
    if (fs::exists(dir / "wpp_optimiser_warnings.txt"))
      optimiser_warnings = read_records(dir / "wpp_optimiser_warnings.txt");
    if (!optimiser_warnings.empty() && optimiser_warnings.back().empty())
      optimiser_warnings.pop_back();
  }
  explicit ParRead(const ParLines& lines, const std::string& input = {})
      : ParRead(lines.text(), input) {}

  bool console_has(std::string_view text) const { return has(console, text); }
  bool side_log_has(std::string_view text) const { return has(side_log, text); }

 private:
  static bool has(const Lines& lines, std::string_view text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace wpp::test
