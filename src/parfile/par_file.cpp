/*
 * Loads the parameter file into memory, finds the section markers and gives the section parsers a
 * common loop that matches lines with keywords and reads their values. The calls build on each
 * other: opening, buffering, marker warnings and header comments come first, then each section
 * body is read and, for most sections, checked. ParReader carries the state between them: the
 * lines, the marker positions and one status. Since a later good line clears that status, problems
 * that must not be lost stop the run at the line itself.
 */
#include "parfile/par_file.hpp"

#include <algorithm>
#include <string>

#include "common/io.hpp"
#include "common/list_io.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

// Row m of the table below describes ParMarker m, and the blank row 0 lets marker numbers index it
// directly. Where columns exceeds the text's length, the extra columns must be blank; where they
// are equal, anything may follow the text.
struct MarkerText {
  std::string_view text;     // compared as a prefix
  std::size_t columns;       // columns compared (the text padded with blanks)
  std::string_view written;  // as the writer writes it
};

// ":GlobalParameters" is compared over 19 columns, so that a line that goes on with a
// comma right after it (":GlobalParameters,") is not taken for the marker.
constexpr std::array<MarkerText, kParMarkers + 1> kMarkers{{
    {"", 0, ""},
    {":GlobalParameters", 19, ":GlobalParameters"},
    {":EndGlobalParameters", 20, ":EndGlobalParameters"},
    {":RoutingParameters", 18, ":RoutingParameters"},
    {":EndRoutingParameters", 21, ":EndRoutingParameters"},
    {":HydrologicalParam", 18, ":HydrologicalParameters"},
    {":EndHydrologicalParam", 21, ":EndHydrologicalParameters"},
    {":SnowParameters", 15, ":SnowParameters"},
    {":EndSnowParameters", 18, ":EndSnowParameters"},
    {":InterceptionCapacity", 21, ":InterceptionCapacityTable"},
    {":EndInterceptionCapacity", 24, ":EndInterceptionCapacityTable"},
    {":MonthlyEvap", 12, ":MonthlyEvap"},
    {":EndMonthlyEvap", 15, ":EndMonthlyEvap"},
    {":OptimizationSwitches", 21, ":OptimizationSwitches"},
    {":EndOptimizationSwitches", 24, ":EndOptimizationSwitches"},
    {":APILimits", 10, ":APILimits"},
    {":EndAPILimits", 13, ":EndAPILimits"},
    {":HydrologicalParLimits", 22, ":HydrologicalParLimits"},
    {":EndHydrologicalParLimits", 25, ":EndHydrologicalParLimits"},
    {":GlobalSnowParLimits", 20, ":GlobalSnowParLimits"},
    {":EndGlobalSnowParLimits", 23, ":EndGlobalSnowParLimits"},
    {":SnowParLimits", 14, ":SnowParLimits"},
    {":EndSnowParLimits", 17, ":EndSnowParLimits"},
    {":RoutingParLimits", 17, ":RoutingParLimits"},
    {":EndRoutingParLimits", 20, ":EndRoutingParLimits"},
    {":GlobalParLimits", 16, ":GlobalParLimits"},
    {":EndGlobalParLimits", 19, ":EndGlobalParLimits"},
}};

// The line's first `columns` characters equal the text padded with blanks.
bool matches_marker(std::string_view line, const MarkerText& m) {
  // Columns past the end of a short line count as blanks, so a bare ":GlobalParameters" of 17
  // characters still matches over 19 columns. Anything beyond the compared columns is ignored.
  for (std::size_t k = 0; k < m.columns; ++k) {
    char lc = k < line.size() ? line[k] : ' ';
    char mc = k < m.text.size() ? m.text[k] : ' ';
    if (lc != mc) return false;
  }
  return true;
}

std::string name_of_file(const ParReader& r) {
  return std::string(r.st.files.fln_slot(r.slot).trimmed());
}

// A warning on the console and on the side log.
void warn_both(Io& io, const std::string& text) {
  io.print(kConsole, {text});
  io.print(kUnitSideLog, {text});
}

std::string line_no(int n) { return "line " + std::to_string(n); }

