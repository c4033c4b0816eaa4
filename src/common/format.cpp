#include "common/format.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/edit.hpp"
#include "common/row_writer.hpp"
#include "common/thread_scratch.hpp"

namespace wpp {
namespace {

[[noreturn]] void bad_template(std::string_view tmpl, std::string_view why) {
  throw FormatError("bad record template " + std::string(tmpl) + ": " + std::string(why));
}

void skip_blanks(std::string_view s, std::size_t& k) {
  while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
}

bool read_number(std::string_view s, std::size_t& k, int& v) {
  std::size_t b = k;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  if (k == b) return false;
  auto r = std::from_chars(s.data() + b, s.data() + k, v);
  return r.ec == std::errc();
}

}  // namespace

// The outer parenthesis leaves no edit, so parse_list starts inside it. find_row comes last
// because it needs the finished list with its matches.
Format::Format(std::string_view tmpl) : source_(tmpl) {
  std::size_t k = 0;
  skip_blanks(tmpl, k);
  if (k >= tmpl.size() || tmpl[k] != '(') bad_template(tmpl, "it must begin with (");
  ++k;
  parse_list(tmpl, k, true);
  skip_blanks(tmpl, k);
  if (k != tmpl.size()) bad_template(tmpl, "text after the closing parenthesis");
  find_row();
}

void Format::find_row() {
  const std::size_t n = edits_.size();
  if (n < 3 || edits_[0].op != Op::open || edits_[0].repeat < 1 ||
      edits_[0].match != static_cast<int>(n - 1))
    return;
  const Edit& e = edits_[n - 2];
  if ((e.op != Op::f && e.op != Op::i) || e.w < 1) return;
  std::string prefix;
  for (std::size_t k = 1; k + 2 < n; ++k) {
    if (edits_[k].op != Op::literal) return;
    prefix += edits_[k].text;
  }
  Row r;
  r.op = e.op;
  r.repeat = edits_[0].repeat;
  r.w = e.w;
  r.d = e.d;
  r.prefix = std::move(prefix);
  // The fields of the whole numbers 0 to 9999 (I), or of the values with whole parts
  // 0 to 9999 (F): the values of most rows (percentages, fractions, counts).
  const std::size_t field = r.prefix.size() + static_cast<std::size_t>(r.w);
  if (field <= 16 && (r.op == Op::i || (r.d >= 0 && r.d <= 4))) {
    constexpr std::uint64_t kCommon = 10000;
    // For F the table holds only the part through the point: with a one-character prefix and F8.3,
    // field is 9 and head is 6, so a stride of 8 is enough.
    const std::size_t head = r.op == Op::i ? field : field - static_cast<std::size_t>(r.d);
    r.stride = head <= 8 ? 8 : 16;
    r.fields.assign(kCommon * r.stride, ' ');
    const std::uint64_t unit =
        r.op == Op::i ? 1 : static_cast<std::uint64_t>(edit::kFixedScale[r.d]);
    std::string whole(static_cast<std::size_t>(r.w), ' ');
    for (std::uint64_t q = 0; q < kCommon; ++q) {
      char* at = std::copy(r.prefix.begin(), r.prefix.end(), r.fields.data() + q * r.stride);
      if (r.op == Op::i) {
        // a number too wide for the field is left to the edit, which counts its
        // asterisks as it writes them (edit::unusable_fields)
        if (!edit::detail::put_integer(at, static_cast<std::int64_t>(q), r.w, r.d)) break;
      } else {
        // The value is passed in units of its last decimal: for q = 12 and d = 3 it is 12000,
        // written as 12.000, and only the part through the point is copied.
        if (!edit::scaled_fixed(whole.data(), q * unit, r.w, r.d))
          break;  // nor does any larger one fit
        std::copy_n(whole.data(), head - r.prefix.size(), at);
      }
      r.common = q + 1;
    }
    // The loop stops at the first q that does not fit, so common may be below 10000: for I3 it is
    // 1000. The table is cut to the entries formed.
    r.fields.resize(r.common * r.stride);
    if (r.op == Op::f && r.common > 0) {
      // Each remainder has 4 characters, its digits set from last to first with leading zeros:
      // with d = 3, remainder 45 becomes 045 and an unused blank.
      r.tails.assign(unit * 4, ' ');
      for (std::uint64_t t = 0; t < unit; ++t) {
        std::uint64_t v = t;
        for (int k = r.d - 1; k >= 0; --k, v /= 10)
          r.tails[t * 4 + static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
      }
    }
  }
  row_ = std::move(r);
}

// Parses items up to and including the closing parenthesis of the current list.
void Format::parse_list(std::string_view s, std::size_t& k, bool top) {
  for (;;) {
    skip_blanks(s, k);
    if (k >= s.size()) bad_template(s, "missing )");
    char c = s[k];
    if (c == ')') {
      ++k;
      return;
    }
    if (c == ',') {
      ++k;
      continue;
    }
    if (c == '"' || c == '\'') {
      Edit e{Op::literal};
      ++k;
      for (;;) {
        if (k >= s.size()) bad_template(s, "unterminated text");
        if (s[k] == c) {
          // A doubled quote stands for one quote of the text: 'it''s' yields it's.
          if (k + 1 < s.size() && s[k + 1] == c) {
            e.text.push_back(c);
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        e.text.push_back(s[k++]);
      }
      edits_.push_back(std::move(e));
      continue;
    }
    if (c == '/') {
      ++k;
      edits_.push_back(Edit{Op::slash});
      continue;
    }
    // an optional repeat count: digits or <name>
    int repeat = 1;
    bool has_repeat = false;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      read_number(s, k, repeat);
      has_repeat = true;
    } else if (c == '<') {
      std::size_t end = s.find('>', k);
      if (end == std::string_view::npos) bad_template(s, "unterminated <count>");
      k = end + 1;
      // Variable counts are numbered in order of appearance and the name is dropped: the first is
      // -1, the second -2. A name used twice therefore takes two entries of Counts.
      repeat = -1 - nvars_++;
      has_repeat = true;
    }
    skip_blanks(s, k);
    if (k >= s.size()) bad_template(s, "missing edit after a repeat count");
    c = s[k];
    if (c == '(') {
      ++k;
      int open = static_cast<int>(edits_.size());
      Edit e{Op::open};
      e.repeat = repeat;
      e.group = true;
      edits_.push_back(e);
      // Only groups directly inside the outer parenthesis count, and a later one replaces an
      // earlier one. The index is that of the open edit, so its repeat count applies again on
      // reversion.
      if (top) reversion_ = open;
      parse_list(s, k, false);
      Edit close{Op::close};
      close.match = open;
      edits_[static_cast<std::size_t>(open)].match = static_cast<int>(edits_.size());
      edits_.push_back(close);
      continue;
    }
    if (c == '/') {
      // r/ : r record ends
      ++k;
      // 3/ becomes an open edit with count 3, a slash and a close, so walk needs no special case.
      // It is no group and leaves reversion_ alone.
      int open = static_cast<int>(edits_.size());
      Edit e{Op::open};
      e.repeat = repeat;
      edits_.push_back(e);
      edits_.push_back(Edit{Op::slash});
      Edit close{Op::close};
      close.match = open;
      edits_[static_cast<std::size_t>(open)].match = static_cast<int>(edits_.size());
      edits_.push_back(close);
      continue;
    }
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++k;
    Edit e{Op::literal};
    switch (u) {
      case 'X':
        // The count of X is stored as its width, 3X being one edit of 3 blanks, so the negative
        // code of a variable count has no place there.
        if (repeat < 0) bad_template(s, "nX takes a constant count");
        e.op = Op::x;
        e.w = repeat;
        edits_.push_back(e);
        continue;
      case 'A':
        e.op = Op::a;
        break;
      case 'I':
        e.op = Op::i;
        break;
      case 'F':
        e.op = Op::f;
        break;
      case 'E':
        e.op = Op::e;
        break;
      case 'G':
        e.op = Op::g;
        break;
      case 'L':
        e.op = Op::l;
        break;
      default:
        bad_template(s, std::string("unknown edit ") + c);
    }
    int w = -1, d = -1;
    bool has_w = read_number(s, k, w);
    if (!has_w && e.op != Op::a) bad_template(s, "missing field width");
    if (k < s.size() && s[k] == '.') {
      ++k;
      if (!read_number(s, k, d)) bad_template(s, "missing digits after .");
    }
    if ((e.op == Op::f || e.op == Op::e || e.op == Op::g) && d < 0)
      bad_template(s, "missing decimals");
    if (e.op == Op::e && k < s.size() && (s[k] == 'E' || s[k] == 'e')) {
      int ew = 0;  // Ew.dEe: the exponent digits follow from the value
      ++k;
      read_number(s, k, ew);
    }
    e.w = w;
    e.d = d;
    // A repeated edit is stored like a group, 3I5 as open, I5 and close, but does not move the
    // reversion point. A count of 0 also lands here, and walk then skips the edit.
    if (has_repeat && repeat != 1) {
      int open = static_cast<int>(edits_.size());
      Edit g{Op::open};
      g.repeat = repeat;
      edits_.push_back(g);
      edits_.push_back(e);
      Edit close{Op::close};
      close.match = open;
      edits_[static_cast<std::size_t>(open)].match = static_cast<int>(edits_.size());
      edits_.push_back(close);
    } else {
      edits_.push_back(e);
    }
  }
}

namespace {

struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Turns the code back into an index: -1 is entry 0, -2 is entry 1. A count that the statement did
// not supply is 0, so its group is skipped.
int count_of(const Format::Edit& e, const Counts& counts) {
  if (e.repeat >= 0) return e.repeat;
  int k = -1 - e.repeat;
  return k < counts.n ? counts.v[static_cast<std::size_t>(k)] : 0;
}

bool is_data(Format::Op op) {
  using Op = Format::Op;
  return op == Op::a || op == Op::i || op == Op::f || op == Op::e || op == Op::g || op == Op::l;
}

[[noreturn]] void mismatch(const Format& f, const Format::Edit& e, std::string_view what) {
  (void)e;
  throw FormatError("record template " + f.source() + " cannot write " + std::string(what) +
                    " there");
}

void emit(const Format& f, const Format::Edit& e, const Value& v, std::string& rec) {
  using Op = Format::Op;
  switch (e.op) {
    case Op::a:
      if (v.kind != ValueKind::text) mismatch(f, e, "a number under A");
      edit::text(rec, v.s, e.w);
      return;
    case Op::i:
      if (v.kind != ValueKind::i4 && v.kind != ValueKind::i2)
        mismatch(f, e, "a non-integer under I");
      edit::integer(rec, v.i, e.w, e.d);
      return;
    case Op::f:
    case Op::e:
    case Op::g:
      if (v.kind == ValueKind::real) {
        if (e.op == Op::f)
          edit::fixed(rec, v.r, e.w, e.d);
        else if (e.op == Op::e)
          edit::exponent(rec, v.r, e.w, e.d);
        else
          edit::general(rec, v.r, e.w, e.d);
        return;
      }
      if (e.op == Op::g) {  // G edits any type
        if (v.kind == ValueKind::text) return edit::text(rec, v.s, e.w);
        if (v.kind == ValueKind::logical) return edit::logical(rec, v.l, e.w);
        return edit::integer(rec, v.i, e.w);
      }
      // mismatch does not return, so control cannot fall into the L case.
      mismatch(f, e, "a non-real under F or E");
    case Op::l:
      if (v.kind != ValueKind::logical) mismatch(f, e, "a non-logical under L");
      edit::logical(rec, v.l, e.w);
      return;
    default:
      return;
  }
}

// One parenthesis being run: the index of its open edit and the passes left, the current one
// included.
struct Frame {
  int open;
  int remaining;
};

// Walks the edits of a template: calls `data(edit)` for each data edit while it
// returns true, `control(edit)` for literals, blanks and record ends, and
// `revert()` when the template starts again with items left.
template <class HasMore, class Data, class Control, class Revert>
void walk(const Format& f, const Counts& counts, HasMore has_more, Data data, Control control,
          Revert revert) {
  const auto& edits = f.edits();
  const int n = static_cast<int>(edits.size());
  Frame stack[32];
  int depth = 0;
  int pc = 0;
  bool data_since_start = false;
  for (;;) {
    if (pc >= n) {
      if (!has_more()) return;
      // A pass that took no item would repeat for ever, so it is an error: (3X) with one value
      // throws here.
      if (!data_since_start)
        throw FormatError("record template " + f.source() + " has no edit for the items");
      data_since_start = false;
      revert();
      pc = f.reversion_point();
      depth = 0;
      continue;
    }
    const Format::Edit& e = edits[static_cast<std::size_t>(pc)];
    switch (e.op) {
      case Format::Op::open: {
        int c = count_of(e, counts);
        if (c <= 0) {
          pc = e.match + 1;
        } else {
          if (depth == 32) throw FormatError("record template " + f.source() + " nests too deep");
          stack[depth++] = {pc, c};
          ++pc;
        }
        break;
      }
      case Format::Op::close:
        // With a count of 2, the first close leaves 1 and goes back to the edit after the open;
        // the second leaves 0, drops the frame and goes on.
        if (--stack[depth - 1].remaining > 0) {
          pc = stack[depth - 1].open + 1;
        } else {
          --depth;
          ++pc;
        }
        break;
      default:
        if (is_data(e.op)) {
          // A read also ends here once its status is set, since its has_more tests that too.
          if (!has_more()) return;
          data(e);
          data_since_start = true;
        } else {
          control(e);
        }
        ++pc;
    }
  }
}

}  // namespace

// The lock covers look-up and parse, so threads share one Format per text. Entries are never
// removed, so the reference stays good for the run; a template that fails to parse throws before
// anything is stored.
const Format& format_of(std::string_view tmpl) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::unique_ptr<Format>, TransparentHash, std::equal_to<>>
      cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(tmpl);
  if (it == cache.end())
    it = cache.emplace(std::string(tmpl), std::make_unique<Format>(tmpl)).first;
  return *it->second;
}

namespace {

// Records for a sink, formed in one buffer that only grows.
class SinkRoom final : public RecordRoom {
 public:
  SinkRoom(const RecordSink& sink, bool check_fields) : sink_(sink), check_fields_(check_fields) {}
  char* room(std::size_t n) override {
    if (buf_.size() < n) buf_.resize(n);
    return buf_.data();
  }
  // The record is measured from the start of the buffer, so p must point into the room handed out
  // last: a larger request may have moved the buffer.
  void end(char* p) override {
    sink_(std::string_view(buf_.data(), static_cast<std::size_t>(p - buf_.data())));
  }
  bool checks_fields() const override { return check_fields_; }

 private:
  const RecordSink& sink_;
  bool check_fields_;
  std::string& buf_ = thread_scratch().rows;
};

}  // namespace

void write_formatted(const Format& f, std::span<const Arg> args, const RecordSink& sink,
                     const Counts& counts, bool check_fields) {
  if (f.row()) {
    SinkRoom room(sink, check_fields);
    if (write_rows(f, args, room)) return;
  }
  std::string& rec = thread_scratch().record;
  rec.clear();
  // X only counts blanks; they are written when a literal or field follows. Blanks at the end of a
  // record are thus dropped: (I3, 2X) gives 3 characters, not 5.
  int pending_blanks = 0;
  // the field of the last number, while nothing has followed it in the record
  constexpr std::size_t kNone = std::string::npos;
  std::size_t number_start = kNone, number_end = kNone;
  ArgCursor cur(args);
  auto end_record = [&] {
    sink(rec);
    rec.clear();
    pending_blanks = 0;
    // Positions restart with the next record, so the old end must not match one there.
    number_end = kNone;
  };
  auto place = [&] {
    rec.append(static_cast<std::size_t>(pending_blanks), ' ');
    pending_blanks = 0;
  };
  walk(
      f, counts, [&] { return !cur.done(); },
      [&](const Format::Edit& e) {
        place();
        const std::size_t at = rec.size();
        const Value v = cur.next();
        emit(f, e, v, rec);
        // Texts and logicals leave the noted number as it is. The numbers 123 and 456 under (I3,
        // I3) form 123456: the second starts at 3, where the first ended, and edit::runs_into is
        // asked about the 3 and the 4.
        if (!check_fields || v.kind == ValueKind::text || v.kind == ValueKind::logical) return;
        // a number that fills its field right after another one reads as one with it
        if (at == number_end && at > 0 && rec.size() > at && edit::runs_into(rec[at - 1], rec[at]))
          edit::run_together(number_start, at, rec.size());
        number_start = at;
        number_end = rec.size();
      },
      [&](const Format::Edit& e) {
        if (e.op == Format::Op::literal) {
          place();
          rec.append(e.text);
        } else if (e.op == Format::Op::x) {
          pending_blanks += e.w;
        } else if (e.op == Format::Op::slash) {
          end_record();
        }
      },
      end_record);
  end_record();
}

namespace {

// Returns 0 or an error number; on an error the variable keeps its old value. G suits every kind,
// the other edits only their own.
int store_field(const Format::Edit& e, std::string_view field, Slot s) {
  using Op = Format::Op;
  switch (s.kind) {
    case ValueKind::text: {
      Text& t = *static_cast<Text*>(s.p);
      if (e.op != Op::a && e.op != Op::g) return kErrorSyntax;
      // Aw input: a shorter variable takes the rightmost characters of the field
      if (field.size() > t.size()) field = field.substr(field.size() - t.size());
      t = field;
      return 0;
    }
    case ValueKind::i4:
    case ValueKind::i2: {
      if (e.op != Op::i && e.op != Op::g) return kErrorSyntax;
      std::int64_t v = 0;
      if (!edit::read_integer_field(field, v)) return kErrorSyntax;
      return store_integer(s, v);
    }
    case ValueKind::real: {
      if (e.op != Op::f && e.op != Op::e && e.op != Op::g) return kErrorSyntax;
      float v = 0;
      if (!edit::read_real_field(field, e.d, v))
        return edit::beyond_real_range(field) ? kErrorConversion : kErrorSyntax;
      // Tested before the store, so an infinity or not-a-number does not reach a variable that
      // takes finite values only.
      if (s.finite && !std::isfinite(v)) return kErrorNotFinite;
      *static_cast<float*>(s.p) = v;
      return 0;
    }
    case ValueKind::logical: {
      if (e.op != Op::l && e.op != Op::g) return kErrorSyntax;
      std::size_t k = field.find_first_not_of(' ');
      bool v = false;
      // A blank field is an error here, not false.
      if (k == std::string_view::npos || !edit::parse_logical(field.substr(k), v))
        return kErrorSyntax;
      *static_cast<bool*>(s.p) = v;
      return 0;
    }
  }
  return kErrorSyntax;
}

}  // namespace

// The slot must be i4 or i2, since anything but i4 takes the 2-byte branch. The range is tested
// before the cast: 40000 into an i2 returns kErrorConversion and stores nothing.
int store_integer(Slot s, std::int64_t v) {
  if (s.kind == ValueKind::i4) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return kErrorConversion;
    *static_cast<std::int32_t*>(s.p) = static_cast<std::int32_t>(v);
  } else {
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
      return kErrorConversion;
    *static_cast<std::int16_t*>(s.p) = static_cast<std::int16_t>(v);
  }
  return 0;
}

int read_formatted(const Format& f, std::span<const Target> vars, const RecordSource& source,
                   const Counts& counts, std::string* refused) {
  std::string_view rec;
  // The first record is taken before the variables are looked at, so a read without variables
  // still consumes one.
  if (!source(rec)) return kEndOfFile;
  std::size_t pos = 0;
  int status = 0;
  TargetCursor cur(vars);
  std::string& padded_field = thread_scratch().field;
  auto next_record = [&] {
    // After a failed field the walk still runs controls up to the next data edit; without this
    // test a slash there would consume another record and could replace the error with kEndOfFile.
    if (status != 0) return;
    if (!source(rec)) status = kEndOfFile;
    pos = 0;
  };
  // A record shorter than the template asks for reads as if padded with blanks.
  auto field = [&](std::size_t w) -> std::string_view {
    if (pos >= rec.size()) {
      pos += w;
      padded_field.assign(w, ' ');
      return padded_field;
    }
    std::string_view part = rec.substr(pos, w);
    pos += w;
    if (part.size() == w) return part;
    // The next padded field overwrites this one, so a field must be used up before another is
    // asked for. Record 12345 read at position 3 with width 3 gives 45 and a blank.
    padded_field.assign(part);
    padded_field.append(w - part.size(), ' ');
    return padded_field;
  };
  walk(
      f, counts, [&] { return status == 0 && !cur.done(); },
      [&](const Format::Edit& e) {
        Slot s = cur.next();
        std::size_t w;
        // A without a width takes as many characters as its variable holds. A variable of another
        // kind gets width 0, and store_field then refuses it.
        if (e.w >= 0)
          w = static_cast<std::size_t>(e.w);
        else if (s.kind == ValueKind::text)
          w = static_cast<Text*>(s.p)->size();
        else
          w = 0;
        std::string_view fld = field(w);
        int st = store_field(e, fld, s);
        if (st != 0) {
          status = st;
          if (refused) {
            // For a field of blanks, first is the field's size and the length is 0, so refused
            // becomes empty. With one blank on each side of 1x, first is 1, last is 2 and 2
            // characters are kept.
            const std::size_t first = std::min(fld.find_first_not_of(' '), fld.size());
            const std::size_t last = fld.find_last_not_of(' ');
            refused->assign(
                fld.substr(first, last == std::string_view::npos ? 0 : last + 1 - first));
          }
        }
      },
      [&](const Format::Edit& e) {
        if (e.op == Format::Op::x)
          pos += static_cast<std::size_t>(e.w);
        else if (e.op == Format::Op::literal)
          pos += e.text.size();
        else if (e.op == Format::Op::slash)
          next_record();
      },
      next_record);
  return status;
}

std::vector<std::string> format_records(const Format& f, std::span<const Arg> args,
                                        const Counts& counts) {
  std::vector<std::string> out;
  write_formatted(
      f, args, [&](std::string_view r) { out.emplace_back(r); }, counts);
  return out;
}

// Returns the first record only; further records of the same write are dropped.
std::string format_text(std::string_view tmpl, Args args) {
  std::vector<std::string> recs =
      format_records(format_of(tmpl), std::span<const Arg>(args.begin(), args.size()));
  return recs.empty() ? std::string() : recs.front();
}

int read_formatted_text(std::string_view text, const Format& f, std::span<const Target> vars) {
  bool given = false;
  return read_formatted(f, vars, [&](std::string_view& r) {
    // The text serves as one record: a second request, from a slash or a reversion, gets false,
    // and the read ends with kEndOfFile.
    if (given) return false;
    given = true;
    r = text;
    return true;
  });
}

}  // namespace wpp
