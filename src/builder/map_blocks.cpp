/*
 * Reads the blocks of the map file row by row, words the messages for rows or values that cannot
 * be used, and lists grids on the info file. The file is sequential, so a reader takes the
 * separator line first and then the rows from north to south; the row index passed along only
 * selects the storage and names the row in messages. Reads hand their status back, and the stop
 * functions take the line number and the refused value from the current state of the unit, so they
 * must run before anything else is read from it.
 */
#include "builder/map_blocks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

bool has_integer_edit(const Format& f) {
  for (const Format::Edit& e : f.edits())
    if (e.op == Format::Op::i) return true;
  return false;
}

// A negative count becomes 0. Without this the casts to size_t in column_records would turn it
// into an enormous size.
int clamp_count(int n) { return n < 1 ? 0 : n; }

// (i - 1) * echo_step as an INTEGER field; a product beyond the range prints as
// asterisks either way.
std::int32_t coordinate(int i, int step) {
  // The product is formed in 64 bits before it is clamped. Row 50001 with step 100000 gives
  // 5000000000, which a 32-bit product could not hold; the result is then 2147483647.
  std::int64_t v = static_cast<std::int64_t>(i - 1) * step;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void write_titles(Io& io, std::initializer_list<std::string_view> titles) {
  static const Format& as_is = format_of("(A)");
  for (std::string_view t : titles) io.write(kUnitInfo, as_is, {t});
}

// The column numbers 1..xcount and the column coordinates (j - 1) * echo_step.
void column_records(const Geometry& g, std::vector<std::int32_t>& numbers,
                    std::vector<std::int32_t>& coords) {
  const int nx = clamp_count(g.xcount);
  numbers.resize(static_cast<std::size_t>(nx));
  coords.resize(static_cast<std::size_t>(nx));
  // With xcount 3 and echo_step 10 the numbers are 1, 2, 3 and the coordinates 0, 10, 20.
  for (int j = 1; j <= nx; ++j) {
    numbers[static_cast<std::size_t>(j - 1)] = j;
    coords[static_cast<std::size_t>(j - 1)] = coordinate(j, g.echo_step);
  }
}

}  // namespace

// The layout is taken from the map once, here, so map_mode must be settled before a reader is
// built. The geometry and the two templates are kept as references and must outlive the reader.
MapBlockReader::MapBlockReader(Io& io, const Store& st, LegacyRowFormat legacy, std::string block)
    : io_(io),
      geometry_(st.geometry),
      legacy_(!keyword_layout(st.map)),
      fmt_(legacy),
      copy_as_integers_(has_integer_edit(legacy.copy)),
      block_(std::move(block)) {}

// The reference returned is to the reader's own string, which the next call overwrites; a caller
// that needs the text for longer has to copy it, as read_block does.
const std::string& MapBlockReader::read_separator() {
  static const Format& a80 = format_of("(A80)");
  Text line(80);
  io_.read_fmt(kUnitMap, a80, {line}, nullptr, "the separator line of the " + block_);
  separator_.assign(line.view());
  if (legacy_) io_.write(kUnitLegacyMapCopy, a80, {line});
  return separator_;
}

namespace {

template <class T>
int read_row_free(Io& io, int i, std::span<T> row, LongRows& long_rows) {
  int status = 0;
  Io::Statement statement(io, kUnitMap, &status, {});
  statement.read({Target(row).finite_only()});
  // Asked only after a successful read, since values left behind by a failed one say nothing about
  // the length of the row. The record number is that of the line on which the row ended, which may
  // lie several lines below its start.
  if (status == 0 && statement.values_left()) long_rows.note(i, io.record_number(kUnitMap));
  return status;
}

}  // namespace

int read_free_form_row(Io& io, int i, std::span<float> row, LongRows& long_rows) {
  return read_row_free(io, i, row, long_rows);
}

int read_free_form_row(Io& io, int i, std::span<std::int32_t> row, LongRows& long_rows) {
  return read_row_free(io, i, row, long_rows);
}

void LongRows::note(int i, std::uint64_t line) {
  // Every long row is counted, but only the first one leaves its place. As rows are read from the
  // north, that is the northernmost long row of the block.
  if (count_++ > 0) return;
  first_row_ = i;
  first_line_ = line;
}

void LongRows::warn(Io& io, const Geometry& g, std::string_view block) {
  if (count_ == 0) return;
  const std::string rows = count_ == 1 ? "1 row" : std::to_string(count_) + " rows";
  const std::string first = "WARNING: " + rows + " of the " + std::string(block) + " in " +
                            io.name_of(kUnitMap) + (count_ == 1 ? " holds" : " hold") +
                            " more than " + std::to_string(g.xcount) + " values (:xCount);";
  const std::string second = "the values beyond are not read. First: grid row " +
                             std::to_string(first_row_) + " (1 = southern row), line " +
                             std::to_string(first_line_);
  for (int unit : {kConsole, kUnitInfo}) {
    io.print(unit, {first});
    io.print(unit, {second});
  }
  // Resetting the count is enough: with count_ at 0 the next note() overwrites the stored row and
  // line.
  count_ = 0;
}

