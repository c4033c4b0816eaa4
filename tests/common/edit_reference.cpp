// The numeric edits and the free-form writer as they were before they wrote their
// fields in place: each field built as a text through std::to_chars and appended to a
// string. Kept, unchanged but for their namespace, as the reference of the
// differential tests of the in-place emitters (edit_fields_test.cpp).

#include "edit_reference.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/edit.hpp"

namespace wpp::test::string_edits {

namespace {

constexpr double kFixedScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
std::uint64_t round_scaled(double x) {
  constexpr double k2p52 = 4503599627370496.0;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>((x + k2p52) - k2p52));
}
constexpr int kListRealWidth = edit::kListRealWidth;

}  // namespace

namespace {

void pad_append(std::string& out, std::string_view body, int w) {
  if (w > static_cast<int>(body.size())) out.append(static_cast<std::size_t>(w) - body.size(), ' ');
  out.append(body);
}

// Infinity and not-a-number, right-aligned, in the longest spelling that fits.
void special(std::string& out, float v, int w) {
  std::string_view s;
  if (std::isnan(v))
    s = "NaN";
  else if (v > 0)
    s = (w == 0 || w >= 8) ? "Infinity" : "Inf";
  else
    s = (w == 0 || w >= 9) ? "-Infinity" : "-Inf";
  if (w == 0) w = static_cast<int>(s.size());
  if (static_cast<int>(s.size()) > w)
    stars(out, w);
  else
    pad_append(out, s, w);
}

// Digits of |v| in fixed point with d decimals, rounded to nearest, ties to even;
// always with a decimal point ("12." for d = 0).
std::string_view fixed_digits(char* buf, std::size_t cap, float a, int d) {
  // A float times 10**d (d <= 8) is exact in double precision (24 + 27 bits), so
  // rounding that product to an integer in the default mode rounds the exact binary
  // value to nearest, ties to even, as the general path does, only much faster.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (d >= 0 && d <= 8 && a < 1e15 / kPow10[d]) {
    double y = std::nearbyint(static_cast<double>(a) * kPow10[d]);
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(y));
    std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    std::size_t ud = static_cast<std::size_t>(d);
    char* p = buf;
    if (n <= ud) {  // no digit before the point: 0.0dd
      *p++ = '0';
      *p++ = '.';
      for (std::size_t k = n; k < ud; ++k) *p++ = '0';
      std::memcpy(p, digits, n);
      p += n;
    } else {
      std::memcpy(p, digits, n - ud);
      p += n - ud;
      *p++ = '.';
      std::memcpy(p, digits + (n - ud), ud);
      p += ud;
    }
    return {buf, static_cast<std::size_t>(p - buf)};
  }
  auto r = std::to_chars(buf, buf + cap - 1, a, std::chars_format::fixed, d);
  if (d == 0) *r.ptr++ = '.';
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// Decimal exponent e of |v| rounded to `sig` significant digits (v = m * 10**e,
// 1 <= m < 10), and those digits without the point.
int scientific_digits(float a, int sig, std::string& digits) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t epos = s.find('e');
  digits.clear();
  for (char c : s.substr(0, epos))
    if (c != '.') digits.push_back(c);
  int e = 0;
  std::string_view es = s.substr(epos + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), e);
  return e;
}

void append_exponent(std::string& body, int e, bool letter) {
  char buf[8];
  int a = e < 0 ? -e : e;
  if (letter) body.push_back('E');
  body.push_back(e < 0 ? '-' : '+');
  auto r = std::to_chars(buf, buf + sizeof buf, a);
  std::size_t n = static_cast<std::size_t>(r.ptr - buf);
  std::size_t want = letter ? 2 : 3;
  if (n < want) body.append(want - n, '0');
  body.append(buf, n);
}

