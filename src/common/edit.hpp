#pragma once
// Edit emitters and field conversions: one small routine per edit kind.
//
// Output: each numeric edit writes exactly its field of w characters in place at a
// `char*` (the *_into forms): the number right-aligned, or w asterisks when it does
// not fit, which stars() writes and nothing else. They allocate nothing and keep no
// state, so any number of threads may form fields at once. The forms that append to a
// record text are thin wrappers over them.
//
// Reals are rounded on their exact binary value to the nearest result, ties to even,
// as the Fortran runtimes do for formatted output: scaled by a power of ten in integer
// or exact double arithmetic where the result is exact, and otherwise with the digits
// of std::to_chars, which rounds the same way. Values too small to be normal count as
// zero, keeping their sign.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace wpp::edit {

// --- fields in place: exactly w characters (w >= 1) at `field`

// Iw and Iw.m (m < 0: no minimum digit count; m = 0 writes zero as blanks).
void integer_into(char* field, std::int64_t v, int w, int m = -1);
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

// Values too small to be normal count as zero in this program.
inline float flush_subnormal(float x) {
  return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x;
}

}  // namespace wpp::edit
