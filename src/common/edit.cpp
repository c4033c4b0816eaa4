#include "common/edit.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace wpp::edit {
namespace {

using detail::blank;
using detail::digit_count;
using detail::digits_back;
using detail::kPow10;

__extension__ typedef unsigned __int128 u128;

// 5**k for k = 0..55 (5**55 < 2**128).
constexpr int kMaxPow5 = 55;
constexpr std::array<u128, kMaxPow5 + 1> kPow5 = [] {
  std::array<u128, kMaxPow5 + 1> t{};
  t[0] = 1;
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 5;
  return t;
}();

// 10**k for k = -39..39, the nearest doubles: only a first guess of a decade.
constexpr int kDecadeBias = 39;
constexpr double kDecade[] = {1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30,
                              1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20,
                              1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10,
                              1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,
                              1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,
                              1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,
                              1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,
                              1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39};

// Fields that no reader can take as a number, formed by this thread; the count at the
// last take_new_fields(), and the first field that ran together since then.
using detail::taken;
using detail::unusable;
thread_local RunTogether first_run_together;

// A float taken apart. Values too small to be normal count as zero.
struct Real {
  explicit Real(float v) : bits(std::bit_cast<std::uint32_t>(v)), neg(bits >> 31 != 0) {}
  std::uint32_t magnitude() const { return bits & 0x7fffffffu; }
  bool special() const { return magnitude() >= 0x7f800000u; }
  bool zero() const { return magnitude() < 0x00800000u; }
  float abs() const { return zero() ? 0.0f : std::bit_cast<float>(magnitude()); }
  // |v| = m * 2**q, m < 2**24 (normal values only)
  std::uint64_t m() const { return (bits & 0x7fffffu) | 0x800000u; }
  int q() const { return static_cast<int>(magnitude() >> 23) - 150; }
  std::uint32_t bits;
  bool neg;
};

// Infinity and not-a-number, right-aligned, in the longest spelling that fits; false
// when none fits.
bool put_special(char* field, int w, const Real& r) {
  std::string_view s;
  if (r.magnitude() > 0x7f800000u)
    s = "NaN";
  else if (!r.neg)
    s = w >= 8 ? "Infinity" : "Inf";
  else
    s = w >= 9 ? "-Infinity" : "-Inf";
  const int n = static_cast<int>(s.size());
  if (n > w) return false;  // stars() counts it
  ++unusable;
  blank(field, w);
  std::memcpy(field + (w - n), s.data(), s.size());
  return true;
}

// The digits of y with d of them after the point, with a sign when neg, right-aligned
// in the w characters at `field`; a zero before the point when the whole part is zero
// and the field has room for it. false, with nothing written, when they do not fit.
bool put_scaled(char* field, int w, bool neg, std::uint64_t y, int d) {
  const int n = digit_count(y);
  bool zero = n <= d;  // "0." before the decimals
  int len = (zero ? d + 2 : n + 1) + (neg ? 1 : 0);
  if (len > w) {
    if (!zero || len - 1 > w) return false;
    zero = false;
  }
  blank(field, w);
  char* p = digits_back(field + w, y, d);
  *--p = '.';
  if (n > d)
    p = digits_back(p, y, n - d);
  else if (zero)
    *--p = '0';
  if (neg) p[-1] = '-';
  return true;
}

// Fw.d, false (nothing written) when it does not fit.
// Inlined into each of its callers: fixed_into() writes most of the fields of a run, and
// the test of a field's width (fits_fixed) must not make it a call there.
[[gnu::always_inline]] inline bool put_fixed(char* field, int w, float v, int d) {
  const Real r(v);
  if (r.special()) return put_special(field, w, r);
  if (d < 0) d = 0;
  const float a = r.abs();
  if (d <= 8) {
    const double x = static_cast<double>(a) * kFixedScale[d];  // exact: 24 + 27 bits
    if (x < 1e15) return put_scaled(field, w, r.neg, round_scaled(x), d);
  }
  // A large value or many decimals: the exact decimal expansion of the library. A
  // float has at most 149 decimals; those beyond are zeros.
  constexpr int kMaxDecimals = 149;
  char buf[40 + 1 + kMaxDecimals];
  const int shown = std::min(d, kMaxDecimals);
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, shown);
  const int whole = static_cast<int>(res.ptr - buf) - (shown > 0 ? shown + 1 : 0);
  const bool optional_zero = whole == 1 && buf[0] == '0' && d > 0;
  const int len = whole + 1 + d + (r.neg ? 1 : 0);
  if (len > w && (!optional_zero || len - 1 > w)) return false;
  const bool drop_zero = len > w;
  blank(field, w);
  char* p = field + w - (d - shown);
  std::memset(p, '0', static_cast<std::size_t>(d - shown));
  p -= shown;
  std::memcpy(p, buf + whole + 1, static_cast<std::size_t>(shown));
  *--p = '.';
  if (!drop_zero) {
    p -= whole;
    std::memcpy(p, buf, static_cast<std::size_t>(whole));
  }
  if (r.neg) p[-1] = '-';
  return true;
}