// Writes `body` (with an optional leading "0" that may be dropped) and a sign.
void signed_field(std::string& out, bool neg, std::string_view body, int w) {
  int len = static_cast<int>(body.size()) + (neg ? 1 : 0);
  // the zero before the point may go when the field is short, but not the only digit
  bool optional_zero = body.size() > 2 && body[0] == '0' && body[1] == '.';
  if (w == 0) w = len;
  if (len > w) {
    if (optional_zero && len - 1 <= w) {
      body.remove_prefix(1);
      --len;
    } else {
      stars(out, w);
      return;
    }
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  char* p = out.data() + at;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (neg) *p++ = '-';
  std::memcpy(p, body.data(), body.size());
}

}  // namespace

// The digits of y with d of them after the point, right-aligned in the w characters at
// `field`, with a zero before the point when the field has room for it. false when
// they do not fit.
bool scaled_fixed(char* field, std::uint64_t y, int w, int d) {
  char digits[20];  // least significant first
  int n = 0;
  for (; y > 0xffffffffu; y /= 10) digits[n++] = static_cast<char>('0' + y % 10);
  std::uint32_t z = static_cast<std::uint32_t>(y);  // the usual values: 32-bit divisions
  do {
    digits[n++] = static_cast<char>('0' + z % 10);
    z /= 10;
  } while (z != 0);
  const int len = n <= d ? d + 2 : n + 1;
  bool zero = n <= d;  // "0." before the decimals, the zero going when the field is short
  if (len > w) {
    if (!zero || len - 1 > w) return false;
    zero = false;
  }
  char* p = field + w;
  for (int q = 0; q < d; ++q) *--p = q < n ? digits[q] : '0';
  *--p = '.';
  for (int q = d; q < n; ++q) *--p = digits[q];
  if (zero) *--p = '0';
  while (p > field) *--p = ' ';  // a few blanks: no call of memset
  return true;
}

namespace {

// Fw.d of a value of at least +0 whose scaled value lies below 10**15, right-aligned
// in the w characters at `field`: the common case, without building a text first.
// false when the value is not such a value or does not fit the field; the general
// path then writes it (with its sign, or as asterisks).
bool plain_fixed(char* field, float v, int w, int d) {
  if (!(v >= 0.0f) || std::signbit(v) || d < 0 || d > 8 || w < 1) return false;
  const double x = static_cast<double>(v) * kFixedScale[d];  // exact, as in fixed_digits
  if (!(x < 1e15)) return false;
  return scaled_fixed(field, round_scaled(x), w, d);
}

}  // namespace

void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

namespace {

// The digits, leading zeros and sign of Iw.m: the field's length (w = 0: the minimal
// one), or -1 when the number does not fit w columns.
struct IntegerParts {
  char digits[24];
  int n = 0, zeros = 0, len = 0;
  bool neg = false;
  IntegerParts(std::int64_t v, int m) : neg(v < 0) {
    std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    auto r = std::to_chars(digits, digits + sizeof digits, a);
    n = static_cast<int>(r.ptr - digits);
    if (m == 0 && v == 0) n = 0;
    zeros = m > n ? m - n : 0;
    len = n + zeros + (neg ? 1 : 0);
  }
  // the field in one piece: blanks, sign, leading zeros, digits
  void put(char* p, int w) const {
    std::memset(p, ' ', static_cast<std::size_t>(w - len));
    p += w - len;
    if (neg) *p++ = '-';
    std::memset(p, '0', static_cast<std::size_t>(zeros));
    std::memcpy(p + zeros, digits, static_cast<std::size_t>(n));
  }
};

}  // namespace

void integer(std::string& out, std::int64_t v, int w, int m) {
  const IntegerParts parts(v, m);
  if (w == 0) w = parts.len;
  if (parts.len > w) {
    stars(out, w);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  parts.put(out.data() + at, w);
}

void fixed(std::string& out, float v, int w, int d) {
  if (w > 0 && w <= 64) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(w));
    if (plain_fixed(out.data() + at, v, w, d)) return;
    out.resize(at);
  }
  if (!std::isfinite(v)) return special(out, v, w);
  char buf[64];
  std::string_view body = fixed_digits(buf, sizeof buf, std::fabs(v), d < 0 ? 0 : d);
  signed_field(out, std::signbit(v), body, w);
}

