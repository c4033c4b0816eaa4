#include "gridio/r2c_writer.hpp"

#include <algorithm>
#include <cassert>

#include "common/edit.hpp"
#include "common/format.hpp"
#include "common/text.hpp"

namespace wpp {

void R2cWriter::line(std::string_view text) {
  rec_ = padded(text, 40);
  record(rec_);
}

void R2cWriter::blank_comment() { line("#"); }

void R2cWriter::file_type() {
  line(std::string(40, '#'));
  line(":FileType r2c  ASCII  EnSim 1.0");
  blank_comment();
  line("# DataType               2D Rect Cell");
  blank_comment();
}

void R2cWriter::text(std::string_view label, std::string_view value, int w, int gap) {
  rec_ = padded(label, 20);
  rec_.append(static_cast<std::size_t>(gap), ' ');
  edit::text(rec_, value, w);
  record(rec_);
}

void R2cWriter::integer(std::string_view label, std::int32_t value, int w) {
  io_.form(unit_, [&](RecordRoom& out) {
    rec_ = padded(label, 20);
    edit::integer(rec_, value, w);
    out.put(rec_);
  });
}

void R2cWriter::real(std::string_view label, float value, int w, int d) {
  io_.form(unit_, [&](RecordRoom& out) {
    rec_ = padded(label, 20);
    edit::fixed(rec_, value, w, d);
    out.put(rec_);
  });
}

void R2cWriter::creation_date(std::string_view label, const DateTime& now) {
  static const Format& date = format_of("(A20, A4, \"-\", A2, \"-\", A2, 2X, A2, \":\", A2)");
  const std::string_view d = now.date, t = now.time;
  io_.write(unit_, date,
            {padded(label, 20), d.substr(0, 4), d.substr(4, 2), d.substr(6, 2), t.substr(0, 2),
             t.substr(2, 2)});
}

namespace {

// The fields of a row, formed in place: at most this many characters each.
std::size_t field_room(const RowLayout& f) {
  return static_cast<std::size_t>(f.w) + (f.lead != RowLayout::Lead::none ? 1 : 0);
}

inline char* field(char* p, std::int32_t v, const RowLayout& f) {
  assert(f.edit == RowLayout::Edit::integer);
  edit::integer_into(p, v, f.w);
  return p + f.w;
}

inline char* field(char* p, float v, const RowLayout& f) {
  assert(f.edit != RowLayout::Edit::integer);
  if (f.edit == RowLayout::Edit::exponent)
    edit::exponent_into(p, v, f.w, f.d);
  else
    edit::fixed_into(p, v, f.w, f.d);
  return p + f.w;
}

// One row statement into `out`: the values under the layout, over as many records as
// it needs.
template <class T>
void emit_row(RecordRoom& out, std::span<const T> values, const RowLayout& f) {
  const bool counted = f.per_record > 0;
  const std::size_t per = counted ? static_cast<std::size_t>(f.per_record) : values.size();
  const bool lead = f.lead != RowLayout::Lead::none;
  std::size_t at = 0;
  do {  // an empty row is one record too
    const std::size_t n = std::min(per, values.size() - at);
    char* p = out.room(n * field_room(f) + 1);
    for (const T v : values.subspan(at, n)) {
      if (lead) *p++ = ' ';
      p = field(p, v, f);
    }
    // the group's text before the field that finds no value
    if (f.lead == RowLayout::Lead::text && counted && n < per) *p++ = ' ';
    out.end(p);
    at += n;
  } while (at < values.size());
}

}  // namespace

void R2cWriter::row(std::span<const float> values, const RowLayout& f) {
  io_.form(unit_, [&](RecordRoom& out) { emit_row(out, values, f); });
}

void R2cWriter::row(std::span<const std::int32_t> values, const RowLayout& f) {
  io_.form(unit_, [&](RecordRoom& out) { emit_row(out, values, f); });
}

void R2cWriter::block_rows(const Window& w, const RowLayout& f,
                           FunctionRef<void(int, int, BlockBuffer&)> form) {
  const int per_block = rows_per_block(static_cast<std::size_t>(w.cols()) * field_room(f) + 8);
  const int rows = w.rows();
  const std::size_t blocks = static_cast<std::size_t>((rows + per_block - 1) / per_block);
  io_.write_blocks({unit_}, blocks, [&](std::size_t b, BlockOutputs out) {
    const int first = w.first_row + static_cast<int>(b) * per_block;
    form(first, std::min(w.last_row, first + per_block - 1), out[0]);
  });
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid<float>& g) {
  block_rows(w, f, [&](int first, int last, BlockBuffer& out) {
    for (int i = first; i <= last; ++i) emit_row(out, w.columns(g.row(i)), f);
  });
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid<std::int32_t>& g) {
  block_rows(w, f, [&](int first, int last, BlockBuffer& out) {
    for (int i = first; i <= last; ++i) emit_row(out, w.columns(g.row(i)), f);
  });
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid3<float>& g, int plane) {
  block_rows(w, f, [&](int first, int last, BlockBuffer& out) {
    for (int i = first; i <= last; ++i) emit_row(out, w.columns(g.row(i, plane)), f);
  });
}

void R2cWriter::computed_rows(const Window& w, const RowLayout& f,
                              FunctionRef<void(int, std::span<float>)> fill) {
  block_rows(w, f, [&](int first, int last, BlockBuffer& out) {
    // the values of one row at a time, in a buffer of the block's own
    std::vector<float> values(static_cast<std::size_t>(w.cols()));
    for (int i = first; i <= last; ++i) {
      fill(i, values);
      emit_row(out, std::span<const float>(values), f);
    }
  });
}

}  // namespace wpp
