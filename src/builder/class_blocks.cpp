#include "builder/class_blocks.hpp"

#include <cassert>
#include <cstdint>
#include <new>

#include "builder/map_blocks.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

constexpr const char* kAllocationStop = "**Allocation failed  in wpp @1197**";

std::int64_t clamp_count(std::int64_t n) { return n < 1 ? 0 : n; }

// Stops at the end of the map file; any other failure is reported and the run goes on
// with the name left blank. Returns the 80 characters read, whether or not the read
// succeeded.
std::string read_class_name(Run& run, int c) {
  Io& io = run.io;
  Store& st = run.st;
  Text name(80);
  int ios = 0;
  io.read(kUnitMap, {name}, &ios);
  std::string line(name.view());
  if (ios == 0) {
    st.classes.classname[static_cast<std::size_t>(c)] = name.view();
  } else {
    io.print(kConsole, {"ios=", ios});
    if (ios == kEndOfFile) {
      io.print(kConsole, {"premature end of file found in map file"});
      io.print(kConsole, {"looking for class no. ii"});
      io.print(kConsole, {"no classes found =", c - 1});
      io.print(kConsole, {"classcount in the map file header =", st.classes.ntype + 1});
      stop("Program aborted in wpp @ 1293");
    }
    io.print(kConsole, {"unknown error - program continues"});
  }
  return line;
}

// A cell of the basin holds 0 to 100 % of each class: a GIS no-data value (-9999,
// 65535) would survive the scaling to a sum of 1 as a negative fraction, or take the
// cell. Cells outside the basin are cleared from every output.
void check_percentages(Run& run, const MapBlockReader& reader, int i,
                       std::span<const std::int32_t> whole) {
  const std::size_t k = first_outside(whole, run.st.grids.elv.row(i), 0, 100);
  if (k == whole.size()) return;
  const std::int32_t v = whole[k];
  stop_on_map_value(run.io, reader.block(), i, k,
                    "the percentage " + std::to_string(v) +
                        (v < 0 ? " is below 0" : " is more than 100") + "; 0 to 100 fits");
}

// `class_rows` holds the rows of the class read before: a value that a row leaves
// unread (a null value, a slash) keeps the previous class's value at that cell.
void read_percentages(Run& run, MapBlockReader& reader, int c, std::string_view name_line,
                      Grid<std::int32_t>& class_rows) {
  Io& io = run.io;
  Store& st = run.st;
  const std::string_view name = st.classes.classname[static_cast<std::size_t>(c)].trimmed();
  reader.start_block("class % block of class " + std::to_string(c) +
                     (name.empty() ? std::string() : " (" + std::string(name) + ")"));
  for (int i = class_rows.rows(); i >= 1; --i) {
    std::span<std::int32_t> whole = class_rows.row(i);
    if (int status = reader.read_row(i, whole); status != 0) {
      io.print(kConsole, {" Problems reading the class % on line", i});
      io.print(kConsole, {" in class= ", name_line});
      reader.stop_on_row(i, status);
    }
    check_percentages(run, reader, i, whole);
    std::span<float> pct = st.classes.classpct.row(i, c);
    for (std::size_t k = 0; k < whole.size(); ++k) pct[k] = static_cast<float>(whole[k]);
  }
  reader.long_rows_warning();
}

}  // namespace

void create_class_arrays(Run& run) {
  Store& st = run.st;
  const std::int64_t ny = clamp_count(st.geometry.ycount), nx = clamp_count(st.geometry.xcount);
  const std::int64_t classes = clamp_count(std::int64_t{st.classes.ntype} + 1);
  const std::int64_t cells = detail::extent_count(ny, nx, 1, 4);
  const std::int64_t planes = detail::extent_count(ny, nx, 2 * classes + 1, 4);
  // two sets of class planes, and the names
  bool ok = cells >= 0 && planes >= 0 &&
            memory_allows(4 * static_cast<std::uint64_t>(planes) +
                          24 * static_cast<std::uint64_t>(classes + 2));
  ok = ok && st.classes.classfrac.create(ny, nx, classes + 1) &&
       st.classes.classpct.create(ny, nx, classes);
  if (ok) {
    try {
      st.classes.classname.assign(static_cast<std::size_t>(classes + 2),
                                  Text(20));  // index 0 unused
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) stop(kAllocationStop);
}

std::string read_class_blocks(Run& run) {
  static const LegacyRowFormat legacy{format_of("(999(I4))"), format_of("(999(I4))")};
  Io& io = run.io;
  Store& st = run.st;
  assert(st.classes.ntype >= 2);
  io.print(kConsole, {"Reading the class names as listed in the attribute list"});
  io.print(kConsole, {"of the map file:"});
  MapBlockReader reader(io, st, legacy, "class % block");
  // the whole numbers as read, before they become percentages of classpct
  Grid<std::int32_t> class_rows;
  const std::int64_t ny = clamp_count(st.geometry.ycount), nx = clamp_count(st.geometry.xcount);
  if (!memory_allows(4 * static_cast<std::uint64_t>(ny * nx)) || !class_rows.create(ny, nx))
    stop(kAllocationStop);
  std::string name_line;
  for (int c = 1; c <= st.classes.ntype + 1; ++c) {
    name_line = read_class_name(run, c);
    const Text& name = st.classes.classname[static_cast<std::size_t>(c)];
    if (!keyword_layout(st.map)) io.print(kUnitLegacyMapCopy, {name});
    io.print(kConsole, {"map file class name: ", c, name});
    read_percentages(run, reader, c, name_line, class_rows);
    io.print(kUnitInfo, {name, " class # read:  ", c});
    const Grid3<float>& classpct = st.classes.classpct;
    echo_real_grid(
        io, st.geometry,
        [&classpct, c](int i) { return std::span<const float>(classpct.row(i, c)); }, {},
        st.geometry.xcount + 1);
  }
  io.print(kConsole, {"Finished reading the class list in the map file"});
  for (int k = 0; k < 3; ++k) io.print(kUnitInfo, {"map file read in"});
  return name_line;
}

}  // namespace wpp
