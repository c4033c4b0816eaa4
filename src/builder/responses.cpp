#include "builder/responses.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <filesystem>
#include <string>
#include <vector>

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
  return "record " + std::to_string(record) + " (" +
         std::string(kKeys[static_cast<std::size_t>(record)]) + ") of wpp_responses.txt";
}

Text key_text(std::string_view key) { return Text(kKeyLength, key); }

// Entries 1..n of an outlet or inlet table, as one contiguous table.
template <class Table>
std::vector<std::int32_t> first_entries(const Table& table, int n) {
  std::vector<std::int32_t> entries(static_cast<std::size_t>(std::max(n, 0)));
  for (int k = 1; k <= n; ++k) entries[static_cast<std::size_t>(k - 1)] = table(k);
  return entries;
}

// One record holding a single value after its key.
void read_value(Io& io, int record, Target value) {
  Text key(80);  // not examined
  io.read(kUnit, {key, value}, nullptr, record_what(record));
}

// The character of a one-character answer; an empty value keeps `current`.
char read_char(Io& io, int record, char current) {
  Text value(1, std::string_view(&current, 1));
  read_value(io, record, value);
  return value[0];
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
  st.files.fln_slot(kSlotNca) = "nca.r2s";
  if (Io::exists(st.files.fln_slot(kSlotNca)) && run.ans.adjust_frac.yes()) {
    st.grids.nca_fraction = 1.0f;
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
    st.outlets.basin_element(k) = element;  // the second number is shown, not used
    io.print(kConsole, {k, element, second});
    st.outlets.tailcount = k;
  }
}

