#include "common/row_writer.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/edit.hpp"

namespace wpp {

namespace {

// The fields of n values under a row template, with the template's text before each,
// from p on; returns the end. Values whose field is in the tables take a copy of
// `Stride` characters and one of 4 (either may pass the end of the field by up to
// Stride characters: the caller leaves room); the others are formed as the edit says.
// D: the decimals of the F edit, where the tables hold them.
template <std::size_t Stride, int D>
char* put_real_fields(const Format::Row& t, const float* v, std::size_t n, char* p) {
  const std::size_t pre = t.prefix.size();
  const std::size_t field = pre + static_cast<std::size_t>(t.w);
  constexpr std::uint64_t kUnit = D == 0 ? 1 : D == 1 ? 10 : D == 2 ? 100 : D == 3 ? 1000 : 10000;
  constexpr double kScale = static_cast<double>(kUnit);
  for (std::size_t k = 0; k < n; ++k, p += field) {
    const float x = v[k];
    if constexpr (Stride > 0) {
      // at least +0 and finite: the bits of the float as a number below those of infinity
      if (std::bit_cast<std::uint32_t>(x) < 0x7f800000u) {
        const double s = static_cast<double>(x) * kScale;  // exact
        if (s < 1e15) {
          const std::uint64_t y = edit::round_scaled(s);
          const std::uint64_t q = y / kUnit;
          if (q < t.common) {
            std::memcpy(p, t.fields.data() + q * Stride, Stride);
            if constexpr (D > 0)
              std::memcpy(p + field - D, t.tails.data() + (y - q * kUnit) * 4, 4);
            continue;
          }
        }
      }
    }
    std::memcpy(p, t.prefix.data(), pre);
    edit::fixed_into(p + pre, x, t.w, t.d);
  }
  return p;
}

template <std::size_t Stride, class T>
char* put_int_fields(const Format::Row& t, const T* v, std::size_t n, char* p) {
  const std::size_t pre = t.prefix.size();
  const std::size_t field = pre + static_cast<std::size_t>(t.w);
  for (std::size_t k = 0; k < n; ++k, p += field) {
    const std::int64_t x = v[k];
    if constexpr (Stride > 0) {
      if (static_cast<std::uint64_t>(x) < t.common) {  // a negative value is no table entry
        std::memcpy(p, t.fields.data() + static_cast<std::size_t>(x) * Stride, Stride);
        continue;
      }
    }
    std::memcpy(p, t.prefix.data(), pre);
    edit::integer_into(p + pre, x, t.w, t.d);
  }
  return p;
}

// The items of a write as runs of values of one type each.
struct RowItems {
  std::span<const Arg> args;
  bool real;
  std::size_t count() const {
    std::size_t n = 0;
    for (const Arg& a : args) {
      if (real ? a.kind() != ValueKind::real
               : (a.kind() != ValueKind::i4 && a.kind() != ValueKind::i2))
        return 0;
      n += a.size();
    }
    return n;
  }
};

// Rows whose fields stand without a text between them, in an output whose fields are
// checked: each record is looked at once it is formed.
struct FieldCheck {
  bool on;
  std::size_t width;
  void operator()(const char* record, std::size_t n) const {
    if (on) run_together_fields(record, n, width);
  }
};

template <std::size_t Stride>
void write_row_records(const Format::Row& t, std::span<const Arg> args, std::size_t total,
                       RecordRoom& out) {
  const std::size_t per_record = static_cast<std::size_t>(t.repeat);
  const std::size_t pre = t.prefix.size();
  const std::size_t field = pre + static_cast<std::size_t>(t.w);
  const FieldCheck check{pre == 0 && out.checks_fields(), field};
  std::size_t a = 0, k = 0;  // the item and the value in it that come next
  for (std::size_t left = total; left > 0;) {
    const std::size_t n = std::min(per_record, left);
    left -= n;
    char* p = out.room(n * field + pre + Stride);
    char* const record = p;
    for (std::size_t need = n; need > 0;) {
      while (k >= args[a].size()) {
        ++a;
        k = 0;
      }
      const Arg& item = args[a];
      const std::size_t take = std::min(need, item.size() - k);
      if (t.op == Format::Op::f) {
        const float* v = item.run<float>().data() + k;
        switch (Stride > 0 ? t.d : -1) {
          case 0:
            p = put_real_fields<Stride, 0>(t, v, take, p);
            break;
          case 1:
            p = put_real_fields<Stride, 1>(t, v, take, p);
            break;
          case 2:
            p = put_real_fields<Stride, 2>(t, v, take, p);
            break;
          case 3:
            p = put_real_fields<Stride, 3>(t, v, take, p);
            break;
          case 4:
            p = put_real_fields<Stride, 4>(t, v, take, p);
            break;
          default:
            p = put_real_fields<0, 0>(t, v, take, p);
            break;
        }
      } else if (std::span<const std::int32_t> r = item.run<std::int32_t>(); !r.empty()) {
        p = put_int_fields<Stride>(t, r.data() + k, take, p);
      } else {
        p = put_int_fields<Stride>(t, item.run<std::int16_t>().data() + k, take, p);
      }
      k += take;
      need -= take;
    }
    // items that run out inside the group leave the group's text after the last value
    if (n < per_record) {
      std::memcpy(p, t.prefix.data(), pre);
      p += pre;
    }
    check(record, n);
    out.end(p);
  }
}

}  // namespace

void run_together_fields(const char* record, std::size_t n, std::size_t width) {
  for (std::size_t k = 1; k < n; ++k) {
    const char* f = record + k * width;
    if (edit::runs_into(f[-1], f[0]))
      edit::run_together(k * width - width, k * width, k * width + width);
  }
}

bool write_rows(const Format& f, std::span<const Arg> args, RecordRoom& out) {
  const Format::Row* t = f.row();
  if (!t) return false;
  const std::size_t total = RowItems{args, t->op == Format::Op::f}.count();
  if (total == 0) return false;
  switch (t->stride) {
    case 8:
      write_row_records<8>(*t, args, total, out);
      break;
    case 16:
      write_row_records<16>(*t, args, total, out);
      break;
    default:
      write_row_records<0>(*t, args, total, out);
      break;
  }
  return true;
}

void write_into(RecordRoom& out, const Format& f, std::span<const Arg> args, const Counts& counts) {
  if (!write_rows(f, args, out))
    write_formatted(
        f, args, [&](std::string_view rec) { out.put(rec); }, counts, out.checks_fields());
}

}  // namespace wpp