// a * 10**s rounded to a whole number y, to nearest, ties to even, on the exact value
// of a = m * 2**q: a product or quotient of whole numbers in 128 bits, the remainder
// deciding the rounding. false when the numbers pass 128 bits or y passes 2**63.
bool round_half_even(u128 whole, u128 rest, u128 divisor, std::uint64_t& y) {
  // rest / divisor is the fraction below one; compare it with one half
  const u128 other = divisor - rest;
  if (rest > other || (rest == other && (whole & 1) != 0)) ++whole;
  if ((whole >> 63) != 0) return false;
  y = static_cast<std::uint64_t>(whole);
  return true;
}

bool scale_round(std::uint64_t m, int q, int s, std::uint64_t& y) {
  if (s >= 0) {
    if (s > 44) return false;  // m * 5**s < 2**128
    const u128 p = m * kPow5[static_cast<std::size_t>(s)];
    const int k = q + s;  // a * 10**s = p * 2**k
    if (k >= 0) {
      if (k >= 63 || (p >> (63 - k)) != 0) return false;
      y = static_cast<std::uint64_t>(p << k);
      return true;
    }
    if (-k >= 127) {  // below one half
      y = 0;
      return true;
    }
    const u128 one = u128{1} << -k;
    return round_half_even(p >> -k, p & (one - 1), one, y);
  }
  const int t = -s;  // a / 10**t = m * 2**(q - t) / 5**t
  const int k = q - t;
  if (t > 38 || k > 103 || k < -38) return false;
  const u128 num = k >= 0 ? u128{m} << k : u128{m};
  const u128 den =
      k >= 0 ? kPow5[static_cast<std::size_t>(t)] : kPow5[static_cast<std::size_t>(t)] << -k;
  if ((num >> 64) == 0 && (den >> 64) == 0) {
    const std::uint64_t n64 = static_cast<std::uint64_t>(num),
                        d64 = static_cast<std::uint64_t>(den);
    return round_half_even(n64 / d64, n64 % d64, d64, y);
  }
  return round_half_even(num / den, num % den, den, y);
}

// The first `sig` significant digits of a value, rounded to nearest, ties to even, on
// its exact binary value, and the decimal exponent e of the rounded value (d.ddd *
// 10**e; 0 for zero, whose digits are all zeros). They are written back to front: as
// a whole number (up to 17 digits, the usual case), or as the library's text of the
// first n of them, the others being zeros.
class Significant {
 public:
  Significant(const Real& r, int sig);
  int e() const { return e_; }
  // Writes the `count` digits before those written so far (the last ones first) so
  // that they end before `end`; returns where they begin.
  char* put_back(char* end, int count) {
    if (!in_text_) return digits_back(end, rest_, count);
    for (; count > 0; --count, --next_) *--end = next_ <= n_ ? text_[next_ - 1] : '0';
    return end;
  }

 private:
  static constexpr int kCap = 120;  // a float has at most 112 significant digits
  int e_ = 0;
  std::uint64_t rest_ = 0;  // the digits not yet written
  bool in_text_ = false;
  int next_ = 0;  // the digits not yet written: the first next_
  int n_ = 0;
  char text_[kCap];
};

