/*
 * Divides the last class plane into a part that stays impervious and a part that is added to class
 * 1. impervious_share picks the source of the fraction: the table file if it exists, otherwise the
 * header percentage if it is above 0; failing both, the planes stay as they are. Table lines are
 * collected as fractions, then spread into arrays indexed by sub-basin number, which the cell loop
 * looks up with the river-class value of the cell. The planes are updated in place, so a second
 * pass would apply the fraction twice.
 */
#include "builder/impervious.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <utility>

#include "builder/class_planes.hpp"
#include "common/convert.hpp"
#include "common/list_io.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"

namespace wpp {
namespace {

// Placed in the variables before a line is parsed: a value still equal to its sentinel afterwards
// was not filled in, whatever the status says.
constexpr std::int32_t kUnset = std::numeric_limits<std::int32_t>::min();
constexpr float kUnsetReal = std::numeric_limits<float>::lowest();

std::string shortest(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct Share {
  std::int32_t subbasin;
  float imp;
};

// The lines of SubBasinImpPc.txt after its heading: sub-basin number and impervious
// percentage. Only lines read cleanly are used, each under its own sub-basin number.
std::vector<Share> read_shares(Io& io) {
  io.open(kUnitImperviousTable, kSubBasinImpFile, OpenStatus::old_file);
  std::string rec;
  io.read_record(kUnitImperviousTable, rec, nullptr, "the heading line of SubBasinImpPc.txt");
  std::vector<Share> shares;
  for (int line = 1, position = 0;;) {
    int ios = 0;
    io.read_record(kUnitImperviousTable, rec, &ios);
    if (ios == kEndOfFile) break;
    ++line;
    if (ios != 0) {
      // line has already moved on to the failed record, hence the minus 1. Entries collected so
      // far are kept and used.
      io.print(kConsole, {"Warning: SubBasinImpPc.txt cannot be read beyond line", line - 1});
      break;
    }
    if (rec.find_first_not_of(" \t") == std::string::npos) continue;
    ++position;
    std::int32_t b = kUnset;
    float pct = kUnsetReal;
    const int status = read_list_text(rec, {b, pct});
    // position has been advanced already, so a skipped line does not shift the number expected of
    // the lines after it.
    if (status != 0 || b == kUnset || pct == kUnsetReal) {
      io.print(kConsole,
               {"Warning: line", line, "of SubBasinImpPc.txt cannot be read and is not used"});
      continue;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(pct >= 0.0f && pct <= 100.0f)) {
      const std::string at = "SubBasinImpPc.txt line " + std::to_string(line) + ": ";
      io.print(kConsole, {at + "impervious percentage " + shortest(pct) + " is outside 0..100"});
      io.print(kConsole, {});
      stop("Program aborted: " + at + "impervious percentage " + shortest(pct) +
           " is outside 0..100");
    }
    if (b != position)
      io.print(kConsole, {"Warning: line", line, "of SubBasinImpPc.txt is entry", position,
                          "but gives sub-basin", b, "- used for sub-basin", b});
    const float imp = 0.01f * pct;
    io.print(kConsole, {b, imp, 1.0f - imp});
    shares.push_back({b, imp});
  }
  io.close(kUnitImperviousTable);
  return shares;
}

// The table of every sub-basin number that occurs in the map and has a line.
SubBasinShares share_table(const std::vector<Share>& lines, const Grid<std::int32_t>& rivclass) {
  std::int32_t largest = 0;
  const std::int32_t* v = rivclass.data();
  for (std::size_t k = 0, n = rivclass.size(); k < n; ++k) largest = std::max(largest, v[k]);
  std::int32_t highest = 0;
  // Numbers beyond the map's largest are left out of the size: with a map up to 5 and lines for 1,
  // 2 and 900, highest is 2 and the table has 3 entries.
  for (const Share& s : lines)
    if (s.subbasin <= largest) highest = std::max(highest, s.subbasin);
  SubBasinShares t;
  // An empty table answers 0 for any sub-basin.
  if (highest < 1) return t;
  const std::size_t n = static_cast<std::size_t>(highest) + 1;
  // Two floats of 4 bytes per entry, tested before the vectors are allocated.
  if (!memory_allows(8 * static_cast<std::uint64_t>(n)))
    stop("**Allocation failed for subbasin_imp**");
  t.imp.assign(n, 0.0f);
  t.perv.assign(n, 0.0f);
  // With two lines for one sub-basin the later one wins.
  for (const Share& s : lines) {
    if (s.subbasin < 1 || s.subbasin > highest) continue;  // no cell has that number
    t.imp[static_cast<std::size_t>(s.subbasin)] = s.imp;
    t.perv[static_cast<std::size_t>(s.subbasin)] = 1.0f - s.imp;
  }
  return t;
}

}  // namespace

void impervious_by_subbasin(std::span<float> class1, std::span<float> impervious,
                            std::span<const std::int32_t> subbasin, const SubBasinShares& shares) {
  for (std::size_t n = 0; n < class1.size(); ++n) {
    const std::int32_t b = subbasin[n];
    if (b < 1) continue;
    // Class 1 must come first, because the next line overwrites the impervious value it needs.
    // With imp 0.25, impervious 0.4 and class 1 at 0.1, class 1 becomes 0.4 and impervious 0.1.
    class1[n] = class1[n] + shares.perv_of(b) * impervious[n];
    impervious[n] = shares.imp_of(b) * impervious[n];
  }
}

void impervious_uniform(std::span<float> class1, std::span<float> impervious, float aimpr) {
  const float perv = 1.0f - aimpr;
  for (std::size_t n = 0; n < class1.size(); ++n) {
    class1[n] = class1[n] + perv * impervious[n];
    impervious[n] = aimpr * impervious[n];
  }
}

void impervious_share(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  // ntype leaves out the impervious class, which is the plane after it.
  const int last = st.classes.ntype + 1;
  if (Io::exists(kSubBasinImpFile)) {
    const std::vector<Share> lines = read_shares(io);
    io.print(kConsole,
             {"Found ", static_cast<std::int32_t>(lines.size()), " impervious area entries"});
    io.pause("99999");
    const SubBasinShares t = share_table(lines, st.grids.rivclass);
    impervious_by_subbasin(
        plane(st.classes.classpct, 1), plane(st.classes.classpct, last),
        std::span<const std::int32_t>(st.grids.rivclass.data(), st.grids.rivclass.size()), t);
  } else if (st.map.aimpr > 0.0f) {
    if (st.map.aimpr > 100.0f) {
      io.print(kConsole,
               {"The impervious area of the map header (:imperviousArea) is", st.map.aimpr});
      io.print(kConsole, {"It is a percentage and must not pass 100"});
      io.print(kConsole, {});
      stop("Program aborted: the map header's :imperviousArea " + shortest(st.map.aimpr) +
           " is above 100 %");
    }
    // Kept in the store as a fraction from here on: a header value of 30 becomes 0.3.
    st.map.aimpr = 0.01f * st.map.aimpr;
    impervious_uniform(plane(st.classes.classpct, 1), plane(st.classes.classpct, last),
                       st.map.aimpr);
    io.print(kConsole, {"Note:    impervious area > 0 in the header"});
    io.print(kConsole,
             {to_integer(100.0f * (1.0f - st.map.aimpr)), "% of the impervious class (urban)"});
    io.print(kConsole, {"has been subtracted from class", last});
    io.say(kConsole, {"and added to class 1", "Class 1 should be a land cover compatible with",
                      "the pervious areas in urban areas (eg. grass)", ""});
  }
}

}  // namespace wpp