// Whatever the status rules say about a line that cannot be read, a value that no
// REAL or INTEGER can hold is never dropped: an infinity or not-a-number, which the
// checks would pass, so that the cells, the channel-parameter grid and a written
// parameter file would carry it; and a number beyond the range of its variable's type
// ("1e39"), which would leave the variable as it was (0 for every river class) while
// the next keyword line clears the section's status. `cause` says which.
[[noreturn]] void stop_on_value(ParReader& r, int n, const ParKey& key, const std::string& cause) {
  // a keyword ends in a comma where that tells it from a longer one (":fm," and ":fmn")
  std::string_view keyword = key.text;
  if (keyword.ends_with(',')) keyword.remove_suffix(1);
  const std::string where = "the parameter file " + name_of_file(r) + ", " + line_no(n) + " (" +
                            std::string(keyword) + "): " + cause;
  r.io.print(kConsole, {where});
  r.io.print(kConsole, {});
  r.io.print(kUnitSideLog, {"Error: " + where});
  stop("Program aborted: " + where);
}

// The wording follows the kind of the key's target. The refused text may be empty, in which case
// the message speaks only of "a value".
std::string beyond_range_cause(const ParKey& key, const std::string& refused) {
  const char* type = key.target.kind() == ValueKind::i4   ? "an INTEGER"
                     : key.target.kind() == ValueKind::i2 ? "a 2-byte INTEGER"
                                                          : "a REAL";
  return (refused.empty() ? std::string("a value") : "the value " + refused) +
         " is beyond the range of " + type;
}

}  // namespace

// The number must lie between 0 and kParMarkers, as it indexes the table without a range check; 0
// gives an empty name.
std::string_view marker_name(int marker) {
  return kMarkers[static_cast<std::size_t>(marker)].written;
}

int ParReader::body_first(int section) const {
  return marker[static_cast<std::size_t>(2 * section - 1)] + 1;
}

int ParReader::body_last(int section) const {
  // a missing end marker counts as line 0: the body is empty
  return marker[static_cast<std::size_t>(2 * section)] - 1;
}

// The first matching key wins, so where one keyword begins another, the longer one must stand
// first or the shorter one must include its comma. The keyword has to start in the line's first
// column, as no leading blanks are skipped.
int recognise(std::string_view line, std::span<const ParKey> keys) {
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (line.starts_with(keys[k].text)) return static_cast<int>(k);
  return -1;
}

// Expects n to be a buffered line, from 1 to parlinecount. The outcome is settled in order:
// unacceptable values stop the run, other failures are logged, and then the key's status rule
// decides between ending the run and passing the status on.
int read_keyword_line(ParReader& r, int n, const ParKey& key) {
  const std::string& line = r.parline[static_cast<std::size_t>(n)];
  const std::uint32_t length = r.line_length[static_cast<std::size_t>(n)];
  // The length from before the cut is tested, since the stored line never exceeds the limit. This
  // is only a warning: the shortened line is still read, and may then fail for too few values.
  if (length > kParLineLength) {
    r.io.print(kUnitSideLog,
               {"Warning: " + line_no(n) + " of the parameter file (" + std::string(key.text) +
                ") has " + std::to_string(length) + " characters; only the first " +
                std::to_string(kParLineLength) + " are read"});
  }
  // The keyword is itself the first item of the list, so it goes into partoken and the values that
  // follow reach the key's target.
  const Target vars[] = {Target(r.partoken), key.target.finite_only()};
  std::string refused;
  const int status = read_list_text(line, std::span<const Target>(vars), &refused);
  if (status == kErrorNotFinite)
    stop_on_value(r, n, key, not_finite_cause(non_finite_spelling(line)));
  // Both tests must come before the general failure branch, which merely logs a failure and leaves
  // the status to be overwritten by a later line.
  if (status == kErrorConversion) stop_on_value(r, n, key, beyond_range_cause(key, refused));
  if (status != 0) {
    // a keyword line is the whole record of its read: running out of it means too few values
    const std::string cause =
        (status == kEndOfFile ? std::string("too few values") : describe_status(status)) +
        " (status " + std::to_string(status) + ")" + (refused.empty() ? "" : ": " + refused);
    if (n >= r.body_first(kApiSection) && n <= r.body_last(kApiSection)) {
      // the section has no check of its own: a failure stops the run at the land-cover
      // limits' check, under that section's name, so the warning names the line's own
      warn_both(r.io, "Warning: read error in " + std::string(marker_name(kApiStart)) + " on " +
                          line_no(n) + " (" + std::string(key.text) + "): " + cause);
    } else {
      r.io.print(kUnitSideLog,
                 {"Warning: read error on " + line_no(n) + " of the parameter file (" +
                  std::string(key.text) + "): " + cause});
    }
    if (!key.with_status)
      r.io.fail(r.unit, status,
                line_no(n) + " (" + std::string(key.text) + ") of the parameter file", refused);
  }
  // A success is stored too, so 0 replaces an earlier failure. Keys without a status leave the
  // shared value untouched.
  if (key.with_status) r.parstatus = status;
  return status;
}