void echo_replayed_answers(Run& run) {
  Io& io = run.io;
  io.print(kConsole, {"No river classes to be added =", run.st.outlets.tailcount});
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

constexpr int kRecords = 14;
// Records 2 to 4: a name in 40 columns after its key.
constexpr std::string_view kNameRecord = "(A30, A40)";
constexpr std::size_t kNameField = 40;

// What each record's field holds, for the refusal of an answer that would not read back.
constexpr std::array<std::string_view, kRecords + 1> kFieldLimits = {
    "",
    "",
    "it holds a name of up to 40 characters without blanks, commas, slashes or quotes",
    "it holds a name of up to 40 characters without blanks, commas, slashes or quotes",
    "it holds a name of up to 40 characters without blanks, commas, slashes or quotes",
    "it holds element numbers of up to 7 characters, up to 9999999",
    "it holds element numbers of up to 7 characters, up to 9999999",
    "it holds numbers from -999.9999999 to 9999.9999999",
    "it holds one character other than a blank or a quote",
    "it holds numbers from -999.9999999 to 9999.9999999",
    "it holds one character other than a blank or a quote",
    "it holds whole numbers from -9999 to 99999",
    "it holds numbers from -999.9999999 to 9999.9999999",
    "it holds whole numbers from -999 to 9999",
    "it holds one character other than a blank or a quote",
};

// Record r (1..14) under its template, handed to `emit` as the format, the items and
// the repeat counts: the file, the console echoes and the check of an answer all take
// their records from here.
template <class Emit>
void answer_record(Run& run, int record, std::string_view split_type_key, Emit&& emit) {
  static const Format& key_int = format_of("(A26, I5)");
  static const Format& key_name = format_of(kNameRecord);
  static const Format& key_numbers = format_of("(A23, <m>I8)");
  static const Format& key_real = format_of("(A30, F12.7)");
  static const Format& key_char = format_of("(A30, A1)");
  Store& st = run.st;
  const Answers& a = run.ans;
  const Text key = key_text(record == 8 ? split_type_key : kKeys[static_cast<std::size_t>(record)]);
  switch (record) {
    case 1:
      return emit(key_int, {key, 4}, Counts{});
    case 2:
      return emit(key_name, {key, a.mapfile}, Counts{});
    case 3:
      return emit(key_name, {key, st.files.fln_slot(kSlotParameterFile)}, Counts{});
    case 4:
      return emit(key_name, {key, run.hdr.WrittenBy}, Counts{});
    case 5:
      assert(st.outlets.no_outlets >= 0 && st.outlets.no_outlets <= kMaxOutlets);
      return emit(key_numbers,
                  {key, st.outlets.no_outlets,
                   std::span<const std::int32_t>(st.outlets.lastgrid.data(),
                                                 static_cast<std::size_t>(st.outlets.no_outlets))},
                  Counts{st.outlets.no_outlets + 1});
    case 6: {
      assert(st.outlets.no_inlets >= 0 && st.outlets.no_inlets <= kMaxInlets);
      const std::vector<std::int32_t> inlets =
          first_entries(st.outlets.inletgrid, st.outlets.no_inlets);
      return emit(key_numbers, {key, st.outlets.no_inlets, std::span<const std::int32_t>(inlets)},
                  Counts{st.outlets.no_inlets + 1});
    }
    case 7:
      return emit(key_real, {key, a.split}, Counts{});
    case 8:
      return emit(key_char, {key, a.split_type.text()}, Counts{});
    case 9:
      return emit(key_real, {key, a.min_allowed_slope}, Counts{});
    case 10:
      return emit(key_char, {key, a.adjust_frac.text()}, Counts{});
    case 11:
      return emit(key_int, {key, a.nca_choice}, Counts{});
    case 12:
      return emit(key_real, {key, a.nca_percent}, Counts{});
    case 13:
      return emit(key_int, {key, a.nsplit}, Counts{});
    case 14:
      return emit(key_char, {key, a.answer_dem.text()}, Counts{});
  }
  assert(false && "no such record");
}

// Whether `rec`, record r (5..14) as written, gives back through the replay's free-form
// read the answer the run holds (a real as written: its field rounds it to 7 decimals).
bool reads_back(Run& run, int record, const std::string& rec) {
  Text key(80);
  const Answers& a = run.ans;
  const Store& st = run.st;
  auto same_char = [&](char c) {
    Text back(1, "\x01");  // no answer: a read that stores nothing fails
    return read_list_text(rec, {key, back}) == 0 && back[0] == c;
  };
  auto same_integer = [&](std::int32_t v) {
    std::int32_t back = ~v;
    return read_list_text(rec, {key, back}) == 0 && back == v;
  };
  auto same_numbers = [&](std::int32_t count, std::vector<std::int32_t> values) {
    std::int32_t back_count = ~count;
    std::vector<std::int32_t> back(values.size());
    std::transform(values.begin(), values.end(), back.begin(), [](std::int32_t v) { return ~v; });
    return read_list_text(rec, {key, back_count, std::span<std::int32_t>(back)}) == 0 &&
           back_count == count && back == values;
  };
  auto a_number = [&] {
    float back = 0;
    return read_list_text(rec, {key, back}) == 0;
  };
  switch (record) {
    case 5:
      return same_numbers(st.outlets.no_outlets,
                          first_entries(st.outlets.lastgrid, st.outlets.no_outlets));
    case 6:
      return same_numbers(st.outlets.no_inlets,
                          first_entries(st.outlets.inletgrid, st.outlets.no_inlets));
    case 8:
      return same_char(a.split_type.given());
    case 10:
      return same_char(a.adjust_frac.given());
    case 14:
      return same_char(a.answer_dem.given());
    case 11:
      return same_integer(a.nca_choice);
    case 13:
      return same_integer(a.nsplit);
    default:
      return a_number();  // records 7, 9 and 12
  }
}

}  // namespace

