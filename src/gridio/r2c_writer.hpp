#pragma once
// The writer of r2c grid files (EnSim ASCII "2D Rect Cell"): their header records and
// the data rows of a window of any grid. Every r2c file of the run goes through it.
//
// Header records are fixed-format records of a label in 20 columns and a value, or a
// whole line of 40 columns. Data rows are formed in place, straight from spans of grid
// rows, one record statement per row: a row longer than its layout's record length
// goes on over further records, as a row template such as (999(" ", F10.3)) does when
// it starts again at its group. The rows of a window are formed in blocks on the run's
// threads and written in order (Io::write_blocks); nothing is allocated per value or
// per row.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "common/io.hpp"

namespace wpp {

// How the values of a data row are written: one field per value under Iw, Fw.d or
// Ew.d, each preceded by nothing, by a 1X blank or by a " " text, and at most
// `per_record` values to a record (0: the whole row is one record, however long).
//
// The two blanks differ at the end of a record: when the values run out inside the
// repeated group, a template goes on through its texts up to the next field, so a row
// under (999(" ", F10.3)) whose last record holds fewer than 999 values ends in one
// blank; a 1X blank is never written at the end of a record.
struct RowLayout {
  enum class Edit : std::uint8_t { integer, fixed, exponent };
  enum class Lead : std::uint8_t { none, x, text };
  Edit edit;
  int w;
  int d = -1;
  Lead lead = Lead::none;
  int per_record = 999;
};

// The layouts by the row templates they stand for.
namespace rows {
// (999Iw)
constexpr RowLayout I(int w) { return {RowLayout::Edit::integer, w}; }
// (999Fw.d)
constexpr RowLayout F(int w, int d) { return {RowLayout::Edit::fixed, w, d}; }
// (999(" ", Fw.d))
constexpr RowLayout blank_F(int w, int d) {
  return {RowLayout::Edit::fixed, w, d, RowLayout::Lead::text};
}
// (999(" ", Ew.d))
constexpr RowLayout blank_E(int w, int d) {
  return {RowLayout::Edit::exponent, w, d, RowLayout::Lead::text};
}
// (999(1X, Fw.d)) and (999(1X, Ew.d))
constexpr RowLayout x_F(int w, int d) { return {RowLayout::Edit::fixed, w, d, RowLayout::Lead::x}; }
constexpr RowLayout x_E(int w, int d) {
  return {RowLayout::Edit::exponent, w, d, RowLayout::Lead::x};
}
// The same fields with the whole row in one record, the repeat count being the
// row's length, as in (<xCount>(1X, F8.2)).
constexpr RowLayout one_record(RowLayout f) {
  f.per_record = 0;
  return f;
}
}  // namespace rows

// What a reader that splits a data row at blanks takes from the fields of an Iw or Fw.d
// layout: a value that the field holds, and that leaves a blank before it where no
// blank leads the field (one that fills such a field runs into the value before it). The
// checks of the values that reach an output take their ranges from its layout here.
// The columns such a value may take: the field's width, less one without a lead.
int readable_columns(const RowLayout& f);
// The readable whole numbers of an Iw layout, lo to hi.
struct IntegerRange {
  std::int64_t lo = 0, hi = -1;
  bool holds(std::int64_t v) const { return v >= lo && v <= hi; }
};
IntegerRange readable_integers(const RowLayout& f);
bool readable(const RowLayout& f, std::int64_t v);
bool readable(const RowLayout& f, float v);
// A magnitude below which every value of either sign is readable (0 when none is sure,
// as under Ew.d).
float surely_readable(const RowLayout& f);
// The layout's edit and its readable values: "I5: -999 to 9999", "F8.1: -99999.9 to
// 999999.9".
std::string readable_range(const RowLayout& f);

class R2cWriter {
 public:
  R2cWriter(Io& io, int unit) : io_(io), unit_(unit) {}
  R2cWriter(const R2cWriter&) = delete;
  R2cWriter& operator=(const R2cWriter&) = delete;

  Io& io() { return io_; }
  int unit() const { return unit_; }

  // --- header records
  // (A40): the text padded with blanks, or cut, to 40 columns.
  void line(std::string_view text);
  // (A40): "#" and 39 blanks, the empty comment line between header groups.
  void blank_comment();
  // The opening records of every r2c file: a ruled line, the file type and the data
  // type, each of the last two followed by an empty comment line.
  void file_type();
  // Names the part of the file that the records from here on belong to ("frame 6
  // Elevation"), for the report of a field that holds no number.
  void part(std::string_view name) { io_.set_part(unit_, name); }
  // (A20, nX, Aw): the label padded to 20 columns, n blanks, the value under Aw.
  void text(std::string_view label, std::string_view value, int w, int gap = 0);
  // (A20, Iw)
  void integer(std::string_view label, std::int32_t value, int w);
  // (A20, Fw.d)
  void real(std::string_view label, float value, int w, int d);
  // (A20, A4, "-", A2, "-", A2, 2X, A2, ":", A2): the label and the local date and time
  // to the minute.
  void creation_date(std::string_view label, const DateTime& now);
  // One record as it stands.
  void record(std::string_view rec) { io_.record(unit_, rec); }

  // --- data rows
  // One row statement: the values under the layout, over as many records as it needs.
  void row(std::span<const float> values, const RowLayout& f);
  void row(std::span<const std::int32_t> values, const RowLayout& f);
  // The rows of a window of a grid (or of one plane of a stack of grids), south first,
  // each written from the span of the window's columns of the grid row.
  void rows(const Window& w, const RowLayout& f, const Grid<float>& g);
  void rows(const Window& w, const RowLayout& f, const Grid<std::int32_t>& g);
  void rows(const Window& w, const RowLayout& f, const Grid3<float>& g, int plane);
  // Rows whose values are computed: fill(i, values) sets the window's values of row i.
  // The rows are formed on the run's threads: `fill` may only read what it shares.
  void computed_rows(const Window& w, const RowLayout& f,
                     FunctionRef<void(int, std::span<float>)> fill);

 private:
  // The rows of the window in blocks formed on the run's threads (Io::write_blocks):
  // form(first, last, out) forms rows first..last into out.
  void block_rows(const Window& w, const RowLayout& f,
                  FunctionRef<void(int, int, BlockBuffer&)> form);

  Io& io_;
  int unit_;
  std::string rec_;
};

}  // namespace wpp
