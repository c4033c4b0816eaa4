#include "gridio/r2c_writer.hpp"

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
  rec_ = padded(label, 20);
  edit::integer(rec_, value, w);
  record(rec_);
}

void R2cWriter::real(std::string_view label, float value, int w, int d) {
  rec_ = padded(label, 20);
  edit::fixed(rec_, value, w, d);
  record(rec_);
}

void R2cWriter::creation_date(std::string_view label, const DateTime& now) {
  static const Format& date = format_of("(A20, A4, \"-\", A2, \"-\", A2, 2X, A2, \":\", A2)");
  const std::string_view d = now.date, t = now.time;
  io_.write(unit_, date,
            {padded(label, 20), d.substr(0, 4), d.substr(4, 2), d.substr(6, 2), t.substr(0, 2),
             t.substr(2, 2)});
}

namespace {

inline void field(std::string& rec, std::int32_t v, const RowLayout& f) {
  assert(f.edit == RowLayout::Edit::integer);
  edit::integer(rec, v, f.w);
}

inline void field(std::string& rec, float v, const RowLayout& f) {
  assert(f.edit != RowLayout::Edit::integer);
  if (f.edit == RowLayout::Edit::exponent)
    edit::exponent(rec, v, f.w, f.d);
  else
    edit::fixed(rec, v, f.w, f.d);
}

}  // namespace

template <class T>
void R2cWriter::emit_row(std::span<const T> values, const RowLayout& f) {
  const bool counted = f.per_record > 0;
  const std::size_t per = counted ? static_cast<std::size_t>(f.per_record) : values.size();
  const bool lead = f.lead != RowLayout::Lead::none;
  std::size_t at = 0;
  do {  // an empty row is one record too
    const std::size_t n = std::min(per, values.size() - at);
    rec_.clear();
    for (const T v : values.subspan(at, n)) {
      if (lead) rec_.push_back(' ');
      field(rec_, v, f);
    }
    // the group's text before the field that finds no value
    if (f.lead == RowLayout::Lead::text && counted && n < per) rec_.push_back(' ');
    record(rec_);
    at += n;
  } while (at < values.size());
}

void R2cWriter::row(std::span<const float> values, const RowLayout& f) { emit_row(values, f); }

void R2cWriter::row(std::span<const std::int32_t> values, const RowLayout& f) {
  emit_row(values, f);
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid<float>& g) {
  for (int i = w.first_row; i <= w.last_row; ++i) emit_row(w.columns(g.row(i)), f);
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid<std::int32_t>& g) {
  for (int i = w.first_row; i <= w.last_row; ++i) emit_row(w.columns(g.row(i)), f);
}

void R2cWriter::rows(const Window& w, const RowLayout& f, const Grid3<float>& g, int plane) {
  for (int i = w.first_row; i <= w.last_row; ++i) emit_row(w.columns(g.row(i, plane)), f);
}

void R2cWriter::computed_rows(const Window& w, const RowLayout& f,
                              FunctionRef<void(int, std::span<float>)> fill) {
  computed_.resize(static_cast<std::size_t>(w.cols()));
  for (int i = w.first_row; i <= w.last_row; ++i) {
    fill(i, computed_);
    emit_row(std::span<const float>(computed_), f);
  }
}

}  // namespace wpp