// sig (1 to 17) significant digits as a whole number y of exactly sig digits, and the
// exponent e: a scaled by the power of ten that the first guess of its decade gives,
// then by one decade more or less when the rounded value leaves sig digits (a guess
// one off, or a rounding that carries into a further digit). false where the numbers
// pass what scale_round() takes.
bool round_to_digits(const Real& r, int sig, std::uint64_t& y, int& e) {
  const float a = r.abs();
  int e10 =
      ((static_cast<int>(r.magnitude() >> 23) - 127) * 1233) >> 12;  // floor(log10(a)), or one less
  if (static_cast<double>(a) >= kDecade[e10 + 1 + kDecadeBias]) ++e10;
  for (int tries = 0; tries < 4; ++tries) {
    if (!scale_round(r.m(), r.q(), sig - 1 - e10, y)) return false;
    if (y >= kPow10[static_cast<std::size_t>(sig)]) {
      ++e10;
    } else if (y < kPow10[static_cast<std::size_t>(sig - 1)]) {
      --e10;
    } else {
      e = e10;
      return true;
    }
  }
  return false;
}

Significant::Significant(const Real& r, int sig) {
  if (r.zero()) return;
  if (sig <= 17 && round_to_digits(r, sig, rest_, e_)) return;
  // d.ddd...e+xx from the library: very small values and many digits
  char buf[kCap + 16];
  const int shown = std::min(sig, kCap) - 1;
  const auto res =
      std::to_chars(buf, buf + sizeof buf, r.abs(), std::chars_format::scientific, shown);
  text_[0] = buf[0];
  if (shown > 0) std::memcpy(text_ + 1, buf + 2, static_cast<std::size_t>(shown));
  in_text_ = true;
  n_ = shown + 1;
  next_ = sig;
  const char* x = buf + (shown > 0 ? shown + 3 : 2);  // after the 'e'
  int ex = 0;
  std::from_chars(x + 1, res.ptr, ex);
  e_ = *x == '-' ? -ex : ex;
}

// E+xx, or +xxx when the exponent takes three digits: four characters ending before
// `end`.
char* exponent_back(char* end, int x) {
  const int ax = x < 0 ? -x : x;
  std::uint64_t u = static_cast<std::uint64_t>(ax);
  char* p = digits_back(end, u, ax > 99 ? 3 : 2);
  *--p = x < 0 ? '-' : '+';
  if (ax <= 99) *--p = 'E';
  return p;
}

// Ew.d: 0. and d digits, then the exponent; the zero goes when the field is short.
bool put_exponent(char* field, int w, bool neg, bool zero, Significant& s, int d) {
  const int len = (neg ? 1 : 0) + 2 + d + 4;
  if (len - 1 > w) return false;
  blank(field, w);
  char* p = exponent_back(field + w, zero ? 0 : s.e() + 1);
  p = s.put_back(p, d);  // d is all the digits, or none
  *--p = '.';
  if (len <= w) *--p = '0';
  if (neg) p[-1] = '-';
  return true;
}

// The sig digits of s in fixed point: the point after the first e + 1 of them (e >= 0),
// or "0." before them (e = -1, the zero going when the field is short).
bool put_significant_fixed(char* field, int w, bool neg, Significant& s, int sig) {
  const int whole = s.e() + 1;
  const int len = (neg ? 1 : 0) + sig + 1 + (whole == 0 ? 1 : 0);
  const bool zero = whole == 0 && len <= w;
  if (len - (whole == 0 ? 1 : 0) > w) return false;
  blank(field, w);
  char* p = s.put_back(field + w, sig - whole);
  *--p = '.';
  p = s.put_back(p, whole);
  if (zero) *--p = '0';
  if (neg) p[-1] = '-';
  return true;
}

bool put_general(char* field, int w, float v, int d) {
  const Real r(v);
  if (r.special()) return put_special(field, w, r);
  const int sig = d < 1 ? 1 : d;
  const int fw = w - 4;  // the fixed form's columns, before its four blanks
  bool fits;
  if (r.zero()) {
    fits = fw >= 1 && put_scaled(field, fw, r.neg, 0, sig - 1);
  } else {
    Significant s(r, sig);
    if (s.e() < -1 || s.e() > sig - 1)
      return put_exponent(field, w, r.neg, false, s, d < 0 ? 0 : d);
    fits = fw >= 1 && put_significant_fixed(field, fw, r.neg, s, sig);
  }
  if (fits) std::memset(field + fw, ' ', 4);
  return fits;
}

// Appends one field of w characters formed by into(field, w); w = 0: formed in the
// `widest` columns it can take, without the blanks before it.
template <class Into>
void append_field(std::string& out, int w, int widest, Into into) {
  if (w < 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w > 0 ? w : widest));
  into(out.data() + at, w > 0 ? w : widest);
  if (w == 0) {
    const std::size_t first = out.find_first_not_of(' ', at);
    out.erase(at, (first == std::string::npos ? out.size() : first) - at);
  }
}

}  // namespace

