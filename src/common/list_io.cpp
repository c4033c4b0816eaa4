#include "common/list_io.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

#include "common/edit.hpp"

namespace wpp {

void write_list(std::span<const Arg> args, int wrap, const RecordSink& sink) {
  thread_local std::string rec;
  rec.assign(1, ' ');
  bool after_number = false;
  ArgCursor cur(args);
  while (!cur.done()) {
    Value v = cur.next();
    std::size_t before = rec.size();
    bool fresh = before == 1;
    switch (v.kind) {
      case ValueKind::i4: edit::integer(rec, v.i, edit::kListIntWidth); break;
      case ValueKind::i2: edit::integer(rec, v.i, edit::kListShortWidth); break;
      case ValueKind::real: edit::list_real(rec, v.r); break;
      case ValueKind::logical: edit::logical(rec, v.l, edit::kListLogicalWidth); break;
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
      if (!edit::parse_real(token, v)) return kErrorSyntax;
      *static_cast<float*>(s.p) = v;
      return 0;
    }
    case ValueKind::i4:
    case ValueKind::i2: {
      if (quoted) return kErrorSyntax;
      std::int64_t v;
      if (!edit::parse_integer(token, v)) return kErrorSyntax;
      if (s.kind == ValueKind::i4) {
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
          return kErrorConversion;
        *static_cast<std::int32_t*>(s.p) = static_cast<std::int32_t>(v);
      } else {
        if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
          return kErrorConversion;
        *static_cast<std::int16_t*>(s.p) = static_cast<std::int16_t>(v);
      }
      return 0;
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
    if constexpr (std::is_same_v<T, float>)
      run[k++] = edit::flush_subnormal(x);
    else
      run[k++] = x;
    pos = static_cast<std::size_t>(r.ptr - rec.data());
    skip_separator(rec, pos);
  }
  return k;
}

}  // namespace

int read_list(std::span<const Target> vars, const RecordSource& source) {
  std::string_view rec;
  if (!source(rec)) return kEndOfFile;
  std::size_t pos = 0;
  TargetCursor cur(vars);

  long repeat_left = 0;      // copies of the last value still to hand out
  bool repeat_null = false;  // ... as empty values
  std::string_view repeat_token;
  bool repeat_quoted = false;
  thread_local std::string quoted_buf;

  while (!cur.done()) {
    if (repeat_left == 0) {
      // A grid row: take its plain numbers in one tight run; the first value that is
      // anything else goes the general way below.
      std::size_t k = 0;
      int status = 0;
      if (std::span<float> run = cur.run_of<float>(); !run.empty())
        k = read_plain_run(run, rec, pos, source, status);
      else if (std::span<std::int32_t> irun = cur.run_of<std::int32_t>(); !irun.empty())
        k = read_plain_run(irun, rec, pos, source, status);
      if (status != 0) return status;
      if (k > 0) {
        cur.skip(k);
        continue;
      }
    }
    Slot slot = cur.next();
    if (repeat_left > 0) {
      --repeat_left;
      if (!repeat_null) {
        int st = store(slot, repeat_token, repeat_quoted);
        if (st != 0) return st;
      }
      continue;
    }
    // find the start of the next value; record ends count as blanks
    for (;;) {
      while (pos < rec.size() && is_blank(rec[pos])) ++pos;
      if (pos < rec.size()) break;
      if (!source(rec)) return kEndOfFile;
      pos = 0;
    }
    char c = rec[pos];
    if (c == '/') return 0;
    if (c == ',') {  // an empty value: the variable keeps its value
      ++pos;
      continue;
    }
    // The common case, a plain number: convert it in place and check that it ends
    // where a value must end; anything else takes the general path below.
    if (slot.kind == ValueKind::real || slot.kind == ValueKind::i4) {
      const char* b = rec.data() + pos;
      const char* e = rec.data() + rec.size();
      std::from_chars_result r;
      if (slot.kind == ValueKind::real) {
        float x;
        r = std::from_chars(b, e, x);
        if (r.ec == std::errc() && (r.ptr == e || ends_token(*r.ptr))) *static_cast<float*>(slot.p) = edit::flush_subnormal(x);
      } else {
        std::int32_t x;
        r = std::from_chars(b, e, x);
        if (r.ec == std::errc() && (r.ptr == e || ends_token(*r.ptr))) *static_cast<std::int32_t*>(slot.p) = x;
      }
      if (r.ec == std::errc() && (r.ptr == e || ends_token(*r.ptr))) {
        pos = static_cast<std::size_t>(r.ptr - rec.data());
        skip_separator(rec, pos);
        continue;
      }
    }
    // r*v and r*: a repeat count
    long count = 1;
    {
      std::size_t k = pos;
      while (k < rec.size() && rec[k] >= '0' && rec[k] <= '9') ++k;
      if (k > pos && k < rec.size() && rec[k] == '*') {
        std::int64_t r = 0;
        if (!edit::parse_integer(rec.substr(pos, k - pos), r) || r < 1) return kErrorSyntax;
        count = static_cast<long>(std::min<std::int64_t>(r, std::numeric_limits<long>::max()));
        pos = k + 1;
        if (pos >= rec.size() || ends_token(rec[pos])) {
          repeat_left = count - 1;
          repeat_null = true;
          if (pos < rec.size() && rec[pos] == ',') ++pos;
          continue;
        }
      }
    }
    std::string_view token;
    bool quoted = false;
    c = rec[pos];
    if (c == '\'' || c == '"') {
      // a quoted text; a doubled quote stands for one, and it may go on over records
      quoted = true;
      quoted_buf.clear();
      ++pos;
      for (;;) {
        if (pos >= rec.size()) {
          if (!source(rec)) return kEndOfFile;
          pos = 0;
          continue;
        }
        char q = rec[pos];
        if (q == c) {
          if (pos + 1 < rec.size() && rec[pos + 1] == c) {
            quoted_buf.push_back(c);
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        quoted_buf.push_back(q);
        ++pos;
      }
      token = quoted_buf;
    } else {
      std::size_t b = pos;
      while (pos < rec.size() && !ends_token(rec[pos])) ++pos;
      token = rec.substr(b, pos - b);
    }
    int st = store(slot, token, quoted);
    if (st != 0) return st;
    if (count > 1) {
      repeat_left = count - 1;
      repeat_null = false;
      repeat_token = token;
      repeat_quoted = quoted;
    }
    skip_separator(rec, pos);
  }
  return 0;
}

int read_list_text(std::string_view text, std::span<const Target> vars) {
  bool given = false;
  return read_list(vars, [&](std::string_view& r) {
    if (given) return false;
    given = true;
    r = text;
    return true;
  });
}

}  // namespace wpp