void read_section_body(ParReader& r, int section, std::span<const ParKey> keys,
                       FunctionRef<void(int, int, int)> after) {
  const int last = r.body_last(section);
  for (int n = r.body_first(section); n <= last; ++n) {
    const int k = recognise(r.parline[static_cast<std::size_t>(n)], keys);
    if (k < 0) continue;
    const int status = read_keyword_line(r, n, keys[static_cast<std::size_t>(k)]);
    after(k, n, status);
  }
}

void read_section_body(ParReader& r, int section, std::span<const ParKey> keys) {
  read_section_body(r, section, keys, [](int, int, int) {});
}

// Sees only the last status: a failure followed by a good line passes, while a good line followed
// by a failure stops. The status is not reset here, and a section without recognised lines is
// judged by what came before it.
void check_section(ParReader& r, std::initializer_list<std::string_view> console,
                   std::initializer_list<std::string_view> side_log, std::string_view stop_text) {
  if (r.parstatus == 0) return;
  r.io.say(kConsole, console);
  r.io.say(kUnitSideLog, side_log);
  stop(stop_text);
}

// The empty target list discards whatever is typed, so any console line continues the run.
void enter_wait(Io& io, std::string_view text) {
  io.write(kConsole, fmt<"(A)">(), {text});
  io.read(kConsole, std::span<const Target>(), nullptr,
          "the console line that continues after a pause");
}

// Existence is tested first so that a missing file gets its own message, apart from one that is
// there but cannot be opened. Messages shorten the name; the open uses all of it.
void open_par_file(ParReader& r) {
  Io& io = r.io;
  const Text& name = r.st.files.fln_slot(r.slot);
  if (!Io::exists(name)) {
    io.say(kConsole, {"", "Fatal error", "Attempting to open the par file"});
    io.print(kConsole, {"file name ", name.first(40)});
    io.say(kConsole, {"but it is not found (in this location)",
                      "check for correct keyword and/or file name", ""});
    io.print(kUnitSideLog, {"Error: Attempting to open the par file"});
    io.print(kUnitSideLog, {"Error: file name ", name.first(40)});
    io.say(kUnitSideLog, {"Error: but it is not found (in this location)",
                          "Error: check for correct keyword and/or file name",
                          "Error: Program aborted in read_par_parser @ 326"});
    stop("Program aborted in read_par_parser @ 280");
  }
  io.open(r.unit, name, OpenStatus::old_file, &r.parstatus);
  if (r.parstatus != 0) {
    io.print(kConsole, {" Error opening ", name.first(40)});
    io.print(kConsole, {"on unit=", r.unit});
    io.print(kConsole, {});
    io.print(kUnitSideLog, {"Error: opening ", name.first(50), " on unit=", r.unit});
    io.print(kUnitSideLog, {"on unit=", r.unit});
    io.print(kUnitSideLog, {"Error: Program aborted in read_par_parser @ 289"});
    stop(" Program aborted in read_par_parser @ 289");
  }
  io.print(kUnitSideLog, {"Info: Opened unit", r.unit, "fln=", name.first(30)});
}

