#pragma once
// Edit emitters and field conversions: one small routine per edit kind.
//
// Output: each numeric edit writes exactly its field of w characters in place at a
// `char*` (the *_into forms): the number right-aligned, or w asterisks when it does
// not fit, which stars() writes and nothing else. They allocate nothing and share no
// state, so any number of threads may form fields at once. The forms that append to a
// record text are thin wrappers over them.
//
// A field of asterisks, and an infinity or not-a-number spelled out, is a field that no
// reader of the file can take as a number; so is a number's field that its value fills
// right after the field of another number, which a reader that splits the record at
// blanks takes together with it as one value. Each thread counts the fields of these
// kinds that it forms (unusable_fields()), so that the record layer can tell which
// records hold one without looking at any field that holds a number.
//
// Reals are rounded on their exact binary value to the nearest result, ties to even,
// as the Fortran runtimes do for formatted output: scaled by a power of ten in integer
// or exact double arithmetic where the result is exact, and otherwise with the digits
// of std::to_chars, which rounds the same way. Values too small to be normal count as
// zero, keeping their sign.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wpp::edit {

// --- fields in place: exactly w characters (w >= 1) at `field`

// Iw and Iw.m (m < 0: no minimum digit count; m = 0 writes zero as blanks). Inline:
// it is as short as a call of std::to_chars, and a column's constant w and m fold in.
inline void integer_into(char* field, std::int64_t v, int w, int m = -1);
// Fw.d: fixed point; the zero before the point only when the field has room for it.
void fixed_into(char* field, float v, int w, int d);
// Ew.d: 0.ddd...E+xx (a three-digit exponent takes the place of the letter); the
// zero before the point only when the field has room for it.
void exponent_into(char* field, float v, int w, int d);
// Gw.d: for magnitudes that round to d significant digits from 0.1 up to below 10**d
// (and for zero) fixed point with d significant digits in w-4 columns and four
// blanks, otherwise as Ew.d.
void general_into(char* field, float v, int w, int d);
// Lw: w-1 blanks and T or F.
void logical_into(char* field, bool v, int w);
// The field of a number that does not fit it.
void stars(char* field, int w);

namespace detail {
// The unusable fields this thread has formed, and their count at the last
// take_new_fields(): in the header, so that the test of new_fields() is inline.
inline thread_local std::uint64_t unusable = 0;
inline thread_local std::uint64_t taken = 0;
}  // namespace detail

// How many fields of asterisks or infinity and not-a-number spellings, and fields that
// run into the number before them, this thread has formed so far; the difference across
// a write is what that write formed.
inline std::uint64_t unusable_fields() { return detail::unusable; }

// Where two numbers' fields run together in a record: the field of the first begins
// at `previous`, the second's at `column` and ends before `end` (0 = the record's
// first character). width() is 0 where there is none.
struct RunTogether {
  std::uint32_t previous = 0, column = 0, end = 0;
  std::uint32_t width() const { return end - column; }
};

// A writer that has formed a field that its value fills right after another number's
// field (the record's text shows no blank between them; a field of asterisks on either
// side is counted as such) notes it here, with its place in the record being formed: it
// counts among the unusable fields.
void run_together(std::size_t previous, std::size_t column, std::size_t end);
// Whether a number's field that begins with `first`, right after a number's field that
// ends in `last`, runs into it: neither is a blank, nor the asterisk of a field that is
// counted already.
inline bool runs_into(char last, char first) {
  return first != ' ' && first != '*' && last != ' ' && last != '*';
}

// The unusable fields formed on this thread since the last call, and the first of them
// that ran together (none: width() 0). The record layer calls it where a record ends,
// and once before a write, so that fields formed for other records are not counted.
struct NewFields {
  std::uint64_t count = 0;
  RunTogether first;
};
NewFields take_new_fields();
// Whether this thread has formed one since the last take_new_fields(): the test that a
// record's end makes before it takes them, at the cost of two reads.
inline bool new_fields() { return detail::unusable != detail::taken; }

// Whether v, a number, can be written under Fw.d (1 <= w <= 64) without asterisks.
bool fits_fixed(float v, int w, int d);

