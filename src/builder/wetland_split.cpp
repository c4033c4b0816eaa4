/*
 * Turns the class percentages read into classpct into the final planes of classfrac, and on
 * request divides the wetland into an uncoupled and a coupled class. wetland_split copies the
 * other planes, moves water and impervious up by one, and lets split_cells fill the two wetland
 * planes cell by cell with the rule in split_wetland. With the split on, ntype grows by one, so
 * code that runs afterwards sees the extra class. classpct is released at the end and must not be
 * read after this step.
 */
#include "builder/wetland_split.hpp"

#include <algorithm>
#include <string>

#include "builder/class_planes.hpp"
#include "common/convert.hpp"

namespace wpp {
namespace {

// Reports the answer but does not change it: the option that takes effect is the one
// split_type.option() returns.
void announce(Io& io, const SplitTypeAnswer& split_type) {
  io.say(kConsole, {"", "NEW  June 22/11",
                    "Wetland split options:", "Option 1: Old way - split % of wetland - 1% minimum",
                    "Option 2: New way - split % =  max % wetland coupled",
                    "                  - wetland >  split % not coupled",
                    "                  - wetland <= split % all coupled", ""});
  io.print(kConsole, {"You have entered ", split_type.text()});
  if (!split_type.valid()) {
    io.say(kConsole, {"invaled answer", "default =2 assumed", ""});
    io.pause("Hit enter to continue with this entry");
  }
}

// Splits the wetland of every cell, row by row from the south, west to east.
void split_cells(Run& run, int n, float s, SplitOption option) {
  Io& io = run.io;
  Store& st = run.st;
  for (int i = 1; i <= st.geometry.ycount; ++i) {
    // n is the raised class count. The old wetland plane n - 2 is the source; its uncoupled part
    // keeps that number, the coupled part takes n - 1, and water now stands at n.
    std::span<const float> wetland = st.classes.classpct.row(i, n - 2);
    std::span<float> uncoupled = st.classes.classfrac.row(i, n - 2);
    std::span<float> coupled = st.classes.classfrac.row(i, n - 1);
    std::span<float> water = st.classes.classfrac.row(i, n);
    for (int j = 1; j <= st.geometry.xcount; ++j) {
      const std::size_t k = static_cast<std::size_t>(j - 1);
      const float w = wetland[k];
      const WetlandParts p =
          split_wetland(option, s, w, st.grids.frac_2d(i, j), st.grids.cellarea(i, j));
      uncoupled[k] = p.uncoupled;
      coupled[k] = p.coupled;
      if (p.listed) io.print(kConsole, {i, j, w, p.ratio, p.c, p.ratio, p.c, p.ratio, p.c});
      // Logged before the lake rule below, so the listing shows the split itself and not what
      // moves to water.
      io.print(kUnitInfo, {st.network.rank(i, j), i, j, s, uncoupled[k], coupled[k]});
      if (st.grids.ireach(i, j) >= 1) {  // a lake or reservoir: its coupled wetland is open water
        // Adds to what the plane holds, so water must have been copied into classfrac before this
        // function runs.
        water[k] = water[k] + coupled[k];
        coupled[k] = 0.0f;
      }
    }
  }
}

}  // namespace

WetlandParts split_wetland(SplitOption option, float s, float w, float frac_2d, float cellarea) {
  WetlandParts p;
  if (option == SplitOption::share_of_wetland) {
    // The share of the cell inside the basin scales the test value c but not the result. With s =
    // 0.2, w = 30 and half a cell, c is 3 and the parts are 24 and 6. With w = 0.5, c is 0.05,
    // below 0.1, and the wetland stays uncoupled.
    p.ratio = frac_2d / cellarea;
    p.c = s * w * frac_2d / cellarea;
    if (p.c < 0.1f) {
      p.uncoupled = w;
      p.coupled = 0.0f;
      p.listed = w > 0.0f;
    } else {
      p.uncoupled = (1.0f - s) * w;
      p.coupled = s * w;
    }
  } else {
    // Here s is a ceiling in percent of the cell. With s = 0.2, a wetland of 30 gives 20 coupled
    // and 10 uncoupled, while one of 15 is coupled entirely.
    p.coupled = std::min(100.0f * s, w);
    p.uncoupled = std::max(w - p.coupled, 0.0f);
  }
  return p;
}

void wetland_split(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  // Keeps the old count, since ntype changes below. Wetland is plane t - 1, water t and impervious
  // t + 1.
  const int t = st.classes.ntype;
  for (int k = 1; k <= t - 2; ++k) copy_plane(st.classes.classpct, k, st.classes.classfrac, k);
  const float s = run.ans.split;
  if (s > 0.0f) {
    announce(io, run.ans.split_type);
    const int n = t + 1;
    st.classes.ntype = n;
    auto name = [&st](int k) -> Text& { return st.classes.classname[static_cast<std::size_t>(k)]; };
    // Moves from the top down so that no name is overwritten before it is copied. With t = 5,
    // names 4, 5, 6 become 4, 4, 5, 6 in places 4 to 7; both wetland classes carry the same name.
    name(t + 2) = name(t + 1).view();
    name(t + 1) = name(t).view();
    name(t) = name(t - 1).view();
    io.print(kUnitInfo, {"Wetland stuff:"});
    io.print(kConsole, {"        row      column     class%     frac    criteria"});
    copy_plane(st.classes.classpct, n - 1, st.classes.classfrac, n);  // water
    copy_plane(st.classes.classpct, n, st.classes.classfrac, n + 1);  // impervious
    split_cells(run, n, s, run.ans.split_type.option());
    io.say(kConsole, {"", "If values appear above, coupled wetlands removed", ""});
    io.print(kConsole, {"The value entered for \"split\" =", to_integer(100.0f * s)});
    io.say(kConsole, {"Another land cover class was be added to the", "new_shd.r2c file",
                      "Please ensure that the par & sdc files are modified",
                      "to accomodate the extra wetland class", ""});
    io.pause("33333");
  } else {
    // No split: the last three planes keep their numbers. The lower bound 1 matters for t below 2,
    // where t - 1 is not a plane.
    for (int k = std::max(1, t - 1); k <= t + 1; ++k)
      copy_plane(st.classes.classpct, k, st.classes.classfrac, k);
  }
  // classfrac holds every class from here on
  st.classes.classpct.release();
  static const Format& frame_rows = format_of("(999(\" \", F8.3))");
  io.print(kUnitInfo, {"Wetland split now incorporated"});
  // Reads ntype again, so five classes give six frames without the split and seven with it.
  for (int k = 1; k <= st.classes.ntype + 1; ++k) {
    io.print(kUnitInfo, {"frame", k});
    // A value takes 9 characters, one blank and F8.3, which gives the row length for the block
    // size.
    io.write_items(kUnitInfo, 1, st.geometry.ycount,
                   rows_per_block(9 * static_cast<std::size_t>(std::max(st.geometry.xcount, 0))),
                   [&](int i, RecordRoom& out) {
                     write_into(out, frame_rows, {st.classes.classfrac.row(i, k)});
                   });
    io.print(kConsole, {" frame= ", k, " written to wpp_info"});
  }
}

}  // namespace wpp