// Resets lines and markers before filling them. Entry 0 of both line vectors is a placeholder,
// which makes the index equal to the line number.
void buffer_par_file(ParReader& r) {
  Io& io = r.io;
  r.marker.fill(0);
  r.marker_count.fill(0);
  r.marker_first.fill(0);
  r.parlinecount = 0;
  r.parline.assign(1, std::string());
  r.line_length.assign(1, 0);
  std::string record;
  while (!io.at_end(r.unit)) {
    r.parstatus = 0;
    // Tested before the count goes up, so a file of exactly kMaxParLines lines is accepted and one
    // more line stops the run.
    if (r.parlinecount == kMaxParLines) {
      const std::string text = "The parameter file " + name_of_file(r) + " has more than " +
                               std::to_string(kMaxParLines) + " lines";
      io.print(kConsole, {text});
      io.print(kUnitSideLog, {"Error: " + text});
      stop("Program aborted in read_par: parameter file longer than " +
           std::to_string(kMaxParLines) + " lines");
    }
    const int n = ++r.parlinecount;
    record.clear();
    io.read_record(r.unit, record, &r.parstatus);
    r.line_length.push_back(
        static_cast<std::uint32_t>(std::min<std::size_t>(record.size(), UINT32_MAX)));
    // A record of 600 characters is kept as 512, with 600 in line_length. Markers are then matched
    // on the shortened text.
    r.parline.emplace_back(record.data(), std::min(record.size(), kParLineLength));
    const std::string& line = r.parline.back();
    for (int m = 1; m <= kParMarkers; ++m) {
      if (!matches_marker(line, kMarkers[static_cast<std::size_t>(m)])) continue;
      const auto k = static_cast<std::size_t>(m);
      r.marker[k] = n;
      if (r.marker_count[k]++ == 0) r.marker_first[k] = n;
      break;
    }
  }
  io.rewind(r.unit);
}

// Only reports; marker positions stay as they are. Without any marker a single warning replaces
// the per-section ones.
void warn_about_markers(ParReader& r) {
  Io& io = r.io;
  if (std::all_of(r.marker.begin() + 1, r.marker.end(), [](int n) { return n == 0; })) {
    warn_both(io, "Warning: no section marker found in the parameter file " + name_of_file(r) +
                      "; no section is read");
    return;
  }
  for (int m = 1; m <= kParMarkers; ++m) {
    const auto k = static_cast<std::size_t>(m);
    if (r.marker_count[k] < 2) continue;
    warn_both(io, "Warning: " + std::string(marker_name(m)) + " stands on " +
                      std::to_string(r.marker_count[k]) + " lines (first " +
                      line_no(r.marker_first[k]) + "); only the last one, " + line_no(r.marker[k]) +
                      ", counts");
  }
  for (int s = 1; s <= kParSections; ++s) {
    const int start = r.marker[static_cast<std::size_t>(2 * s - 1)];
    const int end = r.marker[static_cast<std::size_t>(2 * s)];
    const std::string start_name(marker_name(2 * s - 1));
    const std::string end_name(marker_name(2 * s));
    if (start != 0 && end == 0) {
      warn_both(io, "Warning: " + start_name + " on " + line_no(start) + " has no " + end_name +
                        "; the section is not read");
    } else if (start == 0 && end != 0) {
      // the global limits are only read after their start marker
      warn_both(io,
                "Warning: " + end_name + " on " + line_no(end) + " has no " + start_name +
                    (s == kGlobalLimitsSection ? " before it; the section is not read"
                                               : " before it; the section is read from line 1"));
    } else if (end != 0 && end < start) {
      warn_both(io, "Warning: " + end_name + " on " + line_no(end) + " stands before " +
                        start_name + " on " + line_no(start) + "; the section is not read");
    }
  }
}

// Depends on the marker positions from buffer_par_file. Without a global start marker the last
// line is 0 and no comment is kept; a "#" counts only in the first column.
void store_header_comments(ParReader& r) {
  ParStore& par = r.par;
  const int last = r.marker[kGlobalStart];
  for (int n = 1; n <= last; ++n) {
    const std::string& line = r.parline[static_cast<std::size_t>(n)];
    if (line.empty() || line[0] != '#') continue;
    if (static_cast<int>(par.parcomment.size()) < kMaxParComments) {
      par.parcomment.emplace_back(kParCommentLength, line);
      continue;
    }
    // The loop goes on after the pause, so three surplus comment lines mean three messages and
    // three waits.
    r.io.say(kConsole,
             {"max number of comments in the parfile ", "GlobalParameter section exceeds 100",
              "Rest of comments are not passed on"});
    enter_wait(r.io, "paused, type [enter] to continue");
  }
}

}  // namespace wpp