namespace detail {

inline constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int k = 0; k < 100; ++k) {
    t[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    t[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return t;
}();

inline constexpr std::array<std::uint64_t, 20> kPow10 = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
  return t;
}();

// Decimal digits of y (1 for 0).
inline int digit_count(std::uint64_t y) {
  y |= 1;  // as many digits, and one for zero
  const int t = (static_cast<int>(std::bit_width(y)) * 1233) >> 12;  // log10(2) ~ 1233 / 4096
  return t + 1 - (y < kPow10[static_cast<std::size_t>(t)]);
}

// Writes the n lowest decimal digits of y (leading zeros where it has fewer) so that
// they end before `end`, and takes them off y; returns where they begin.
inline char* digits_back(char* end, std::uint64_t& y, int n) {
  for (; n >= 2 && y > 0xffffffffu; n -= 2) {
    const std::uint64_t r = y % 100;
    y /= 100;
    end -= 2;
    std::memcpy(end, kPairs.data() + 2 * r, 2);
  }
  if (y > 0xffffffffu) {
    if (n > 0) {
      *--end = static_cast<char>('0' + y % 10);
      y /= 10;
    }
    return end;
  }
  std::uint32_t z = static_cast<std::uint32_t>(y);  // the usual values: 32-bit divisions
  for (; n >= 4; n -= 4) {  // four digits a step: two short chains of divisions
    const std::uint32_t r = z % 10000;
    z /= 10000;
    end -= 4;
    std::memcpy(end, kPairs.data() + 2 * (r / 100), 2);
    std::memcpy(end + 2, kPairs.data() + 2 * (r % 100), 2);
  }
  for (; n >= 2; n -= 2) {
    const std::uint32_t r = z % 100;
    z /= 100;
    end -= 2;
    std::memcpy(end, kPairs.data() + 2 * r, 2);
  }
  if (n > 0) {
    *--end = static_cast<char>('0' + z % 10);
    z /= 10;
  }
  y = z;
  return end;
}

// Blanks over the w characters at `field`, before a number is written over their end:
// a few overlapping stores that depend on w alone, so that they take the same branches
// for every value of a column (a call of memset costs as much as a short field).
inline void blank(char* field, int w) {
  static constexpr char kBlanks[] = "        ";
  if (w >= 8) {
    for (int k = 0; k + 8 < w; k += 8) std::memcpy(field + k, kBlanks, 8);
    std::memcpy(field + w - 8, kBlanks, 8);
  } else if (w >= 4) {
    std::memcpy(field, kBlanks, 4);
    std::memcpy(field + w - 4, kBlanks, 4);
  } else if (w >= 2) {
    std::memcpy(field, kBlanks, 2);
    std::memcpy(field + w - 2, kBlanks, 2);
  } else if (w == 1) {
    *field = ' ';
  }
}

// The low k bytes of a word set, k = 0..8.
inline constexpr std::array<std::uint64_t, 9> kLowBytes = [] {
  std::array<std::uint64_t, 9> t{};
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] << 8 | 0xff;
  return t;
}();

// The two characters of k < 100 as they lie in memory.
inline std::uint64_t pair_bits(std::uint32_t k) {
  std::uint16_t u;
  std::memcpy(&u, kPairs.data() + 2 * k, 2);
  return u;
}

// Iw.m of a number of at most 8 digits in a field of 8 or more columns: its eight
// characters, leading zeros and all, formed in a register (characters stored one by
// one and loaded as a word would stall the load), the zeros that lead it counted from
// the word and turned into blanks, and stored at once. No branch depends on the
// number's length, so that a column of numbers of mixed lengths runs without
// mispredictions. Little-endian: the first characters are the low bytes. false, with
// nothing written, when the number does not fit. (In narrower fields the plain loop
// of digits_back() is as fast.)
inline bool put_eight_digits(char* field, std::uint32_t a, bool neg, int w, int m) {
  const std::uint32_t hi = a / 10000, lo = a % 10000;
  std::uint64_t word = pair_bits(hi / 100) | pair_bits(hi % 100) << 16 | pair_bits(lo / 100) << 32 |
                       pair_bits(lo % 100) << 48;
  const int zeros = std::countr_zero(word ^ 0x3030303030303030u) / 8;  // 8 for a = 0
  int digits = 8 - zeros;
  if (digits == 0 && m != 0) digits = 1;  // zero is one digit, none under Iw.0
  if (m > digits) digits = m;
  if (digits + (neg ? 1 : 0) > w) return false;
  const std::uint64_t mask = kLowBytes[static_cast<std::size_t>(8 - digits)];
  word = (word & ~mask) | (0x2020202020202020u & mask);
  blank(field, w - 8);
  std::memcpy(field + w - 8, &word, 8);
  if (neg) field[w - digits - 1] = '-';
  return true;
}