void check_table_count(std::string_view table, int given, int capacity) {
  if (given > capacity)
    stop("Too many " + std::string(table) + ": " + std::to_string(given) + " given, at most " +
         std::to_string(capacity));
  if (given < 0)
    stop("The number of " + std::string(table) + " cannot be negative: " + std::to_string(given) +
         " given");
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
  run.st.grids.nca_fraction = percent * 0.01f;
  run.st.grids.nca_subtract = true;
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
  read_value(io, 3, st.files.fln_slot(kSlotParameterFile));
  if (names_a_parameter_file(st.files.fln_slot(kSlotParameterFile)) &&
      !Io::exists(st.files.fln_slot(kSlotParameterFile))) {
    io.print(kConsole, {"file not found - please check name"});
    stop("Program aborted @ 220");
  }
  read_value(io, 4, run.hdr.WrittenBy);

  st.outlets.no_outlets = read_counted_record(io, 5, "outlets", st.outlets.lastgrid.all());
  if (st.outlets.no_outlets == 0) st.outlets.lastgrid(1) = 0;
  std::array<std::int32_t, kMaxInlets> inlets{};
  for (int k = 1; k <= kMaxInlets; ++k)
    inlets[static_cast<std::size_t>(k - 1)] = st.outlets.inletgrid(k);
  st.outlets.no_inlets = read_counted_record(io, 6, "inlets", inlets);
  for (int k = 1; k <= st.outlets.no_inlets; ++k)
    st.outlets.inletgrid(k) = inlets[static_cast<std::size_t>(k - 1)];
  st.outlets.tailcount = 0;

  read_value(io, 7, a.split);
  a.split_type = SplitTypeAnswer(read_char(io, 8, a.split_type.given()));
  read_value(io, 9, a.min_allowed_slope);
  a.adjust_frac = YesNoAnswer(read_char(io, 10, a.adjust_frac.given()));
  read_value(io, 11, a.nca_choice);
  read_value(io, 12, a.nca_percent);
  read_value(io, 13, a.nsplit);
  a.answer_dem = YesNoAnswer(read_char(io, 14, a.answer_dem.given()));

  derive_nca_settings(run);
  read_basin_numbers(run);
  echo_replayed_answers(run);
  // unit 99 stays open; later steps reopen it for their own files
}

void write_answers(Run& run, int unit, std::string_view split_type_key) {
  for (int record = 1; record <= kRecords; ++record)
    answer_record(run, record, split_type_key,
                  [&](const Format& f, Args items, const Counts& counts) {
                    run.io.write(unit, f, items, counts);
                  });
}

std::string why_name_not_kept(int record, std::string_view name) {
  assert(record >= 2 && record <= 4);
  name = trim_right(name);
  if (name.size() > kNameField)
    return "it has " + std::to_string(name.size()) + " characters, the file holds " +
           std::to_string(kNameField);
  // A40 writes the leftmost 40 characters of the longer texts that hold the names
  const std::vector<std::string> records = format_records(
      format_of(kNameRecord),
      Args{key_text(kKeys[static_cast<std::size_t>(record)]), padded(name, kNameField)});
  Text key(80), back(kNameField, "\x01");  // no name: a read that stores nothing fails
  if (records.size() == 1 && read_list_text(records.front(), {key, back}) == 0 && back == name)
    return {};
  return name_limit(record);
}

std::string name_limit(int record) {
  assert(record >= 2 && record <= 4);
  return std::string(kFieldLimits[static_cast<std::size_t>(record)]);
}

std::string why_not_kept(Run& run, int record) {
  assert(record >= 2 && record <= kRecords);
  if (record == 2) return why_name_not_kept(record, run.ans.mapfile);
  if (record == 3) return why_name_not_kept(record, run.st.files.fln_slot(kSlotParameterFile));
  if (record == 4) return why_name_not_kept(record, run.hdr.WrittenBy);
  std::vector<std::string> records;
  answer_record(
      run, record, kSplitTypeKeyFile, [&](const Format& f, Args items, const Counts& counts) {
        records = format_records(f, std::span<const Arg>(items.begin(), items.size()), counts);
      });
  if (records.size() == 1 && reads_back(run, record, records.front())) return {};
  return std::string(kFieldLimits[static_cast<std::size_t>(record)]);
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