void stars(char* field, int w) {
  ++unusable;
  if (w > 0) std::memset(field, '*', static_cast<std::size_t>(w));
}

void run_together(std::size_t previous, std::size_t column, std::size_t end) {
  if (first_run_together.width() == 0)
    first_run_together = {static_cast<std::uint32_t>(previous), static_cast<std::uint32_t>(column),
                          static_cast<std::uint32_t>(end)};
  ++unusable;
}

NewFields take_new_fields() {
  const NewFields f{unusable - taken, first_run_together};
  taken = unusable;
  first_run_together = {};
  return f;
}

bool fits_fixed(float v, int w, int d) {
  char field[64];
  return w >= 1 && w <= static_cast<int>(sizeof field) && !Real(v).special() &&
         put_fixed(field, w, v, d);
}

bool scaled_fixed(char* field, std::uint64_t y, int w, int d) {
  return put_scaled(field, w, false, y, d);
}

void fixed_into(char* field, float v, int w, int d) {
  if (!put_fixed(field, w, v, d)) stars(field, w);
}

void exponent_into(char* field, float v, int w, int d) {
  const Real r(v);
  bool fits;
  if (r.special()) {
    fits = put_special(field, w, r);
  } else {
    Significant s(r, d < 1 ? 1 : d);
    fits = put_exponent(field, w, r.neg, r.zero(), s, d < 0 ? 0 : d);
  }
  if (!fits) stars(field, w);
}

void general_into(char* field, float v, int w, int d) {
  if (!put_general(field, w, v, d)) stars(field, w);
}

void logical_into(char* field, bool v, int w) {
  if (w > 1) std::memset(field, ' ', static_cast<std::size_t>(w - 1));
  if (w > 0) field[w - 1] = v ? 'T' : 'F';
}

void list_real_into(char* field, float v) {
  const Real r(v);
  if (r.special()) {
    put_special(field, kListRealWidth, r);  // always fits
    return;
  }
  if (!r.zero()) {
    Significant s(r, 7);
    if (s.e() >= -1 && s.e() <= 6) {
      put_significant_fixed(field, kListRealWidth - 4, r.neg, s, 7);  // at most 10 characters
      std::memset(field + kListRealWidth - 4, ' ', 4);
      return;
    }
  }
  // d.ddddddd and the exponent: at most 14 characters
  Significant s(r, 8);
  blank(field, kListRealWidth);
  char* p = exponent_back(field + kListRealWidth, s.e());
  p = s.put_back(p, 7);
  *--p = '.';
  p = s.put_back(p, 1);
  if (r.neg) p[-1] = '-';
}

void integer(std::string& out, std::int64_t v, int w, int m) {
  append_field(out, w, 21 + std::max(m, 0), [&](char* f, int fw) { integer_into(f, v, fw, m); });
}

void fixed(std::string& out, float v, int w, int d) {
  append_field(out, w, 42 + std::max(d, 0), [&](char* f, int fw) { fixed_into(f, v, fw, d); });
}

void exponent(std::string& out, float v, int w, int d) {
  append_field(out, w, 9 + std::max(d, 0), [&](char* f, int fw) { exponent_into(f, v, fw, d); });
}

void general(std::string& out, float v, int w, int d) {
  append_field(out, w, 13 + std::max(d, 0), [&](char* f, int fw) { general_into(f, v, fw, d); });
}

void logical(std::string& out, bool v, int w) {
  append_field(out, w < 1 ? 1 : w, 1, [&](char* f, int fw) { logical_into(f, v, fw); });
}

void text(std::string& out, std::string_view s, int w) {
  if (w < 0) {
    out.append(s);
  } else if (static_cast<int>(s.size()) >= w) {
    out.append(s.substr(0, static_cast<std::size_t>(w)));
  } else {
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  }
}

bool parse_integer(std::string_view t, std::int64_t& v) {
  if (t.empty()) return false;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  std::uint64_t a = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), a);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  if (a > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  v = neg ? -static_cast<std::int64_t>(a) : static_cast<std::int64_t>(a);
  return true;
}

