#pragma once
// Fixed-format record templates. A template such as (A14, I3, 1X, F8.3) is parsed
// once into a list of edit items; applying it to the items of a write (or the
// variables of a read) follows the rules of formatted I/O (ISO/IEC 1539-1, 13.4):
//  - a number too wide for its field is written as asterisks;
//  - when the items run out, output goes on through literal texts up to the next
//    edit that needs an item, then the record ends;
//  - when the closing parenthesis is reached with items left, the record ends and the
//    template starts again at its last top-level group, with that group's repeat
//    count, or at its start when it has no group;
//  - every write or read statement begins a new record.
// A repeat count may be a variable, written <name>: its value is given with each
// write, as in Format("(A23, <m>I8)") applied with counts {m}.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.hpp"
#include "common/items.hpp"
#include "common/stop.hpp"

namespace wpp {

// A template that cannot be applied: a fault of the program, not of its input.
class FormatError : public InternalError {
 public:
  using InternalError::InternalError;
};

// Receives the records that a write produces.
using RecordSink = FunctionRef<void(std::string_view)>;

// Hands out the records that a read consumes; false at the end of the file.
using RecordSource = FunctionRef<bool(std::string_view&)>;

class Format {
 public:
  enum class Op : std::uint8_t { literal, a, i, f, e, g, l, x, slash, open, close };
  struct Edit {
    explicit Edit(Op o) : op(o) {}
    Op op;
    int w = -1;          // field width; -1 where the edit has none (A without width)
    int d = -1;          // decimals, digits (Iw.m), or -1
    int repeat = 1;      // for open: repeat count, or -1 - k for the k-th variable count
    int match = -1;      // for open and close: index of the matching parenthesis
    bool group = false;  // for open: a parenthesised group (a reversion point)
    std::string text;    // for literal
  };

  explicit Format(std::string_view tmpl);
  const std::string& source() const { return source_; }
  const std::vector<Edit>& edits() const { return edits_; }
  int reversion_point() const { return reversion_; }

  // A template that writes arrays of numbers as rows: r repeats of a text (possibly
  // empty) and one F or I edit, as (999F5.0), (999(" ", F8.3)) or (999I5). Each record
  // takes r values; when the last record is not full, the text follows its last value.
  // Writers take such rows in one run (write_rows); null for every other template.
  struct Row {
    Op op = Op::f;  // f or i
    int repeat = 0;
    int w = 0, d = 0;  // d: the decimals of F, the minimum digit count of I (or -1)
    std::string prefix;
    // The text and field of the values met most often, looked up instead of formed,
    // `stride` characters for each whole number q below `common`. I: the field of the
    // value q. F (at most 4 decimals): with y the value times 10**d rounded (values of
    // at least +0 only), the field of y up to its point for the whole part q of
    // y / 10**d; `tails` holds the d decimals of each remainder r (4 characters each).
    // Empty when text and field together pass 16 characters.
    std::vector<char> fields;
    std::size_t stride = 0;
    std::uint64_t common = 0;
    std::vector<char> tails;
  };
  const Row* row() const { return row_.repeat > 0 ? &row_ : nullptr; }
  const Row* real_row() const { return row_.repeat > 0 && row_.op == Op::f ? &row_ : nullptr; }
  const Row* int_row() const { return row_.repeat > 0 && row_.op == Op::i ? &row_ : nullptr; }

 private:
  void parse_list(std::string_view s, std::size_t& k, bool top);
  std::string source_;
  std::vector<Edit> edits_;
  void find_row();
  int nvars_ = 0;
  int reversion_ = 0;
  Row row_;
};

// A format with the values of its variable repeat counts for one statement.
struct Counts {
  std::array<int, 4> v{};
  int n = 0;
  Counts() = default;
  Counts(std::initializer_list<int> c) {
    for (int x : c) v[static_cast<std::size_t>(n++)] = x;
  }
};

// The parsed form of a template text, parsed once and kept for the whole run.
const Format& format_of(std::string_view tmpl);

// A template written in the code, as a template argument: fmt<"(A14, I3)">() is its
// parsed form, parsed where it stands the first time that line runs and kept, so that
// a record written there again costs no parse and no look-up.
template <std::size_t N>
struct TemplateText {
  char text[N];
  constexpr TemplateText(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t k = 0; k < N; ++k) text[k] = s[k];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};
template <TemplateText T>
const Format& fmt() {
  static const Format f(T.view());
  return f;
}

// One fixed-format write: the records go to `sink`. With `check_fields`, for an output
// that programs read, a number that fills its field right after another number's field
// is noted (edit::run_together): a reader that splits the record at blanks would take
// the two as one.
void write_formatted(const Format& f, std::span<const Arg> args, const RecordSink& sink,
                     const Counts& counts = {}, bool check_fields = false);

// Result of a read: 0 success, -1 end of file, positive an error number.
inline constexpr int kEndOfFile = -1;
inline constexpr int kEndOfRecord = -2;
inline constexpr int kErrorSyntax = 59;      // a value that is not of its variable's type
inline constexpr int kErrorConversion = 64;  // a number out of its variable's range
// An infinity or not-a-number read into a real that takes finite numbers only
// (Target::finite_only).
inline constexpr int kErrorNotFinite = 1010;

// Stores an integer read from a record into a 4-byte or 2-byte INTEGER variable:
// 0, or kErrorConversion when the value is out of the variable's range.
int store_integer(Slot s, std::int64_t v);

// One fixed-format read from the records of `source`. Returns the status; a field that
// holds no value of its variable's kind, or one beyond its range, is left in `refused`
// (its blanks around it dropped) when one is given.
int read_formatted(const Format& f, std::span<const Target> vars, const RecordSource& source,
                   const Counts& counts = {}, std::string* refused = nullptr);

// Records of one write into text values (an internal write).
std::vector<std::string> format_records(const Format& f, std::span<const Arg> args,
                                        const Counts& counts = {});
std::string format_text(std::string_view tmpl, Args args);

// Fixed-format read from a text value (an internal read of one record).
int read_formatted_text(std::string_view text, const Format& f, std::span<const Target> vars);

}  // namespace wpp
