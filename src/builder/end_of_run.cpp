/*
 * Closes a run: prints the last notices, rejects a network with outlets inside it, then writes the
 * reach locations and the river profiles. The number of outlets picks the path: two or more end
 * the run early without profiles, one gives profiles, and zero skips them but still reaches the
 * summary. Profiles depend on one shared array of river numbers, in which each river is marked
 * before it is written and before the next one is searched for. Problems met on the way end the
 * run through the stop helpers rather than being returned to the caller.
 */
#include "builder/end_of_run.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "builder/cell_geometry.hpp"
#include "builder/river_walks.hpp"
#include "builder/version.hpp"
#include "common/convert.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"

namespace wpp {

namespace {

// The split is a fraction by now, so it is multiplied by 100 for display: 0.25 shows as 25. The
// negated test also leaves early when the split is not a number.
void wetland_notice(Run& run) {
  if (!(run.ans.split > 0.0f)) return;
  Io& io = run.io;
  io.print(kConsole, {});
  io.print(kConsole, {"The value entered for \"split\" =", to_integer(run.ans.split * 100.0f)});
  io.say(kConsole, {"Another land cover class was be added to the", "new_shd.r2c file",
                    "Please ensure that the par & sdc files are modified",
                    "to accomodate the extra wetland class", ""});
}

// Lists every cell found before stopping, so the user can correct the map in one go instead of one
// cell per run.
void check_outlets_inside(Io& io, const Store& st) {
  const std::vector<std::int32_t> found = outlets_inside_network(st);
  if (found.empty()) return;
  for (std::int32_t n : found) {
    const std::int32_t r = st.network.row(n), c = st.network.col(n);
    io.say(kConsole, {"ERROR:", "A grid with frac = 0.0 and with a downstream grid"});
    io.print(kConsole, {"with frac > 0 is found in row ", r, " and col ", c});
    io.print(kConsole, {"in grid # ", n});
    io.print(kConsole, {"Next grid row", r, "col", c, "Nex", st.network.next(r, c)});
  }
  io.say(
      kConsole,
      {"", "ERROR: with fatal consequences!", "Please correct by either setting frac to a proper",
       "value if this(these) grid(s) is(are) in a watershed", "OR ",
       "set its(their) elevation to 0.0 if not in the watershed", "", "OR",
       "Receiving grids of 2 or more outlets are not ", "   at the same - lowest - elevation",
       "All receiving grids must be at the same elv.", ""});
  stop_after_outputs("Program aborted in WPP @ 3836");
}

struct CellCentre {
  float x, y;
};
// The column gives x and the row gives y; swapping them would transpose the points in the output.
CellCentre centre_of(const Store& st, int n) {
  return {centre_x(st.geometry, st.network.col(n)), centre_y(st.geometry, st.network.row(n))};
}

// Needs kUnitReachLocations to be open already, which end_of_run sees to. A record is x, y and the
// reach number.
void write_reach_locations(Io& io, const Store& st, std::span<const std::int32_t> old) {
  for (const ReachEnd& e : reach_ends(st, old)) {
    const CellCentre c = centre_of(st, e.element);
    io.print(kUnitReachLocations, {c.x, c.y, e.reach});
  }
}

// Asks for the open status so that a failure can be reported with the name of the file before the
// run stops; without it the stop text alone would not tell which river was concerned.
void open_profile_file(Io& io, int unit, const std::string& name) {
  int ios = 0;
  io.open(unit, name, OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios == 0) return;
  io.print(kConsole, {"Unable to open file ", name, " ios = ", ios});
  stop("Program aborted @ 992, can`t open chainage.dat file");
}

// Writes the elements of river k, in ascending order, to its profile and river files.
// river_no[n - 1] and chainage[n - 1] belong to element n.
void write_river(Io& io, const Store& st, int k, std::span<const std::int32_t> river_no,
                 std::span<const float> chainage) {
  // Both files are opened before any element is looked at, so a river without elements still gets
  // its two files, with no records in them.
  const std::string profile = profile_file_name(k);
  const std::string river = river_file_name(k);
  open_profile_file(io, kUnitProfile, profile);
  open_profile_file(io, kUnitRiver, river);
  for (int n = 1; n <= static_cast<int>(river_no.size()); ++n) {
    if (river_no[static_cast<std::size_t>(n - 1)] != k) continue;
    // Rivers 2 and up leave out elements whose cell has a rank below 1; the main river, k = 1,
    // keeps them.
    if (k >= 2 && st.network.rank(st.network.row(n), st.network.col(n)) < 1) continue;
    const CellCentre c = centre_of(st, n);
    const Args record = {c.x, c.y, k, chainage[static_cast<std::size_t>(n - 1)],
                         st.grids.elv(st.network.row(n), st.network.col(n))};
    io.print(kUnitProfile, record);
    io.print(kUnitRiver, record);
  }
  // The same two units serve all the rivers, so they have to be free again before the next call
  // opens them.
  io.close(kUnitProfile);
  io.close(kUnitRiver);
  io.print(kConsole, {"finished writing ", padded(profile, 50)});
  io.print(kConsole, {"finished writing ", padded(river, 50)});
}

// A path that passes more grids than the watershed has must have visited one of them twice, so
// following it further would go round without end.
[[noreturn]] void stop_on_loop(Io& io, int n) {
  io.print(kConsole, {"The flow path from grid #", n, " does not end: it passes"});
  io.print(kConsole, {"more grids than there are in the watershed"});
  stop_after_outputs("Program aborted in wpp: the flow path from grid # " + std::to_string(n) +
                     " loops");
}

// Takes an element number, but reports the rank stored at its cell, along with the row and column
// the user needs to find it in the map file.
[[noreturn]] void stop_on_dead_end(Io& io, const Store& st, int e) {
  const int r = st.network.row(e), c = st.network.col(e);
  io.say(kConsole, {"There seems to be a problem in"});
  io.print(kConsole, {"grid no", st.network.rank(r, c), " row", r, " column ", c});
  io.say(kConsole,
         {"Check for -ve slope or missing data", "in this grid - OK if a receiving grid.", "OR",
          "More than one grid drains into the very last grid",
          "Which means there is more than one outlet.",
          "This can be a problem. Edit the map file so only",
          "one grid drains into each receiving outlet grid.", "OR",
          "Did you leave blank columns & rows around the", "edges of the data? Maybe not", "",
          "River profile data not printed", "Please check new_format.shd for problems", "",
          "new_shd.r2c and new_format.shd have been written", ""});
  stop_after_outputs("Program ended in wpp @ 2953");
}

[[noreturn]] void stop_on_bad_receiver(Io& io, const Store& st, int e) {
  const int r = st.network.row(e), c = st.network.col(e);
  io.print(kConsole, {"grid #", e, " in row", r, " column", c});
  io.print(kConsole,
           {"drains into grid #", st.network.next(r, c), ", which is not in the watershed"});
  stop_after_outputs("Program aborted in wpp: grid # " + std::to_string(e) +
                     " drains outside the watershed");
}

// River 1 is marked from the element that compute_chainage returns; the others are branches found
// one at a time. A stop at river k leaves the files of rivers 1 to k - 1 written.
void write_river_profiles(Io& io, const Store& st, std::span<const std::int32_t> old) {
  const ElementLinks links = element_links(st.network, old);
  // the distance of each element from the outlet along the flow path, and the river
  // (1..10) it has been given, 0 for none
  std::vector<float> chainage(static_cast<std::size_t>(links.na), 0.0f);
  std::vector<std::int32_t> river_no(static_cast<std::size_t>(links.na), 0);

  const int far = compute_chainage(links, st.network.newnext.all(), old, st.geometry.al, chainage);
  // The loop test comes before the first write_river, so a looping main river leaves no profile
  // files from this run.
  if (mark_main_river(links, far, river_no).loops) stop_on_loop(io, far);
  write_river(io, st, 1, river_no, chainage);

  std::vector<std::int32_t> steps;
  for (int k = 2; k <= kProfiledRivers; ++k) {
    // The search is given river_no with the marks of all earlier rivers, so the order of the
    // passes decides which branch gets which number.
    const BranchSearch b = longest_branch(links, river_no, st.geometry.al, steps);
    // A zero in these three fields means that the problem was not met. They are tested before
    // b.start is used to mark the branch.
    if (b.dead_end != 0) stop_on_dead_end(io, st, b.dead_end);
    if (b.bad_receiver != 0) stop_on_bad_receiver(io, st, b.bad_receiver);
    if (b.loop_start != 0) stop_on_loop(io, b.loop_start);
    // Marking has to come first: write_river picks its elements by river_no equal to k.
    mark_branch(links, b.start, k, river_no);
    write_river(io, st, k, river_no, chainage);
  }
}

// The error count from the map file decides the advice: zero tells the user to put new_shd.r2c to
// use, anything else points to wpp_info.txt. The disclaimer and the banner follow in both cases.
void write_summary(Io& io, const Store& st) {
  io.print(kConsole, {});
  for (int k = 0; k < 3; ++k)
    io.print(kConsole, {"No. of errors found in the map file = ", st.network.nerr});
  io.print(kConsole, {});
  if (st.network.nerr != 0) {
    for (int k = 0; k < 3; ++k)
      io.print(kConsole, {" ********* please check the wpp_info.txt file **********"});
  } else {
    io.say(kConsole, {"new_shd.r2c has been written",
                      "Please rename new_shd.r2c or replace the wshd_shd.r2c "});
  }
  io.say(kConsole, {"", ""});
  write_disclaimer(io);
  write_long_banner(io);
  io.say(kConsole, {"", "Please see file wpp_info.txt for information re: this run"});
}

}  // namespace

void write_disclaimer(Io& io) {
  io.say(kConsole, {
                       "DISCLAIMER",
                       "The RILLMARK software and the material supplied with it are",
                       "provided by their author and institution without warranty",
                       "of any kind, express or implied, including but not limited",
                       "to any warranty of accuracy, completeness, reliability,",
                       "usability, performance or fitness for any particular",
                       "purpose. Neither the author nor the institution accepts",
                       "liability for any loss or damage that arises from the use",
                       "of the software, of its material or of its results.",
                       "",
                       "The software and its material are provided as is: the",
                       "entire risk as to their quality and performance is with you.",
                       "",
                   });
}

// Shown when the run ends early because of several outlets; the summary uses the long banner
// instead.
void write_short_banner(Io& io) {
  const std::string version = banner_line("*          Version " + std::string(kVersion) + " of ",
                                          kVersionDate, "                  *");
  io.say(kConsole, {
                       "*******************************************************",
                       "*                                                     *",
                       "*          RILLMARK hydrological model suite          *",
                       "*                                                     *",
                       "*      WPP - watershed basin preprocessor (C++)       *",
                       "*                                                     *",
                       version,
                       "*                                                     *",
                       "*******************************************************",
                   });
}

// write_banner_head prints the upper part, so it must run before the build line and the closing
// rows given here.
void write_long_banner(Io& io) {
  write_banner_head(io);
  const std::string build =
      banner_line("*                 build of ", kVersionDate, "                  *");
  io.say(kConsole, {
                       build,
                       "*                                                      *",
                       "*    new_shd.r2c, side grids, templates and profiles   *",
                       "*                                                      *",
                       "********************************************************",
                   });
}

// Here k is the river number, from 1 for the main river up to kProfiledRivers.
std::string profile_file_name(int k) { return numbered_name(kProfileFiles, k); }
std::string river_file_name(int k) { return numbered_name(kRiverFiles, k); }

// The wetland notice goes first so that the user sees it even when the outlet check stops the run.
void end_of_run(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  wetland_notice(run);
  check_outlets_inside(io, st);
  io.say(kConsole, {"If you have gotten this far, you probably will have",
                    "a good shd file - i.e. there will be a shd file", "",
                    "The rest of the program tends to work only if you have",
                    "a single watershed outlet", "", ""});

  // Opened before the number of outlets is looked at, so the file is opened with several outlets
  // too, though no reach is then written to it.
  io.open(kUnitReachLocations, "1D_reach_locations.xyz", OpenStatus::unknown, nullptr, 0,
          OpenAction::write);
  if (st.outlets.no_outlets >= 2) {
    io.say(kConsole,
           {"There is more than one outlet", "so river profiles are not computed", "", ""});
    write_disclaimer(io);
    io.print(kConsole, {});
    write_short_banner(io);
    io.print(kConsole, {});
    io.print(kConsole, {"Please see wpp_info.txt for information re: this run"});
    // Ends the run as a normal one: leaving out the profiles is expected with several outlets, not
    // an error.
    stop_normal("Normal ending @ 3807");
  }

  // A negative count is raised to 0 before the conversion, since -1 as an unsigned size would
  // become a huge length for first().
  const std::size_t na = static_cast<std::size_t>(std::max(st.network.na, 0));
  const std::vector<std::int32_t> old =
      old_numbers(st.network.newnum.all().first(na), st.network.na_new);
  write_reach_locations(io, st, old);
  // With a count of 0, the dialogue's answer for removing no downstream grids, the reach locations
  // are written but the profiles are not.
  if (st.outlets.no_outlets == 1) write_river_profiles(io, st, old);
  write_summary(io, st);
}

}  // namespace wpp
