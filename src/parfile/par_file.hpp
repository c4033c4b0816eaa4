#pragma once
// The parameter file as the reader sees it: a comma-separated text of sections, each
// framed by a start-marker line and an end-marker line, whose lines each hold one
// keyword followed by one value, or one value per river class or land-cover class.
//
// The file is read into memory once; each section is then parsed from its own lines.
// One read status is shared by the whole file: every recognised keyword line whose
// read takes a status overwrites it, and each section's check tests it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.hpp"
#include "common/items.hpp"
#include "common/text.hpp"

namespace wpp {

class Io;
struct Store;
struct ParStore;

inline constexpr std::size_t kParLineLength = 512;  // characters kept of each line
inline constexpr int kMaxParLines = 100000;

// The 26 section markers, in the order in which a line is compared with them.
enum ParMarker : int {
  kGlobalStart = 1,
  kGlobalEnd,
  kRoutingStart,
  kRoutingEnd,
  kHydroStart,
  kHydroEnd,
  kSnowStart,
  kSnowEnd,
  kInterceptionStart,
  kInterceptionEnd,
  kEvapStart,
  kEvapEnd,
  kOptStart,
  kOptEnd,
  kApiStart,
  kApiEnd,
  kHydroLimitsStart,
  kHydroLimitsEnd,
  kGlobalSnowLimitsStart,
  kGlobalSnowLimitsEnd,
  kSnowLimitsStart,
  kSnowLimitsEnd,
  kRoutingLimitsStart,
  kRoutingLimitsEnd,
  kGlobalLimitsStart,
  kGlobalLimitsEnd
};
inline constexpr int kParMarkers = 26;

// The sections, in the order in which they are parsed; section s is framed by the
// markers 2s - 1 and 2s.
enum ParSection : int {
  kGlobalSection = 1,
  kRoutingSection,
  kHydroSection,
  kSnowSection,
  kInterceptionSection,
  kEvapSection,
  kOptSection,
  kApiSection,
  kHydroLimitsSection,
  kGlobalSnowLimitsSection,
  kSnowLimitsSection,
  kRoutingLimitsSection,
  kGlobalLimitsSection
};
inline constexpr int kParSections = 13;

// A keyword of a section and the variables its values go to.
struct ParKey {
  std::string_view text;  // compared with the line's first characters, case counting
  Target target;
  bool with_status = true;  // false: a failed read ends the run
};

// The reader's working state, and what each step of read_par works on.
struct ParReader {
  ParReader(Io& io_, Store& st_, ParStore& par_, int unit_, int slot_)
      : io(io_), st(st_), par(par_), unit(unit_), slot(slot_) {}
  Io& io;
  Store& st;
  ParStore& par;
  int unit;  // the unit the file is read on
  int slot;  // the file-name slot that holds its name

  std::vector<std::string> parline{
      std::string()};                         // lines 1..parlinecount (512 characters at most)
  std::vector<std::uint32_t> line_length{0};  // each line's length before the cut
  int parlinecount = 0;
  std::array<int, kParMarkers + 1> marker{};  // line of each marker, 0 when absent
  std::array<int, kParMarkers + 1> marker_count{};
  std::array<int, kParMarkers + 1> marker_first{};
  int parstatus = 0;
  Text partoken{60};

  // Lines first..last of a section's body (first > last when it has none).
  int body_first(int section) const;
  int body_last(int section) const;
};

// The text of a marker as the writer writes it (for messages).
std::string_view marker_name(int marker);

// The first key whose text begins the line, or -1.
int recognise(std::string_view line, std::span<const ParKey> keys);

// Reads the body of a section: each line that a key recognises is read into the
// key's target by the line and status rules; `after(k, n, status)` then runs for key
// k on line n.
void read_section_body(ParReader& r, int section, std::span<const ParKey> keys,
                       FunctionRef<void(int, int, int)> after);
void read_section_body(ParReader& r, int section, std::span<const ParKey> keys);

// Reads line n, recognised by `key`, by the line and status rules and returns the
// read's status. A value spelled as an infinity or not-a-number, or a number beyond
// the range of its variable's type (1e39 for a REAL), stops the run whatever the
// line's status rule, naming the file, the line, the keyword and the value as written.
int read_keyword_line(ParReader& r, int n, const ParKey& key);

// Writes the section's failure texts (console, then side log) and stops when the
// shared status is not 0.
void check_section(ParReader& r, std::initializer_list<std::string_view> console,
                   std::initializer_list<std::string_view> side_log, std::string_view stop_text);

// An Enter wait: one fixed-format record of `text`, then one console line is read
// without a status result (the end of console input ends the run).
void enter_wait(Io& io, std::string_view text);

// The reader's steps before the sections.
void open_par_file(ParReader& r);
void buffer_par_file(ParReader& r);
void warn_about_markers(ParReader& r);
void store_header_comments(ParReader& r);

}  // namespace wpp
