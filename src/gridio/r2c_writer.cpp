#include "gridio/r2c_writer.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "common/edit.hpp"
#include "common/format.hpp"
#include "common/header_checks.hpp"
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

int readable_columns(const RowLayout& f) { return f.lead == RowLayout::Lead::none ? f.w - 1 : f.w; }

namespace {

std::int64_t power_of_ten(int k) {
  std::int64_t p = 1;
  for (; k > 0; --k) p *= 10;
  return p;
}

}  // namespace

IntegerRange readable_integers(const RowLayout& f) {
  assert(f.edit == RowLayout::Edit::integer);
  const int c = readable_columns(f);
  if (c < 1 || c > 18) return {};
  // c digits, or a sign and c - 1 digits
  return {1 - power_of_ten(c - 1), power_of_ten(c) - 1};
}

bool readable(const RowLayout& f, std::int64_t v) { return readable_integers(f).holds(v); }

bool readable(const RowLayout& f, float v) {
  assert(f.edit == RowLayout::Edit::fixed);
  return edit::fits_fixed(v, readable_columns(f), f.d);
}

float surely_readable(const RowLayout& f) {
  if (f.edit == RowLayout::Edit::exponent) return 0.0f;
  // below 10**k - 1 a value keeps at most k digits before the point once rounded: with
  // a sign, the point and the decimals (Fw.d always writes its point) it takes c columns
  const int c = readable_columns(f);
  const int k = f.edit == RowLayout::Edit::integer ? c - 1 : c - std::max(f.d, 0) - 2;
  return k >= 1 && k <= 18 ? static_cast<float>(power_of_ten(k) - 1) : 0.0f;
}

std::string readable_range(const RowLayout& f) {
  assert(f.edit != RowLayout::Edit::exponent);
  const int c = readable_columns(f);
  std::string range(1, f.edit == RowLayout::Edit::fixed ? 'F' : 'I');
  range += std::to_string(f.w);
  if (f.edit == RowLayout::Edit::fixed) {
    range += '.';
    range += std::to_string(f.d);
    range += ": ";
    range += fixed_field_range(c, f.d);
    return range;
  }
  const IntegerRange r = readable_integers(f);
  range += ": ";
  range += std::to_string(r.lo);
  range += " to ";
  range += std::to_string(r.hi);
  return range;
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

// Whether each of the values surely leaves a blank before it under a layout whose
// fields stand without one, as readable() says: a test of every value, or-ed without a
// branch, that the compiler turns into a few vector instructions for four values at
// once, so that the fields themselves are looked at only when a value comes near the
// width. Integers from the lowest readable one up: their offsets from it or-ed together
// stay below a power of two only when each does, and that power is at most the count of
// readable values (a value between it and the highest is looked at in its field).
bool surely_apart(std::span<const std::int32_t> v, const RowLayout& f) {
  const int c = readable_columns(f);
  if (c < 1 || c > 9) return false;
  const auto lo = static_cast<std::uint32_t>(1 - power_of_ten(c - 1));  // as a 32-bit pattern
  const std::uint32_t count = static_cast<std::uint32_t>(power_of_ten(c) + power_of_ten(c - 1) - 1);
  const std::uint32_t below = std::bit_floor(count);
  std::uint32_t offsets = 0;
  for (const std::int32_t x : v) offsets |= static_cast<std::uint32_t>(x) - lo;
  return offsets < below;
}

bool surely_apart(std::span<const float> v, const RowLayout& f) {
  const float bound = surely_readable(f);
  std::uint32_t outside = 0;  // infinities and NaN are outside too
  for (const float x : v) outside |= static_cast<std::uint32_t>(!(std::fabs(x) < bound));
  return outside == 0;
}

// One row statement into `out`: the values under the layout, over as many records as
// it needs. Where the fields stand without a blank between them and the output is
// checked, a record whose values come near the width has its fields looked at for
// values that run together.
template <class T>
void emit_row(RecordRoom& out, std::span<const T> values, const RowLayout& f) {
  const bool counted = f.per_record > 0;
  const std::size_t per = counted ? static_cast<std::size_t>(f.per_record) : values.size();
  const bool lead = f.lead != RowLayout::Lead::none;
  const bool apart = !lead && out.checks_fields();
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
    // without a lead the record is its n fields of w characters
    const auto w = static_cast<std::size_t>(f.w);
    if (apart && !surely_apart(values.subspan(at, n), f)) run_together_fields(p - n * w, n, w);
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