void exponent(std::string& out, float v, int w, int d) {
  if (!std::isfinite(v)) return special(out, v, w);
  float a = std::fabs(v);
  std::string digits;
  int sig = d < 1 ? 1 : d;
  int e = scientific_digits(a, sig, digits);
  int fe = a == 0.0f ? 0 : e + 1;
  std::string body = "0.";
  body.append(digits, 0, static_cast<std::size_t>(d < 0 ? 0 : d));
  int ae = fe < 0 ? -fe : fe;
  append_exponent(body, fe, ae <= 99);
  signed_field(out, std::signbit(v), body, w);
}

void general(std::string& out, float v, int w, int d) {
  if (!std::isfinite(v)) return special(out, v, w);
  float a = std::fabs(v);
  int sig = d < 1 ? 1 : d;
  int decimals;
  if (a == 0.0f) {
    decimals = sig - 1;
  } else {
    std::string digits;
    int e = scientific_digits(a, sig, digits);
    if (e < -1 || e > sig - 1) return exponent(out, v, w, d);
    decimals = sig - 1 - e;
  }
  int fw = w - 4;
  std::size_t before = out.size();
  fixed(out, v, fw < 0 ? 0 : fw, decimals);
  if (fw < 0 || out.find('*', before) != std::string::npos) {
    out.resize(before);
    stars(out, w);
    return;
  }
  out.append(4, ' ');
}

void list_real(std::string& out, float v) {
  if (!std::isfinite(v)) return special(out, v, kListRealWidth);
  float a = std::fabs(v);
  if (a == 0.0f) return signed_field(out, std::signbit(v), "0.0000000E+00", kListRealWidth);
  // The fixed form holds 7 significant digits for magnitudes that round to 0.1 up to
  // below 10 000 000. Find the decade, round, and step up a decade when the rounding
  // carried into an eighth digit.
  if (a >= 0.01f && a < 1.0e7f) {
    static constexpr double kDecade[] = {1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    int e = -2;
    while (e < 6 && static_cast<double>(a) >= kDecade[e + 2]) ++e;
    static constexpr double kScale[] = {1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0};
    if (std::nearbyint(static_cast<double>(a) * kScale[e + 2]) >= 1e7) ++e;
    if (e >= -1 && e <= 6) {
      char buf[64];
      std::string_view body = fixed_digits(buf, sizeof buf, a, 6 - e);
      signed_field(out, std::signbit(v), body, 11);
      out.append(4, ' ');
      return;
    }
  }
  // d.ddddddd with a signed exponent of at least two digits
  std::string digits;
  int e = scientific_digits(a, 8, digits);
  std::string body;
  body.push_back(digits[0]);
  body.push_back('.');
  body.append(digits, 1, std::string::npos);
  append_exponent(body, e, true);
  signed_field(out, std::signbit(v), body, kListRealWidth);
}

void write_list(std::span<const Arg> args, int wrap,
                const std::function<void(std::string_view)>& sink) {
  std::string rec;
  rec.assign(1, ' ');
  bool after_number = false;
  ArgCursor cur(args);
  while (!cur.done()) {
    Value v = cur.next();
    std::size_t before = rec.size();
    bool fresh = before == 1;
    switch (v.kind) {
      case ValueKind::i4:
        integer(rec, v.i, edit::kListIntWidth);
        break;
      case ValueKind::i2:
        integer(rec, v.i, edit::kListShortWidth);
        break;
      case ValueKind::real:
        list_real(rec, v.r);
        break;
      case ValueKind::logical:
        rec.append(edit::kListLogicalWidth - 1, ' ');
        rec.push_back(v.l ? 'T' : 'F');
        break;
      case ValueKind::text:
        if (after_number) rec.push_back(' ');
        rec.append(v.s);
        break;
    }
    if (!fresh && rec.size() > static_cast<std::size_t>(wrap)) {
      // does not fit: end the record before this item and start it again on a new one
      std::string item = rec.substr(before);
      if (v.kind == ValueKind::text && after_number) item.erase(0, 1);
      rec.resize(before);
      sink(rec);
      rec.assign(1, ' ');
      rec.append(item);
    }
    after_number = v.kind != ValueKind::text;
  }
  sink(rec);
}

}  // namespace wpp::test::string_edits