namespace {

// Rewrites Fortran number spellings (leading +, D or Q exponents, an exponent that is
// only a sign after the digits) into what std::from_chars takes; false when the token
// is no number in any of them.
bool plain_spelling(std::string_view t, std::string& s) {
  s.clear();
  s.reserve(t.size() + 2);
  std::size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
    if (t[k] == '-') s.push_back('-');
    ++k;
  }
  bool mantissa_digit = false, seen_exp = false;
  for (; k < t.size(); ++k) {
    char c = t[k];
    if (!seen_exp && (c == 'd' || c == 'D' || c == 'q' || c == 'Q' || c == 'e' || c == 'E')) {
      if (!mantissa_digit) return false;
      s.push_back('e');
      seen_exp = true;
      if (k + 1 < t.size() && t[k + 1] == '+') ++k;
    } else if (!seen_exp && (c == '+' || c == '-') && mantissa_digit) {
      s.push_back('e');
      if (c == '-') s.push_back('-');
      seen_exp = true;
    } else {
      if (c >= '0' && c <= '9' && !seen_exp) mantissa_digit = true;
      s.push_back(c);
    }
  }
  return !s.empty() && s != "-";
}

bool parse_real_slow(std::string_view t, float& v) {
  std::string s;
  if (!plain_spelling(t, s)) return false;
  float x = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), x);
  if (r.ptr != s.data() + s.size()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // underflow reads as zero; overflow is not a value this program can hold
    double d = 0;
    auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
    if (rd.ec != std::errc() || std::fabs(d) > 1.0) return false;
    v = std::copysign(0.0f, static_cast<float>(d));
    return true;
  }
  if (r.ec != std::errc()) return false;
  v = flush_subnormal(x);
  return true;
}

}  // namespace

bool parse_real(std::string_view t, float& v) {
  if (t.empty()) return false;
  float x = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), x);
  if (r.ec == std::errc() && r.ptr == t.data() + t.size()) {
    v = flush_subnormal(x);
    return true;
  }
  return parse_real_slow(t, v);
}

bool beyond_real_range(std::string_view token) {
  std::string t;
  for (char c : token)
    if (c != ' ' && c != '\t') t.push_back(c);
  std::string s;
  if (!plain_spelling(t, s) || s.find_first_not_of("-.0123456789e") != std::string::npos)
    return false;
  // strtod, unlike from_chars, tells an overflow (a huge value) from an underflow; the
  // spelling holds only digits, a point, signs and an exponent, whatever the locale
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() &&
         std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max());
}

bool parse_logical(std::string_view t, bool& v) {
  if (!t.empty() && t[0] == '.') t.remove_prefix(1);
  if (t.empty()) return false;
  char c = t[0];
  if (c == 'T' || c == 't') {
    v = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    v = false;
    return true;
  }
  return false;
}

namespace {
std::string_view without_blanks(std::string_view field, char* buf, std::size_t cap) {
  std::size_t n = 0;
  for (char c : field)
    if (c != ' ' && c != '\t' && n < cap) buf[n++] = c;
  return {buf, n};
}
}  // namespace

bool read_integer_field(std::string_view field, std::int64_t& v) {
  char buf[128];
  if (field.size() > sizeof buf) return false;
  std::string_view t = without_blanks(field, buf, sizeof buf);
  if (t.empty()) {
    v = 0;
    return true;
  }
  return parse_integer(t, v);
}

bool read_real_field(std::string_view field, int d, float& v) {
  char buf[128];
  if (field.size() > sizeof buf) return false;
  std::string_view t = without_blanks(field, buf, sizeof buf);
  if (t.empty()) {
    v = 0.0f;
    return true;
  }
  if (t.find('.') != std::string_view::npos || d <= 0) return parse_real(t, v);
  // No point: the digits carry d implied decimals; split off any exponent.
  std::size_t k = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  std::size_t m = k;
  while (m < t.size() && t[m] >= '0' && t[m] <= '9') ++m;
  if (m == k) return parse_real(t, v);  // Inf, NaN or not a number
  std::int64_t e = 0;
  if (m < t.size()) {
    std::string_view rest = t.substr(m);
    if (rest[0] == 'e' || rest[0] == 'E' || rest[0] == 'd' || rest[0] == 'D' || rest[0] == 'q' ||
        rest[0] == 'Q')
      rest.remove_prefix(1);
    if (!parse_integer(rest, e)) return false;
  }
  std::string s(t.substr(0, m));
  if (s[0] == '+') s.erase(0, 1);
  s.push_back('e');
  s += std::to_string(e - d);
  return parse_real(s, v);
}

}  // namespace wpp::edit