// The wording depends on whole_numbers_, which the latest read_row set, so this belongs directly
// after the failed read.
void MapBlockReader::stop_on_row(int i, int status) const {
  stop_on_map_row(io_, block_, i, status, whole_numbers_);
}

void stop_on_map_row(Io& io, std::string_view block, int i, int status, bool whole_numbers) {
  const std::uint64_t line = io.record_number(kUnitMap);
  std::string where = "the " + std::string(block) + " in " + io.name_of(kUnitMap) + ", grid row " +
                      std::to_string(i) + " (1 = southern row)";
  if (status == kEndOfFile) {
    where += ": the file ends after line " + std::to_string(line);
  } else {
    where += ", line " + std::to_string(line) + ": ";
    // The same status is worded by the type of the block: a syntax error speaks of a whole number
    // for integer rows and of a number for real ones. Where the unit kept no text of the refused
    // value, the range message falls back to "a value".
    if (status == kErrorSyntax)
      where += whole_numbers ? "a value is not a whole number" : "a value is not a number";
    else if (status == kErrorConversion)
      where += (io.refused_value().empty() ? std::string("a value")
                                           : "the value " + io.refused_value()) +
               " is beyond the range of " + (whole_numbers ? "an INTEGER" : "a REAL");
    else if (status == kErrorNotFinite)
      where += not_finite_cause(io.name_of(kUnitMap), line);
    else
      where += describe_status(status);
  }
  io.print(kConsole, {where});
  io.print(kConsole, {});
  stop(" Program aborted: " + where);
}

void stop_on_map_value(Io& io, std::string_view block, int i, std::size_t k,
                       std::string_view cause) {
  const std::string where = "the " + std::string(block) + " in " + io.name_of(kUnitMap) +
                            ", grid row " + std::to_string(i) + " (1 = southern row), column " +
                            std::to_string(k + 1) + ", line " +
                            std::to_string(io.record_number(kUnitMap)) + ": " + std::string(cause);
  io.print(kConsole, {where});
  io.print(kConsole, {});
  stop("Program aborted: " + where);
}

void check_frame_values(Io& io, const MapBlockReader& reader, int i,
                        std::span<const std::int32_t> row, std::span<const float> elv,
                        const RowLayout& frame, std::string_view frame_name,
                        std::string_view what) {
  // The readable range comes in 64 bits and may be wider than an INTEGER, so each end is clipped
  // before the cast. An upper limit of 9999999999 becomes 2147483647, which no value of the row
  // can exceed, whereas a plain cast would change the limit.
  const IntegerRange r = readable_integers(frame);
  using Limits = std::numeric_limits<std::int32_t>;
  const std::size_t k = first_outside(
      row, elv, static_cast<std::int32_t>(std::max<std::int64_t>(r.lo, Limits::min())),
      static_cast<std::int32_t>(std::min<std::int64_t>(r.hi, Limits::max())));
  // An index equal to the row length means that no value is outside.
  if (k == row.size()) return;
  stop_on_map_value(io, reader.block(), i, k,
                    std::string(what) + " " + std::to_string(row[k]) +
                        " cannot be written in the " + std::string(frame_name) +
                        " frame of new_shd.r2c apart from the value before it (" +
                        readable_range(frame) + ")");
}

int MapBlockReader::read_row(int i, std::span<float> row) {
  // Set before the read, so that a row that fails is already described with the right type.
  whole_numbers_ = false;
  if (!legacy_) return read_free_form_row(io_, i, row, long_rows_);
  int status = 0;
  io_.read_fmt(kUnitMap, fmt_.read, {Target(row).finite_only()}, &status);
  if (status != 0) return status;
  if (copy_as_integers_) {
    // The buffer belongs to the reader and keeps its storage, so later rows of the same width
    // allocate nothing. The row itself stays real; only the copy is truncated, 2.9 being written
    // as 2.
    whole_.resize(row.size());
    for (std::size_t k = 0; k < row.size(); ++k) whole_[k] = to_integer(row[k]);
    io_.write(kUnitLegacyMapCopy, fmt_.copy, {std::span<const std::int32_t>(whole_)});
  } else {
    io_.write(kUnitLegacyMapCopy, fmt_.copy, {std::span<const float>(row)});
  }
  return 0;
}

// Works like the real version, but the values already suit an integer template and go to the copy
// without conversion.
int MapBlockReader::read_row(int i, std::span<std::int32_t> row) {
  whole_numbers_ = true;
  if (!legacy_) return read_free_form_row(io_, i, row, long_rows_);
  int status = 0;
  io_.read_fmt(kUnitMap, fmt_.read, {row}, &status);
  if (status != 0) return status;
  io_.write(kUnitLegacyMapCopy, fmt_.copy, {std::span<const std::int32_t>(row)});
  return 0;
}

