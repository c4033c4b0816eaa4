#include "common/list_io.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "common/edit.hpp"

namespace wpp {

namespace {

// The columns of a value's field; a text's own length.
std::size_t field_width(const Value& v) {
  switch (v.kind) {
    case ValueKind::i4:
      return edit::kListIntWidth;
    case ValueKind::i2:
      return edit::kListShortWidth;
    case ValueKind::real:
      return edit::kListRealWidth;
    case ValueKind::logical:
      return edit::kListLogicalWidth;
    case ValueKind::text:
      return v.s.size();
  }
  return 0;
}

}  // namespace

ListRecords::ListRecords(std::span<const Arg> items, int wrap)
    : items_(items), wrap_(static_cast<std::size_t>(wrap)) {
  // Only the first item of a record may pass the wrap width (a text longer than a
  // record stays whole), and no record is longer than all the items with a blank each.
  std::size_t longest = edit::kListRealWidth, total = 0;
  for (const Arg& a : items) {
    if (a.kind() == ValueKind::text) {
      for (std::size_t k = 0; k < a.size(); ++k) {
        const std::size_t n = a.at(k).s.size();
        longest = std::max(longest, n);
        total += n + 1;
      }
    } else {
      total += a.size() * (field_width(Value(a.kind())) + 1);
    }
  }
  room_ = std::min(1 + total, std::max(wrap_, 1 + longest));
}

char* ListRecords::form(char* p) {
  char* const start = p;
  *p++ = ' ';
  started_ = true;
  bool fresh = true;  // nothing but the leading blank yet
  while (held_ || !items_.done()) {
    const Value v = held_ ? next_ : items_.next();
    held_ = false;
    // a text after a number takes a blank before it, except at the start of a record
    const bool blank = v.kind == ValueKind::text && after_number_ && !fresh;
    if (!fresh && static_cast<std::size_t>(p - start) + blank + field_width(v) > wrap_) {
      next_ = v;
      held_ = true;
      break;
    }
    switch (v.kind) {
      case ValueKind::i4:
        edit::integer_into(p, v.i, edit::kListIntWidth);
        break;
      case ValueKind::i2:
        edit::integer_into(p, v.i, edit::kListShortWidth);
        break;
      case ValueKind::real:
        edit::list_real_into(p, v.r);
        break;
      case ValueKind::logical:
        edit::logical_into(p, v.l, edit::kListLogicalWidth);
        break;
      case ValueKind::text:
        if (blank) *p++ = ' ';
        if (!v.s.empty()) std::memcpy(p, v.s.data(), v.s.size());
        break;
    }
    p += field_width(v);
    fresh = fresh && p - start == 1;
    after_number_ = v.kind != ValueKind::text;
  }
  return p;
}

void write_list(std::span<const Arg> args, int wrap, const RecordSink& sink) {
  ListRecords records(args, wrap);
  // a record of the listing files fits here; only a longer text needs more
  char local[kWrapListing + 64];
  std::unique_ptr<char[]> longer;
  char* buf = local;
  if (records.room() > sizeof local) {
    longer.reset(new char[records.room()]);
    buf = longer.get();
  }
  while (!records.done()) {
    const char* end = records.form(buf);
    sink(std::string_view(buf, static_cast<std::size_t>(end - buf)));
  }
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_token(char c) { return is_blank(c) || c == ',' || c == '/'; }

// The separator after a value: blanks and at most one comma.
void skip_separator(std::string_view rec, std::size_t& pos) {
  while (pos < rec.size() && is_blank(rec[pos])) ++pos;
  if (pos < rec.size() && rec[pos] == ',') ++pos;
}

int store(Slot s, std::string_view token, bool quoted) {
  switch (s.kind) {
    case ValueKind::text:
      *static_cast<Text*>(s.p) = token;
      return 0;
    case ValueKind::real: {
      if (quoted) return kErrorSyntax;
      float v;
      if (!edit::parse_real(token, v))
        return edit::beyond_real_range(token) ? kErrorConversion : kErrorSyntax;
      if (s.finite && !std::isfinite(v)) return kErrorNotFinite;
      *static_cast<float*>(s.p) = v;
      return 0;
    }
    case ValueKind::i4:
    case ValueKind::i2: {
      if (quoted) return kErrorSyntax;
      std::int64_t v;
      if (!edit::parse_integer(token, v)) return kErrorSyntax;
      return store_integer(s, v);
    }
    case ValueKind::logical: {
      if (quoted) return kErrorSyntax;
      bool v;
      if (!edit::parse_logical(token, v)) return kErrorSyntax;
      *static_cast<bool*>(s.p) = v;
      return 0;
    }
  }
  return kErrorSyntax;
}

// Fills `run` with plain numbers (as std::from_chars reads them, each followed by a
// separator or the record's end) until a value is anything else. Returns how many
// were taken; `status` becomes kEndOfFile when the records run out.
template <class T>
std::size_t read_plain_run(std::span<T> run, std::string_view& rec, std::size_t& pos,
                           const RecordSource& source, int& status) {
  std::size_t k = 0;
  while (k < run.size()) {
    while (pos < rec.size() && is_blank(rec[pos])) ++pos;
    if (pos == rec.size()) {
      if (!source(rec)) {
        status = kEndOfFile;
        return k;
      }
      pos = 0;
      continue;
    }
    const char* b = rec.data() + pos;
    const char* e = rec.data() + rec.size();
    T x;
    std::from_chars_result r = std::from_chars(b, e, x);
    if (r.ec != std::errc() || (r.ptr != e && !ends_token(*r.ptr))) break;
    if constexpr (std::is_same_v<T, float>) {
      // One look at the exponent for both rare cases: all ones, an infinity or
      // not-a-number, goes the general way, which knows whether the variable takes it;
      // all zeros, a value too small to be normal, is flushed to zero.
      const std::uint32_t exponent = std::bit_cast<std::uint32_t>(x) & 0x7f800000u;
      if (exponent == 0x7f800000u) break;
      run[k++] = exponent == 0 ? std::copysign(0.0f, x) : x;
    } else {
      run[k++] = x;
    }
    pos = static_cast<std::size_t>(r.ptr - rec.data());
    skip_separator(rec, pos);
  }
  return k;
}

}  // namespace

ListReader::ListReader(const RecordSource& source) : source_(source) {}

int ListReader::read(std::span<const Target> vars) {
  if (status_ != 0 || ended_) return status_;
  if (!started_) {
    started_ = true;
    if (!source_(rec_)) return status_ = kEndOfFile;
  }
  TargetCursor cur(vars);
  while (!cur.done()) {
    if (repeat_left_ == 0) {
      // A grid row: take its plain numbers in one tight run; the first value that is
      // anything else goes the general way below.
      std::size_t k = 0;
      if (std::span<float> run = cur.run_of<float>(); !run.empty())
        k = read_plain_run(run, rec_, pos_, source_, status_);
      else if (std::span<std::int32_t> irun = cur.run_of<std::int32_t>(); !irun.empty())
        k = read_plain_run(irun, rec_, pos_, source_, status_);
      if (status_ != 0) return status_;
      if (k > 0) {
        cur.skip(k);
        continue;
      }
    }
    Slot slot = cur.next();
    if (repeat_left_ > 0) {
      --repeat_left_;
      if (!repeat_null_) {
        if (int st = store(slot, repeat_token_, repeat_quoted_); st != 0) {
          refused_.assign(repeat_token_);
          return status_ = st;
        }
      }
      continue;
    }
    // find the start of the next value; record ends count as blanks
    for (;;) {
      while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
      if (pos_ < rec_.size()) break;
      if (!source_(rec_)) return status_ = kEndOfFile;
      pos_ = 0;
    }
    char c = rec_[pos_];
    if (c == '/') {  // the statement ends; the variables left keep their values
      ended_ = true;
      value_end_ = pos_;
      return 0;
    }
    if (c == ',') {  // an empty value: the variable keeps its value
      ++pos_;
      continue;
    }
    // r*v and r*: a repeat count
    long count = 1;
    {
      std::size_t k = pos_;
      while (k < rec_.size() && rec_[k] >= '0' && rec_[k] <= '9') ++k;
      if (k > pos_ && k < rec_.size() && rec_[k] == '*') {
        std::int64_t r = 0;
        if (!edit::parse_integer(rec_.substr(pos_, k - pos_), r) || r < 1) {
          refused_.assign(rec_.substr(pos_, k + 1 - pos_));
          return status_ = kErrorSyntax;
        }
        count = static_cast<long>(std::min<std::int64_t>(r, std::numeric_limits<long>::max()));
        pos_ = k + 1;
        if (pos_ >= rec_.size() || ends_token(rec_[pos_])) {
          repeat_left_ = count - 1;
          repeat_null_ = true;
          if (pos_ < rec_.size() && rec_[pos_] == ',') ++pos_;
          continue;
        }
      }
    }
    std::string_view token;
    bool quoted = false;
    c = rec_[pos_];
    if (c == '\'' || c == '"') {
      // a quoted text; a doubled quote stands for one, and it may go on over records
      quoted = true;
      quoted_.clear();
      ++pos_;
      for (;;) {
        if (pos_ >= rec_.size()) {
          if (!source_(rec_)) return status_ = kEndOfFile;
          pos_ = 0;
          continue;
        }
        char q = rec_[pos_];
        if (q == c) {
          if (pos_ + 1 < rec_.size() && rec_[pos_ + 1] == c) {
            quoted_.push_back(c);
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        quoted_.push_back(q);
        ++pos_;
      }
      token = quoted_;
    } else {
      std::size_t b = pos_;
      while (pos_ < rec_.size() && !ends_token(rec_[pos_])) ++pos_;
      token = rec_.substr(b, pos_ - b);
    }
    if (int st = store(slot, token, quoted); st != 0) {
      refused_.assign(token);
      return status_ = st;
    }
    value_end_ = pos_;
    if (count > 1) {
      repeat_left_ = count - 1;
      repeat_null_ = false;
      repeat_token_ = token;
      repeat_quoted_ = quoted;
    }
    skip_separator(rec_, pos_);
  }
  return 0;
}

bool ListReader::values_left() const {
  if (status_ != 0 || ended_ || !started_) return false;
  if (repeat_left_ > 0) return true;
  for (std::size_t k = pos_; k < rec_.size(); ++k) {
    const char c = rec_[k];
    if (c == '/') return false;
    if (!is_blank(c) && c != ',') return true;
  }
  return false;
}

int read_list(std::span<const Target> vars, const RecordSource& source) {
  ListReader reader(source);
  return reader.read(vars);
}

int read_list_text(std::string_view text, std::span<const Target> vars, std::string* refused) {
  bool given = false;
  const auto one_record = [&](std::string_view& r) {
    if (given) return false;
    given = true;
    r = text;
    return true;
  };
  ListReader reader(one_record);
  const int status = reader.read(vars);
  if (refused) *refused = reader.refused();
  return status;
}

void print_into(RecordRoom& out, std::span<const Arg> args, int wrap) {
  if (args.empty()) {  // an empty record
    out.put({});
    return;
  }
  ListRecords records(args, wrap);
  while (!records.done()) out.end(records.form(out.room(records.room())));
}

}  // namespace wpp
