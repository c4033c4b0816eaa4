#pragma once
// The data blocks of the map file and their grid echo on the info file.
//
// Every block of the map file is one separator line (its content is ignored) and then
// one row per grid row, from the northern row (ycount) down to the southern row (1),
// each row holding the values of columns 1..xcount from west to east. In the keyword
// layout each row is one free-form read, so a row may span several lines and ends
// where xcount values have been read; the rest of its last line is skipped. In the
// legacy layout each row is read under a fixed template of the block, and the
// separator line and every row are copied to the converted map (new_format.map).
//
// The grid echo lists a block on the info file:
//   the title records;
//   the column numbers: two leading fields (`lead`), then 1..xcount;
//   the column coordinates: xcount + 1 twice, then (j - 1) * echo_step;
//   one record per row from ycount down to 1: (i - 1) * echo_step, i, the values.
// Real grids write the first two under (2I4, 999I5) and the rows under
// (2I4, 999F5.0); integer grids write every record under (999I4). Rows longer than
// 999 values go on over further records: those of real grids under (999I5) and
// (999F5.0), so that the columns stay in line, those of integer grids under (999I4).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/convert.hpp"
#include "common/format.hpp"
#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

// The keyword layout begins with a "#" comment line or a ":" keyword line; any
// other first character marks the legacy layout.
inline MapLayout layout_of(char first) {
  return first == '#' || first == ':' ? MapLayout::keyword : MapLayout::legacy;
}
inline bool keyword_layout(const MapFile& map) { return map.map_mode == MapLayout::keyword; }

// How the legacy layout reads the rows of one block and copies them to
// new_format.map, e.g. {format_of("(999F4.0)"), format_of("(999(\" \", F5.0))")}.
// A copy template whose data edits are I writes real values truncated to whole
// numbers.
struct LegacyRowFormat {
  const Format& read;
  const Format& copy;
};

// The rows of one block whose last line held values beyond xcount, which a free-form
// row leaves unread.
class LongRows {
 public:
  void note(int i, std::uint64_t line);
  // One warning for the block on the console and the info file: how many rows, and
  // the first of them with its line in the map file. Nothing when there were none;
  // the count starts again for the next block.
  void warn(Io& io, const Geometry& g, std::string_view block);

 private:
  int count_ = 0;
  int first_row_ = 0;
  std::uint64_t first_line_ = 0;
};

// Row i (1 = south) of a block as one free-form read of unit 31 with a status result,
// noting in `long_rows` a row whose last line holds more values. Returns the status;
// a real spelled as an infinity or not-a-number fails it with kErrorNotFinite.
int read_free_form_row(Io& io, int i, std::span<float> row, LongRows& long_rows);
int read_free_form_row(Io& io, int i, std::span<std::int32_t> row, LongRows& long_rows);

// Reads the blocks of one map file on unit 31, row by row. Reading a row allocates
// nothing per value. `block` names the block being read in the messages ("elevation
// block", "class % block of class 2 (forest)").
class MapBlockReader {
 public:
  MapBlockReader(Io& io, const Store& st, LegacyRowFormat legacy, std::string block);

  // The next block read with the same templates.
  void start_block(std::string block) { block_ = std::move(block); }

  // The separator line, cut or padded to 80 columns; in the legacy layout it is
  // copied under (A80). The end of the file ends the run with a diagnostic that
  // names the block.
  const std::string& read_separator();

  // Row i (1 = south): a free-form read in the keyword layout, a read under the legacy
  // template followed by the copy otherwise (a row that fails is not copied). Returns
  // the read's status: 0, kEndOfFile or a positive error number (kErrorNotFinite for
  // a real spelled as an infinity or not-a-number, in either layout). A free-form row whose
  // last line holds values beyond xcount is noted for long_rows_warning().
  int read_row(int i, std::span<float> row);
  int read_row(int i, std::span<std::int32_t> row);

  // The warning for the rows of the block that held more values than xcount (the
  // values beyond are not read); see LongRows::warn.
  void long_rows_warning() { long_rows_.warn(io_, geometry_, block_); }

  // Ends the run on row i of the block, whose read gave `status`; see stop_on_map_row.
  [[noreturn]] void stop_on_row(int i, int status) const;

  const std::string& separator() const { return separator_; }
  // The block being read, as the messages name it.
  const std::string& block() const { return block_; }

 private:
  Io& io_;
  const Geometry& geometry_;
  bool legacy_;
  LegacyRowFormat fmt_;
  bool copy_as_integers_;
  bool whole_numbers_ = false;  // the last row read was of integers
  std::string block_;
  std::string separator_;
  std::vector<std::int32_t> whole_;  // a real row truncated for an integer copy
  LongRows long_rows_;
};

