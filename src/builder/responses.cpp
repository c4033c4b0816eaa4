#include "builder/responses.hpp"

#include <array>
#include <cassert>
#include <filesystem>
#include <string>

#include "builder/dialogue.hpp"
#include "builder/input_files.hpp"
#include "builder/parameter_file.hpp"
#include "common/header_checks.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

constexpr int kUnit = kUnitResponses;
constexpr std::size_t kKeyLength = 30;

// The keys of records 1..14 as the file holds them.
constexpr std::array<std::string_view, 15> kKeys = {
    "",
    "version_#",
    "map_file_name",
    "par_file_name",
    "initial",
    "no_outlets_&_locations",
    "no_inlets_&_locations",
    "wetland_split_%",
    kSplitTypeKeyFile,
    "min_allowed_slope",
    "adjust_frac_y|n",
    "nca_choice_1|2",
    "%_to_use(choice_1)",
    "nca_classes(1-3)(choice_2)",
    "create_max|mean.r2c_y~n",
};

// What a failed read of a record names in its diagnostic.
std::string record_what(int record) {
  return "record " + std::to_string(record) + " (" + std::string(kKeys[record]) +
         ") of wpp_responses.txt";
}

Text key_text(std::string_view key) { return Text(kKeyLength, key); }

std::string_view one_char(const char& c) { return {&c, 1}; }

// One record holding a single value after its key.
void read_value(Io& io, int record, Target value) {
  Text key(80);  // not examined
  io.read(kUnit, {key, value}, nullptr, record_what(record));
}

void read_char(Io& io, int record, char& c) {
  Text value(1, one_char(c));
  read_value(io, record, value);
  c = value[0];
}

// Records 5 and 6: the key, a count and that many element numbers, all taken by one
// free-form read that may run over several lines. The count is checked against the
// table before a number is stored.
int read_counted_record(Io& io, int record, std::string_view table, std::span<std::int32_t> room) {
  Io::Statement read(io, kUnit, nullptr, record_what(record));
  Text key(80);
  std::int32_t count = 0;
  read.read({key, count});
  check_table_count(table, count, static_cast<int>(room.size()));
  read.read({room.first(static_cast<std::size_t>(count))});
  return count;
}

// Non-contributing areas are used only when nca.r2s is there and the answer was 'y';
// the replay says nothing about it on the console.
void derive_nca_settings(Run& run) {
  Store& st = run.st;
  st.fln_slot(kSlotNca) = "nca.r2s";
  if (Io::exists(st.fln_slot(kSlotNca)) && run.ans.adjust_frac == 'y') {
    st.nca_fraction = 1.0f;
    if (run.ans.nca_choice == 1) take_nca_percent(run);
  }
}

// The tail after record 14: a heading, then pairs of an element number and a second
// integer, one pair per read, until a read does not succeed.
void read_basin_numbers(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  Text heading(50);
  int ios = 0;
  io.read(kUnit, {heading}, &ios);
  io.print(kConsole, {heading.first(20)});
  if (ios != 0) return;
  for (int k = 2;; ++k) {
    std::int32_t element = 0, second = 0;
    if (io.read(kUnit, {element, second}, &ios) != 0) break;
    if (k > kMaxBasinEntries + 1)
      stop("Too many basin-number entries in wpp_responses.txt: more than " +
           std::to_string(kMaxBasinEntries) + " given, at most " +
           std::to_string(kMaxBasinEntries));
    st.basin_element(k) = element;
    st.basin_second(k) = second;
    io.print(kConsole, {k, element, second});
    st.tailcount = k;
  }
}

void echo_replayed_answers(Run& run) {
  Io& io = run.io;
  io.print(kConsole, {"No river classes to be added =", run.st.tailcount});
  io.pause();
  io.print(kConsole, {});
  write_answers(run, kConsole, kSplitTypeKeyEcho);
  io.print(kConsole, {});
  io.print(kConsole, {"If these values are ok"});
  io.print(kConsole, {"please hit enter to continue"});
  io.print(kConsole, {"If not, hit ctrl_C & edit or delete wpp_responses.txt"});
  io.print(kConsole, {"and relaunch this program."});
  io.print(kConsole, {});
  io.pause("Waiting .............");
}

}  // namespace

void check_table_count(std::string_view table, int given, int capacity) {
  if (given > capacity)
    stop("Too many " + std::string(table) + ": " + std::to_string(given) + " given, at most " +
         std::to_string(capacity));
  if (given < 0)
    stop("The number of " + std::string(table) + " cannot be negative: " +
         std::to_string(given) + " given");
}

void take_nca_percent(Run& run) {
  const float percent = run.ans.nca_percent;
  if (percent > 100.0f) stop("Program aborted @49");
  if (percent < 0.0f) stop("Program aborted @ 50");
  // NaN lies inside no range: it would take every cell's area down to 1 m²
  if (!(percent >= 0.0f && percent <= 100.0f)) {
    run.io.print(kConsole, {"The % of the nca to use is not a number: " + as_given(percent)});
    stop("Program aborted @49: the % of the nca to use (%_to_use(choice_1)) is not a number");
  }
  run.st.nca_fraction = percent * 0.01f;
  run.st.nca_subtract = true;
}

