#include "builder/bankfull.hpp"

#include "builder/map_blocks.hpp"
#include "common/units.hpp"

namespace wpp {

void default_bankfull(const Grid<float>& da, Grid<float>& bankfull) {
  const float* a = da.data();
  float* b = bankfull.data();
  for (std::size_t k = 0, n = bankfull.size(); k < n; ++k) b[k] = 0.1f + 0.16666667f * a[k];
}

namespace {

// A legacy map's converted copy gets the block too, so that a run on the copy finds
// the map's own bankfull areas instead of the default. Free-form rows keep the
// values' digits (a row may go on over several lines, as the reader allows).
void copy_to_converted_map(Io& io, const Store& st, std::string_view separator) {
  if (keyword_layout(st.map)) return;
  static const Format& a80 = format_of("(A80)");
  io.write(kUnitLegacyMapCopy, a80, {Text(80, separator)});
  for (int i = st.geometry.ycount; i >= 1; --i)
    io.print(kUnitLegacyMapCopy, {std::span<const float>(st.grids.bankfull.row(i))});
}

}  // namespace

void read_bankfull(Run& run, std::string_view last_class_line) {
  static const Format& a80 = format_of("(A80)");
  Io& io = run.io;
  Store& st = run.st;
  io.print(kUnitInfo, {"passed line 1411"});
  Text line(80);
  int ios = 0;
  io.read_fmt(kUnitMap, a80, {line}, &ios);
  // without a line to read the last class name's line stands in, as it always has
  const std::string separator(ios == 0 ? line.view() : last_class_line);
  io.write(kConsole, a80, {Text(80, separator)});
  int failed = 0, first_failed = 0;
  LongRows long_rows;  // free-form in both layouts
  for (int i = st.geometry.ycount; i >= 1; --i) {
    ios = read_free_form_row(io, i, st.grids.bankfull.row(i), long_rows);
    // a row that cannot be read leaves the default or zeros, but an infinity or
    // not-a-number would go on into the watershed file
    if (ios == kErrorNotFinite) stop_on_map_row(io, "bankfull block", i, ios, false);
    if (ios != 0 && failed++ == 0) first_failed = i;
  }
  long_rows.warn(io, st.geometry, "bankfull block");
  io.print(kUnitInfo, {"passed line 1424"});
  if (ios != 0) {
    io.print(kConsole, {"ios=", ios});
    io.say(kConsole, {"", " No bankfull values found", " Default assumed"});
    default_bankfull(st.network.da, st.grids.bankfull);
  } else {
    io.say(kConsole, {"", "Bankfull values found & will be used",
                      "Most people do not produce these values", "Did you?   Just checking.", ""});
    io.pause("Hit enter to continue");
    copy_to_converted_map(io, st, separator);
    if (failed > 0) {
      io.print(kConsole, {"Warning:", failed, "row(s) of the bankfull block could not be read,"});
      io.print(kConsole,
               {"the first of them row", first_failed, "(rows are numbered from the south)"});
      io.print(kConsole, {"Such a row keeps the values read before the fault, 0 for the rest"});
    }
  }
  io.print(kUnitInfo, {"passed line 1447"});
}

}  // namespace wpp