// Reads a whole block into a grid: the separator line, then rows ycount down to 1,
// then the warning for rows holding more than xcount values. Returns 0 when every row
// was read, otherwise the row index i (1 = south) of the first row whose read failed,
// with its status in `status`. The separator line is left in `separator` when one is
// given.
int read_map_block(Io& io, const Store& st, Grid<float>& g, LegacyRowFormat legacy,
                   std::string_view block, int& status, std::string* separator = nullptr);
int read_map_block(Io& io, const Store& st, Grid<std::int32_t>& g, LegacyRowFormat legacy,
                   std::string_view block, int& status, std::string* separator = nullptr);

// Ends the run on row i (1 = south, as the grid echo numbers rows) of a map block
// whose read gave `status`, right after that read: one console record naming the
// block, the map file, the row, the file's line and the cause (a value that cannot
// be read, an infinity or not-a-number shown as written, or the end of the file), an
// empty record, and a stop whose text says the same. The caller writes the block's
// own message first.
[[noreturn]] void stop_on_map_row(Io& io, std::string_view block, int i, int status,
                                  bool whole_numbers);

// The values of a block that reach the outputs are those of the cells whose elevation
// is above 0, the cells of the network: every output clears the others from its window
// (a no-data value there is harmless). The column (0-based) of the first such cell of a
// row whose value lies outside lo..hi, row.size() when there is none; `elv` is the same
// row of the elevations, or empty where every cell's value reaches an output. The
// values are numbers (the reader refuses an infinity or not-a-number).
template <class T>
std::size_t first_outside(std::span<const T> row, std::span<const float> elv, T lo, T hi) {
  // almost every row lies inside: its least and its greatest value, in one pass that
  // the compiler vectorises, clear it
  T least = hi, most = lo;
  for (const T v : row) {
    least = v < least ? v : least;
    most = v > most ? v : most;
  }
  if (!(least < lo) && !(most > hi)) return row.size();
  for (std::size_t k = 0; k < row.size(); ++k)
    if ((elv.empty() || elv[k] > 0.0f) && (row[k] < lo || row[k] > hi)) return k;
  return row.size();
}

// Row i of an integer block whose values the watershed file gives as they are, in a
// frame whose fields stand without blanks between them (layout `frame`): a value of a
// cell of the network that would fill its field, or pass it, would run into the value
// before it, and a reader of the file would take the two as one; it stops the run
// (stop_on_map_value), naming `what` ("the river class") and the frame.
void check_frame_values(Io& io, const MapBlockReader& reader, int i,
                        std::span<const std::int32_t> row, std::span<const float> elv,
                        const RowLayout& frame, std::string_view frame_name, std::string_view what);

// Ends the run on a value of a block, right after its row (i, 1 = south) was read, at
// column k (0-based): one console record naming the block, the map file, the cell, the
// file's line and `cause` (the value as written and what fits), an empty record, and a
// stop whose text says the same.
[[noreturn]] void stop_on_map_value(Io& io, std::string_view block, int i, std::size_t k,
                                    std::string_view cause);

// Row i (1 = south) of the grid being echoed; called on the run's threads, so it may
// only read what it shares.
using RealRows = FunctionRef<std::span<const float>(int)>;
using IntRows = FunctionRef<std::span<const std::int32_t>(int)>;

// The grid echo of a block on the info file (unit 51). Each title record is written
// as it stands ("" gives an empty record); `lead` fills the two leading fields of the
// column-number record. The size and the coordinate step come from the geometry.
void echo_real_grid(Io& io, const Geometry& g, RealRows rows,
                    std::initializer_list<std::string_view> titles, int lead);
void echo_int_grid(Io& io, const Geometry& g, IntRows rows,
                   std::initializer_list<std::string_view> titles, int lead);

// The column-number and coordinate records of the integer grid echo alone.
void echo_int_columns(Io& io, const Geometry& g, int lead);

inline void echo_grid(Io& io, const Geometry& geometry, const Grid<float>& g,
                      std::initializer_list<std::string_view> titles, int lead) {
  echo_real_grid(
      io, geometry, [&g](int i) { return g.row(i); }, titles, lead);
}
inline void echo_grid(Io& io, const Geometry& geometry, const Grid<std::int32_t>& g,
                      std::initializer_list<std::string_view> titles, int lead) {
  echo_int_grid(
      io, geometry, [&g](int i) { return g.row(i); }, titles, lead);
}

}  // namespace wpp