bool response_file_is_current(Io& io) {
  Text first(80);
  if (Io::exists(kResponseFile)) {
    io.print(kConsole, {"Found wpp_responses.txt"});
    // a named pipe or a device would hold the run up; a folder of that name is not
    // current, and the dialogue's stop says that it cannot be written
    if (!std::filesystem::is_directory(kResponseFile))
      require_regular_file(io, kResponseFile, "The response file");
    int ios = 0;
    io.open(kUnit, kResponseFile, OpenStatus::old_file, &ios);
    // a file that cannot be opened is not current: the dialogue's own open of it
    // then decides whether the run can go on
    if (ios == 0) {
      io.read(kUnit, {first}, &ios);
      io.close(kUnit);
    }
  } else {
    first = "junk";
    io.print(kConsole, {"wpp_responses.txt  NOT found"});
  }
  return first.starts_with("version_#");
}

void replay_answers(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  Answers& a = run.ans;
  int ios = 0;
  io.open(kUnit, kResponseFile, OpenStatus::old_file, &ios);
  io.rewind(kUnit);

  read_value(io, 1, a.version);
  read_value(io, 2, a.mapfile);
  if (!Io::exists(a.mapfile)) {
    io.print(kConsole, {"file:", a.mapfile.first(60)});
    io.print(kConsole, {"not found - please check name"});
    stop("Program aborted @ 212");
  }
  read_value(io, 3, st.fln_slot(kSlotParameterFile));
  if (names_a_parameter_file(st.fln_slot(kSlotParameterFile)) && !Io::exists(st.fln_slot(kSlotParameterFile))) {
    io.print(kConsole, {"file not found - please check name"});
    stop("Program aborted @ 220");
  }
  read_value(io, 4, run.hdr.WrittenBy);

  st.no_outlets = read_counted_record(io, 5, "outlets", st.lastgrid.all());
  if (st.no_outlets == 0) st.lastgrid(1) = 0;
  std::array<std::int32_t, kMaxInlets> inlets{};
  for (int k = 1; k <= kMaxInlets; ++k) inlets[static_cast<std::size_t>(k - 1)] = st.inletgrid(k);
  st.no_inlets = read_counted_record(io, 6, "inlets", inlets);
  for (int k = 1; k <= st.no_inlets; ++k) st.inletgrid(k) = inlets[static_cast<std::size_t>(k - 1)];
  st.tailcount = 0;

  read_value(io, 7, a.split);
  read_char(io, 8, a.split_type);
  read_value(io, 9, a.min_allowed_slope);
  read_char(io, 10, a.adjust_frac);
  read_value(io, 11, a.nca_choice);
  read_value(io, 12, a.nca_percent);
  read_value(io, 13, a.nsplit);
  read_char(io, 14, a.answer_dem);

  derive_nca_settings(run);
  read_basin_numbers(run);
  echo_replayed_answers(run);
  // unit 99 stays open; later steps reopen it for their own files
}

void write_answers(Run& run, int unit, std::string_view split_type_key) {
  Io& io = run.io;
  Store& st = run.st;
  const Answers& a = run.ans;
  static const Format& key_int = format_of("(A26, I5)");
  static const Format& key_name = format_of("(A30, A40)");
  static const Format& key_numbers = format_of("(A23, <m>I8)");
  static const Format& key_real = format_of("(A30, F12.7)");
  static const Format& key_char = format_of("(A30, A1)");

  assert(st.no_outlets >= 0 && st.no_outlets <= kMaxOutlets);
  assert(st.no_inlets >= 0 && st.no_inlets <= kMaxInlets);
  std::array<std::int32_t, kMaxInlets> inlets{};
  for (int k = 1; k <= st.no_inlets; ++k) inlets[static_cast<std::size_t>(k - 1)] = st.inletgrid(k);

  io.write(unit, key_int, {key_text(kKeys[1]), 4});
  io.write(unit, key_name, {key_text(kKeys[2]), a.mapfile});
  io.write(unit, key_name, {key_text(kKeys[3]), st.fln_slot(kSlotParameterFile)});
  io.write(unit, key_name, {key_text(kKeys[4]), run.hdr.WrittenBy});
  io.write(unit, key_numbers,
           {key_text(kKeys[5]), st.no_outlets,
            std::span<const std::int32_t>(st.lastgrid.data(), static_cast<std::size_t>(st.no_outlets))},
           Counts{st.no_outlets + 1});
  io.write(unit, key_numbers,
           {key_text(kKeys[6]), st.no_inlets,
            std::span<const std::int32_t>(inlets.data(), static_cast<std::size_t>(st.no_inlets))},
           Counts{st.no_inlets + 1});
  io.write(unit, key_real, {key_text(kKeys[7]), a.split});
  io.write(unit, key_char, {key_text(split_type_key), one_char(a.split_type)});
  io.write(unit, key_real, {key_text(kKeys[9]), a.min_allowed_slope});
  io.write(unit, key_char, {key_text(kKeys[10]), one_char(a.adjust_frac)});
  io.write(unit, key_int, {key_text(kKeys[11]), a.nca_choice});
  io.write(unit, key_real, {key_text(kKeys[12]), a.nca_percent});
  io.write(unit, key_int, {key_text(kKeys[13]), a.nsplit});
  io.write(unit, key_char, {key_text(kKeys[14]), one_char(a.answer_dem)});
}

void gather_answers(Run& run) {
  if (response_file_is_current(run.io)) {
    replay_answers(run);
    check_input_files(run, /*writes_responses=*/false);
  } else {
    // the dialogue checks the inputs it was given before it writes its answers
    ask_answers(run);
  }
}

}  // namespace wpp
