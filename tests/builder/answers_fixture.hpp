#pragma once
// A run of the answers step in a temporary working folder, with a scripted console,
// and a snapshot of every answer it leaves in the run, for comparisons.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "builder/run.hpp"
#include "common/store.hpp"
#include "support/test_support.hpp"

namespace wpp::test {

// The store as start-up leaves it, in `dir` as the working folder.
struct Session {
  Session(const fs::path& dir, const std::string& input) : cwd(dir), con(input), run(con.io) {
    create_fln(run.st);
    create_lastgrid(run.st);
  }
  ScopedCwd cwd;
  Console con;
  Run run;
};

// The fourteen records as the program writes them, for a 2-outlet, 1-inlet basin.
inline std::vector<std::string> standard_records() {
  return {
      "version_#                     4",
      "map_file_name                 basin.map                               ",
      "par_file_name                 na                                      ",
      "initial                       NK                                      ",
      "no_outlets_&_locations        2    1482    1043",
      "no_inlets_&_locations         1      43",
      "wetland_split_%                 50.0000000",
      "split_type_1~2                2",
      "min_allowed_slope                0.0001000",
      "adjust_frac_y|n               n",
      "nca_choice_1|2                0",
      "%_to_use(choice_1)               0.0000000",
      "nca_classes(1-3)(choice_2)    0",
      "create_max|mean.r2c_y~n       n",
  };
}

// The same records as the replay echoes them on the console: record 8 under its
// other key.
inline std::vector<std::string> standard_echo() {
  std::vector<std::string> r = standard_records();
  r[7] = "split_type_1|2                2";
  return r;
}

// The console lines of a replay of standard_records() with the given tail lines,
// from "Found wpp_responses.txt" to the last pause.
inline std::vector<std::string> replay_console(const std::vector<std::string>& tail) {
  std::vector<std::string> r = {" Found wpp_responses.txt"};
  r.insert(r.end(), tail.begin(), tail.end());
  r.push_back(" Paused - hit enter to continue");
  r.push_back("");
  for (const std::string& rec : standard_echo()) r.push_back(rec);
  for (const char* l : {"", " If these values are ok", " please hit enter to continue",
                        " If not, hit ctrl_C & edit or delete wpp_responses.txt",
                        " and relaunch this program.", "", " Waiting ............."})
    r.push_back(l);
  return r;
}

struct AnswerSnapshot {
  std::string mapfile, parfile, initials;
  std::vector<int> outlets, inlets;
  float split = 0;
  char split_type = ' ';
  float min_allowed_slope = 0;
  char adjust_frac = ' ';
  int nca_choice = 0;
  float nca_percent = 0;
  int nsplit = 0;
  char answer_dem = ' ';
  float nca_fraction = 0;
  bool nca_subtract = false;
  int tailcount = 0;
  std::vector<int> basin_elements;  // k = 2..tailcount

  bool operator==(const AnswerSnapshot&) const = default;
};

inline AnswerSnapshot snapshot(Run& run) {
  AnswerSnapshot s;
  Store& st = run.st;
  s.mapfile = std::string(run.ans.mapfile.trimmed());
  s.parfile = std::string(st.files.fln_slot(2).trimmed());
  s.initials = std::string(run.hdr.WrittenBy.trimmed());
  for (int k = 1; k <= st.outlets.no_outlets; ++k) s.outlets.push_back(st.outlets.lastgrid(k));
  for (int k = 1; k <= st.outlets.no_inlets; ++k) s.inlets.push_back(st.outlets.inletgrid(k));
  s.split = run.ans.split;
  s.split_type = run.ans.split_type.given();
  s.min_allowed_slope = run.ans.min_allowed_slope;
  s.adjust_frac = run.ans.adjust_frac.given();
  s.nca_choice = run.ans.nca_choice;
  s.nca_percent = run.ans.nca_percent;
  s.nsplit = run.ans.nsplit;
  s.answer_dem = run.ans.answer_dem.given();
  s.nca_fraction = st.grids.nca_fraction;
  s.nca_subtract = st.grids.nca_subtract;
  s.tailcount = st.outlets.tailcount;
  for (int k = 2; k <= st.outlets.tailcount; ++k)
    s.basin_elements.push_back(st.outlets.basin_element(k));
  return s;
}

inline std::ostream& operator<<(std::ostream& o, const AnswerSnapshot& s) {
  o << "{map '" << s.mapfile << "', par '" << s.parfile << "', initials '" << s.initials
    << "', outlets";
  for (int v : s.outlets) o << ' ' << v;
  o << ", inlets";
  for (int v : s.inlets) o << ' ' << v;
  o << ", split " << s.split << " type '" << s.split_type << "', slope " << s.min_allowed_slope
    << ", adjust '" << s.adjust_frac << "', choice " << s.nca_choice << ", percent "
    << s.nca_percent << ", nsplit " << s.nsplit << ", dem '" << s.answer_dem << "', nca_fraction "
    << s.nca_fraction << ", nca_subtract " << s.nca_subtract << ", tailcount " << s.tailcount
    << ", entries";
  for (int e : s.basin_elements) o << ' ' << e;
  return o << '}';
}

// The answers of standard_records().
inline AnswerSnapshot standard_answers() {
  AnswerSnapshot s;
  s.mapfile = "basin.map";
  s.parfile = "na";
  s.initials = "NK";
  s.outlets = {1482, 1043};
  s.inlets = {43};
  s.split = 50.0f;
  s.split_type = '2';
  s.min_allowed_slope = 0.0001f;
  s.adjust_frac = 'n';
  s.answer_dem = 'n';
  return s;
}

}  // namespace wpp::test
