/*
 * Merges the land-cover classes of the map into fewer or reordered ones, as a table file directs.
 * combine_classes reads and checks the whole table first, then combine adds the percentage planes
 * into new ones, renames the classes and swaps the new planes in; last of all the class count is
 * lowered to match. Without a table the planes, names and count stay as the map gave them. Faults
 * in the table's head or in a class number stop the run, while a data line that cannot be parsed
 * is reported and skipped.
 */
#include "builder/class_combine.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "builder/class_planes.hpp"
#include "common/list_io.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"

namespace wpp {
namespace {

// Placed in a variable before a list read, which leaves an item untouched when its value is null
// or a slash ends the record. Finding it afterwards means the file gave no number.
constexpr std::int32_t kUnset = std::numeric_limits<std::int32_t>::min();
constexpr char kNameUnset = '\x01';  // no free-form value begins with it

// What read_table hands to combine_classes. When present is true, entries is not empty, each
// new_class lies within the map's class count, and new_class_count is at least 3, because
// read_entries stops the run otherwise.
struct CombineTable {
  bool present = false;
  std::string file;
  int version = 0;
  Text label{50};                   // first field of line 1 (csv)
  Text heading{50};                 // first field of line 2 (csv)
  std::vector<ClassEntry> entries;  // the lines read cleanly, in file order
  int new_class_count = 0;
  int highest_line = 0;  // the line that gave new_class_count
};

// The two texts may differ in wording: the first goes to the console, the second into the stop
// message.
[[noreturn]] void table_stop(Io& io, const std::string& console, const std::string& text) {
  io.print(kConsole, {console});
  io.print(kConsole, {});
  stop("Program aborted: " + text);
}

// Line 1 (label and version) and line 2 (a heading) of class_combine.csv.
void read_csv_head(Io& io, CombineTable& t) {
  std::string rec;
  int ios = 0;
  io.read_record(kUnitClassCombine, rec, &ios);
  std::int32_t version = 0;
  // The record is parsed only if it was read, so the first failure of either kind is the status
  // reported below.
  if (ios == 0) ios = read_list_text(rec, {t.label, version});
  io.print(kConsole, {"class_combine_version ", version});
  if (ios != 0) {
    io.print(kConsole, {"Error on first line of the class_combine.csv file"});
    io.print(kConsole, {"values found", t.label, version});
    stop("Progran aborted in wpp @ 1410");
  }
  io.read_record(kUnitClassCombine, rec, &ios);
  if (ios != 0) {
    io.print(kConsole, {"Error on 2nd line of the class_combine.csv file"});
    io.print(kConsole, {"iostat = ", ios});
    io.print(kConsole, {"values found:  ", t.label});
    stop("Progran aborted in wpp @ 1416");
  }
  // The status is dropped on purpose of use: the heading is only shown on the console, so one that
  // cannot be parsed does no harm to the table.
  read_list_text(rec, {t.heading});
  t.version = version;
  // Tested after both head lines are read, so a missing second line is reported before a wrong
  // version.
  if (version != 2)
    table_stop(io,
               "class_combine.csv line 1 gives version " + std::to_string(version) +
                   ": only version 2 can be read",
               "class_combine.csv line 1: version " + std::to_string(version) +
                   " found, only version 2 can be read");
}

// A line read cleanly must name classes the map has.
void check_entry(Io& io, const CombineTable& t, const ClassEntry& e, int classes) {
  // No lower limit is set for old_class: 0 or less is accepted and means that the entry names a
  // new class without adding a plane to it. new_class needs both limits because it indexes the
  // names and the planes.
  const std::string at = t.file + " line " + std::to_string(e.line) + ": ";
  if (e.new_class < 1 || e.new_class > classes)
    table_stop(io,
               at + "new_class " + std::to_string(e.new_class) + " must lie in 1.." +
                   std::to_string(classes),
               at + "new_class " + std::to_string(e.new_class) + " is outside 1.." +
                   std::to_string(classes) + " (classCount of the map)");
  if (e.old_class > classes)
    table_stop(io,
               at + "old_class " + std::to_string(e.old_class) + " must not pass " +
                   std::to_string(classes),
               at + "old_class " + std::to_string(e.old_class) + " is above " +
                   std::to_string(classes) + " (classCount of the map)");
}

// The first pass: every data line is read, echoed, checked and, when read cleanly, kept.
void read_entries(Io& io, CombineTable& t, int classes) {
  const bool v2 = t.version == 2;
  io.print(kConsole, {});
  io.print(kConsole, {v2 ? "Version 2 of the class_combine file found"
                         : "Version 1 of the class_combine file found"});
  io.print(kUnitInfo, {"old_class  new_class (assigned)"});
  std::string rec;
  // Counts lines as they stand in the file. The csv's two head lines are already consumed, so its
  // first data line is 3; the txt has no head and starts at 1.
  for (int line = v2 ? 2 : 0;;) {
    int ios = 0;
    io.read_record(kUnitClassCombine, rec, &ios);
    if (ios == kEndOfFile) break;
    // Blank lines are counted too, so that the number in a message matches what an editor shows.
    ++line;
    ClassEntry e;
    e.line = line;
    int status = ios;
    const ClassLine r = ios == 0 ? read_class_line(rec, t.version, e, status) : ClassLine::failed;
    if (r == ClassLine::blank) continue;
    // A failed line is reported but does not stop the run; it never reaches entries.
    if (r == ClassLine::failed) {
      if (v2) {
        io.print(kConsole, {"Error in version 2 class_combine.csv file"});
        io.print(kConsole, {"Check there are no blanks in the names"});
      } else {
        io.print(kConsole, {"Error in version 1 class_combine.txt file"});
      }
      io.print(kConsole,
               {"Last looked at data line #", static_cast<std::int32_t>(t.entries.size() + 1)});
      io.print(kConsole, {"line", line, "of " + t.file + " is not used"});
      io.print(kConsole, {});
    }
    io.print(kUnitInfo, {e.old_class, e.new_class});
    if (v2) io.print(kConsole, {e.old_class, e.new_class});
    // Placed after the report so that a read error is shown before the loop ends; the entries kept
    // so far are still used.
    if (ios != 0) break;  // a file that cannot be read any further
    if (r != ClassLine::entry) continue;
    check_entry(io, t, e, classes);
    t.entries.push_back(e);
    // The strict comparison keeps the first line that reaches the highest number, which is the
    // line named if the count proves too small.
    if (e.new_class > t.new_class_count) {
      t.new_class_count = e.new_class;
      t.highest_line = line;
    }
  }
  io.close(kUnitClassCombine);
  const std::int32_t count = static_cast<std::int32_t>(t.entries.size());
  io.print(kConsole, {});
  io.print(kConsole, {v2 ? "In class_combine.csv:" : "In class_combine.txt:"});
  io.print(kConsole, {"classes found =", count, "new_class_count=", t.new_class_count});
  if (count == 0)
    table_stop(io, t.file + " has no usable data line", t.file + " has no usable data line");
  // The last three classes have fixed roles, so a smaller count would leave one of them without a
  // plane.
  if (t.new_class_count < 3) {
    const std::string at = t.file + " line " + std::to_string(t.highest_line) + ": ";
    table_stop(io,
               "At least 3 classes are needed after combining: the last three are wetland, water "
               "and impervious",
               at + "the highest new_class is " + std::to_string(t.new_class_count) +
                   ", at least 3 classes are needed after combining");
  }
}

CombineTable read_table(Io& io, int classes) {
  CombineTable t;
  // The csv wins when both files exist. With neither, the table goes back with present false and
  // no entries, and combine_classes then skips the merging.
  if (Io::exists(kClassCombineCsv)) {
    t.present = true;
    t.file = kClassCombineCsv;
    io.open(kUnitClassCombine, t.file, OpenStatus::old_file);
    read_csv_head(io, t);
  } else if (Io::exists(kClassCombineTxt)) {
    t.present = true;
    t.file = kClassCombineTxt;
    t.version = 1;
    io.open(kUnitClassCombine, t.file, OpenStatus::old_file);
  } else {
    return t;
  }
  read_entries(io, t, classes);
  io.print(kConsole, {});
  return t;
}

// Gives a warning only; after the pause the run goes on with the table as it is.
void warn_entry_count(Io& io, std::int32_t classes) {
  const std::string bangs(45, '!');
  for (int k = 0; k < 3; ++k) io.print(kConsole, {bangs});
  io.print(kConsole, {"# of entries in the class_combine.csv file "});
  io.print(kConsole, {"greater than the # of entries in the shd file"});
  io.print(kConsole, {"     =", classes});
  io.say(kConsole, {"# of entries in the shd file is determined by",
                    "the # of classes present in the land cover map",
                    "# of entries in the class_combine & shd file must",
                    "be the same. Please edit the class_combine file", ""});
  io.print(kConsole, {bangs});
  io.say(kConsole, {"LOOKS LIKE THERE MAY NOT BE A CLASS_COMBINE.CSV FILE", "",
                    "YOU MAY CONTINUE WITHOUT ONE IF THE CLASSES ARE",
                    "ARRANGED IN THE PROPER ORDER IN THE MAP FILE"});
  io.pause("Hit enter to continue               @ 1708");
}

// Writes planes 1..planes to the info file, each under its title and number. Rows run from the
// north down when north_first is true, otherwise from row 1 up.
void echo_planes(Io& io, const Grid3<float>& g, int planes, std::string_view title,
                 bool north_first) {
  static const Format& rows = format_of("(999F5.0)");
  for (int k = 1; k <= planes; ++k) {
    io.print(kUnitInfo, {title, k});
    const int rows_count = static_cast<int>(g.rows());
    // F5.0 gives each value 5 characters, so a row of 40 columns is 200 characters long; the
    // number of rows written per block is worked out from that length.
    const int per_block = rows_per_block(5 * static_cast<std::size_t>(g.cols()));
    const auto row = [&](int i, RecordRoom& out) { write_into(out, rows, {g.row(i, k)}); };
    if (north_first)
      io.write_items_down(kUnitInfo, rows_count, 1, per_block, row);
    else
      io.write_items(kUnitInfo, 1, rows_count, per_block, row);
  }
}

void combine(Run& run, const CombineTable& t) {
  Io& io = run.io;
  Store& st = run.st;
  const std::int32_t classes = st.classes.ntype + 1;
  // the work planes of the sums; the map's planes go with them when the step returns
  Grid3<float> newclass;
  // Four bytes for each float: for a short time both sets of planes are held in full.
  const std::uint64_t bytes = 4ull * st.classes.classpct.size();
  if (!memory_allows(bytes) ||
      !newclass.create(st.classes.classpct.rows(), st.classes.classpct.cols(),
                       st.classes.classpct.planes()))
    stop("**Allocation failed  in wpp @1158**");  // created zeroed

  io.print(kUnitInfo, {"   Classes read:"});
  echo_planes(io, st.classes.classpct, classes, "                            class no", false);
  io.print(kUnitInfo, {"There will be", classes, " classes in the shd file"});
  io.print(kConsole, {"There will be", classes, " classes in the shd file"});

  if (t.version == 2) {
    io.print(kConsole, {t.label});
    io.print(kConsole, {t.heading});
  }
  for (const ClassEntry& e : t.entries) {
    if (t.version == 2) io.print(kConsole, {e.old_class, e.new_class, e.name});
    // When several entries share a new class, the last one listed gives the name. A number below
    // the new count that no entry uses keeps the map's name for that index and gets a plane of
    // zeros.
    st.classes.classname[static_cast<std::size_t>(e.new_class)] = e.name.view();
  }
  // The sums start from whatever newclass holds, so this relies on the planes being zeroed at
  // creation.
  add_class_planes(st.classes.classpct, newclass, t.entries);

  // The combined planes take the place of the map's; planes above the new class
  // count are no longer used.
  std::swap(st.classes.classpct, newclass);

  io.print(kUnitInfo, {});
  io.print(kUnitInfo, {"New class count classes"});
  echo_planes(io, st.classes.classpct, t.new_class_count, "                         newclass no",
              true);
}

}  // namespace

// Sorts a record into blank, failed or entry. Version 2 has two text fields before the numbers,
// which are read only to get past them; version 1 begins with old_class. The numbers go into e
// even on failure, for the caller's echo, but the name is set only for a complete line.
ClassLine read_class_line(std::string_view record, int version, ClassEntry& e, int& status) {
  status = 0;
  if (record.find_first_not_of(" \t") == std::string_view::npos) return ClassLine::blank;
  Text first(50), second(50);
  Text name(20, std::string_view(&kNameUnset, 1));
  std::int32_t old_class = kUnset, new_class = kUnset;
  status = version == 2 ? read_list_text(record, {first, second, old_class, new_class, name})
                        : read_list_text(record, {old_class, new_class, name});
  // The marker must not leave this function: an absent number becomes 0, which the caller can
  // print.
  e.old_class = old_class == kUnset ? 0 : old_class;
  e.new_class = new_class == kUnset ? 0 : new_class;
  // A zero status is not enough, since a slash ends a list read without an error. The version 1
  // record "3 2 /" gives both numbers but leaves the name at its marker, so the line counts as
  // failed.
  const bool complete =
      status == 0 && old_class != kUnset && new_class != kUnset && name[0] != kNameUnset;
  if (!complete) return ClassLine::failed;
  e.name = name.view();
  return ClassLine::entry;
}

// Adds each old plane cell by cell to its new one. With entries 4 to 2 and 5 to 2, a cell holding
// 30 and 15 percent ends with 45 in new class 2. An old class that no entry names adds nothing.
// Both grids need the same rows and columns, because one index runs over both planes.
void add_class_planes(const Grid3<float>& classpct, Grid3<float>& newclass,
                      std::span<const ClassEntry> entries) {
  for (const ClassEntry& e : entries) {
    // There is no plane below 1, so such an entry gives its new class a name and no share.
    if (e.old_class < 1) continue;
    std::span<const float> from = plane(classpct, e.old_class);
    std::span<float> to = plane(newclass, e.new_class);
    for (std::size_t n = 0; n < to.size(); ++n) to[n] += from[n];
  }
}

void combine_classes(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  const std::int32_t classes = st.classes.ntype + 1;
  const CombineTable t = read_table(io, classes);
  const std::int32_t count = static_cast<std::int32_t>(t.entries.size());
  // Fewer entries than classes bring the warning as well as more, and so does a missing table,
  // whose count is 0.
  if (count != classes) warn_entry_count(io, classes);
  io.say(kConsole, {"please check this table carefully",
                    "Make sure the numbers march up with the table in the ",
                    "class_combine.csv file", "Warning: / are read as commas so change to _"});
  io.print(kConsole, {std::string(44, '*')});
  io.pause("waiting.....");
  if (t.present) {
    combine(run, t);
    // Must follow combine, which still needs the map's own count to echo the old planes. A table
    // whose highest new_class is 6 gives ntype 5, and later loops to ntype + 1 cover all six
    // planes.
    st.classes.ntype = t.new_class_count - 1;  // the impervious class is not counted
  }
  io.say(kConsole, {"", "End of map file reached and classes combined", ""});
}

}  // namespace wpp