// Iw.m, false (nothing written) when it does not fit.
inline bool put_integer(char* field, std::int64_t v, int w, int m) {
  const bool neg = v < 0;
  std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if constexpr (std::endian::native == std::endian::little) {
    if (w >= 8 && a < 100000000 && m <= 8)
      return put_eight_digits(field, static_cast<std::uint32_t>(a), neg, w, m);
  }
  const int n = m == 0 && v == 0 ? 0 : digit_count(a);
  const int digits = m > n ? m : n;
  if (digits + (neg ? 1 : 0) > w) return false;
  blank(field, w);
  char* p = digits_back(field + w, a, digits);
  if (neg) p[-1] = '-';
  return true;
}

}  // namespace detail

inline void integer_into(char* field, std::int64_t v, int w, int m) {
  if (!detail::put_integer(field, v, w, m)) stars(field, w);
}

// Fw.d of a value v of at least +0: x = v * kFixedScale[d] (d <= 8) is exact in double
// precision, round_scaled(x) rounds it to a whole number y (x below 2**52) and
// scaled_fixed() writes the field of y into exactly w characters at `field`, false
// (and nothing written) when it does not fit. fixed_into() is these three steps
// where they apply; the row writers use them to build tables of fields.
inline constexpr double kFixedScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
inline std::uint64_t round_scaled(double x) {
  // Adding and taking away 2**52 rounds x to a whole number in the default rounding
  // mode (to nearest, ties to even), as nearbyint does; x < 2**63, so the signed
  // conversion (one instruction, the unsigned one is not) is exact.
  constexpr double k2p52 = 4503599627370496.0;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>((x + k2p52) - k2p52));
}
bool scaled_fixed(char* field, std::uint64_t y, int w, int d);

// The free-form writer's fields: a 4-byte integer in 12 columns, a 2-byte one in 7,
// a real in 15 (7 significant digits in 11 columns and 4 blanks for magnitudes that
// round to 0.1 up to below 10 000 000, otherwise d.ddddddd with a two-digit
// exponent), a logical in 2.
inline constexpr int kListIntWidth = 12;
inline constexpr int kListShortWidth = 7;
inline constexpr int kListRealWidth = 15;
inline constexpr int kListLogicalWidth = 2;
void list_real_into(char* field, float v);

// --- the same fields appended to a record text; w = 0 gives the minimal width (for
// Gw.d that of the form chosen, with its four blanks), w < 0 nothing.
void integer(std::string& out, std::int64_t v, int w, int m = -1);
void fixed(std::string& out, float v, int w, int d);
void exponent(std::string& out, float v, int w, int d);
void general(std::string& out, float v, int w, int d);
void logical(std::string& out, bool v, int w);
// Aw (w >= 0): right-aligned, or the leftmost w characters; A (w < 0): the whole text.
void text(std::string& out, std::string_view s, int w);

// Field input (fixed-format reads). Blanks inside a field are ignored and an all-blank
// field reads 0. false when the field is not a valid number.
bool read_integer_field(std::string_view field, std::int64_t& v);
// Fw.d input: a decimal point in the field overrides d; without one the digits are
// divided by 10**d; an exponent (E, D, or a sign after the digits) may follow.
bool read_real_field(std::string_view field, int d, float& v);

// Free-form input values (blanks are separators, so none occur inside a token).
// An integer is an optionally signed whole number; a real also takes decimals,
// exponent forms and the infinity and not-a-number spellings.
bool parse_integer(std::string_view token, std::int64_t& v);
bool parse_real(std::string_view token, float& v);
bool parse_logical(std::string_view token, bool& v);

// For a token (or a fixed-format field, blanks ignored) that parse_real() or
// read_real_field() refused: whether it is a number whose magnitude lies beyond the
// range of a REAL ("1e39"), rather than no number at all.
bool beyond_real_range(std::string_view token);

// Values too small to be normal count as zero in this program.
inline float flush_subnormal(float x) {
  return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x;
}

}  // namespace wpp::edit