namespace {

template <class T>
int read_block(Io& io, const Store& st, Grid<T>& g, LegacyRowFormat legacy, std::string_view block,
               int& status, std::string* separator) {
  MapBlockReader reader(io, st, legacy, std::string(block));
  reader.read_separator();
  // Handed over before the rows are read, so the caller has the separator even when a row fails.
  if (separator) *separator = reader.separator();
  status = 0;
  for (int i = g.rows(); i >= 1; --i) {
    status = reader.read_row(i, g.row(i));
    // Rows are numbered from 1, so a failing row cannot be mistaken for the 0 of success. The
    // warning for long rows is skipped here, as the caller has a failure to report.
    if (status != 0) return i;
  }
  reader.long_rows_warning();
  return 0;
}

}  // namespace

int read_map_block(Io& io, const Store& st, Grid<float>& g, LegacyRowFormat legacy,
                   std::string_view block, int& status, std::string* separator) {
  return read_block(io, st, g, legacy, block, status, separator);
}

int read_map_block(Io& io, const Store& st, Grid<std::int32_t>& g, LegacyRowFormat legacy,
                   std::string_view block, int& status, std::string* separator) {
  return read_block(io, st, g, legacy, block, status, separator);
}

namespace {

// One record of two INTEGER fields and up to 999 values under `first`; values beyond
// the 999th go on over further records under `rest`, which holds the values' own edit.
// Reverting to the start of `first` would put the 1000th value under I4, which a
// REAL cannot take, and would shift the columns by the two leading fields.
template <class T>
void write_wide_record(RecordRoom& out, const Format& first, const Format& rest, std::int32_t a,
                       std::int32_t b, std::span<const T> values) {
  // Matches the repeat count 999 in the templates. For 2500 values the first record takes 999, and
  // the other 1501 go out under `rest`, whose template starts over by itself after 999: records of
  // 999 and 502 values.
  constexpr std::size_t kPerRecord = 999;
  write_into(out, first, {a, b, values.first(std::min(values.size(), kPerRecord))});
  if (values.size() > kPerRecord) write_into(out, rest, {values.subspan(kPerRecord)});
}

// The rows of a grid echo, from row ycount down to 1, formed in blocks on the run's
// threads: form(i, out) forms the records of row i.
void echo_rows(Io& io, int ycount, int xcount, FunctionRef<void(int, RecordRoom&)> form) {
  // The longest row of either echo: 5 characters per value and 8 for the two leading I4 fields,
  // thus 508 for 100 columns. Integer rows need only 4 per value. The lower bound of 1 keeps a
  // negative xcount out of the cast.
  const std::size_t row_chars = 5 * static_cast<std::size_t>(std::max(xcount, 1)) + 8;
  io.write_items_down(kUnitInfo, ycount, 1, rows_per_block(row_chars), form);
}

}  // namespace

void echo_real_grid(Io& io, const Geometry& g, RealRows rows,
                    std::initializer_list<std::string_view> titles, int lead) {
  static const Format& head = format_of("(2I4, 999I5)");
  static const Format& head_rest = format_of("(999I5)");
  static const Format& body = format_of("(2I4, 999F5.0)");
  static const Format& body_rest = format_of("(999F5.0)");
  std::vector<std::int32_t> numbers, coords;
  column_records(g, numbers, coords);
  const std::int32_t spare = g.xcount + 1;
  write_titles(io, titles);
  RecordRoom& info = io.room(kUnitInfo);
  write_wide_record(info, head, head_rest, lead, lead, std::span<const std::int32_t>(numbers));
  write_wide_record(info, head, head_rest, spare, spare, std::span<const std::int32_t>(coords));
  // The rows are formed on several threads, so the lambda writes only to the `out` it is given and
  // merely reads the geometry and the caller's rows.
  echo_rows(io, g.ycount, g.xcount, [&](int i, RecordRoom& out) {
    write_wide_record(out, body, body_rest, coordinate(i, g.echo_step), i, rows(i));
  });
}

// The two leading fields share the 999 fields of a record with the numbers, so the first record
// holds 997 of them. With 1000 columns the second record starts at column 998.
void echo_int_columns(Io& io, const Geometry& g, int lead) {
  static const Format& all = format_of("(999I4)");
  std::vector<std::int32_t> numbers, coords;
  column_records(g, numbers, coords);
  const std::int32_t spare = g.xcount + 1;
  io.write(kUnitInfo, all, {lead, lead, std::span<const std::int32_t>(numbers)});
  io.write(kUnitInfo, all, {spare, spare, std::span<const std::int32_t>(coords)});
}

void echo_int_grid(Io& io, const Geometry& g, IntRows rows,
                   std::initializer_list<std::string_view> titles, int lead) {
  static const Format& all = format_of("(999I4)");
  write_titles(io, titles);
  echo_int_columns(io, g, lead);
  // All fields are integers under one edit, so a long row can simply start the template again; no
  // second template is needed as for real grids.
  echo_rows(io, g.ycount, g.xcount, [&](int i, RecordRoom& out) {
    write_into(out, all, {coordinate(i, g.echo_step), i, rows(i)});
  });
}

}  // namespace wpp
