#pragma once
// The free-form writer and reader (list-directed I/O).
//
// Writer: every record begins with one blank; a 4-byte integer takes 12 columns and
// a 2-byte integer 7, right-aligned; a real takes 15 columns; a logical 2; a text is
// written as it stands, with one blank before it when a number precedes it. When the
// next item would pass the wrap width (80, or 2048 for the listing files) a new
// record begins, again with one blank. A text longer than a whole record is kept in
// one piece on a record of its own.
//
// Reader: values are separated by blanks, commas or record ends; two commas in a row
// leave the variable unchanged; r*v stands for r copies of v and r* for r empty
// values; a slash ends the read and leaves the remaining variables unchanged. A text
// is quoted (apostrophes or double quotes, doubled inside) or ends at the first blank,
// comma, slash or record end. A read starts at a new record, takes as many records
// as it needs and discards the rest of the last one.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "common/items.hpp"
#include "common/row_writer.hpp"

namespace wpp {

inline constexpr int kWrapConsole = 80;
inline constexpr int kWrapListing = 2048;

// The records of one free-form write, formed one at a time straight into a buffer
// that the caller owns. The forming depends only on the items, the wrap width and that
// buffer, so that each thread may form the records of its own items.
class ListRecords {
 public:
  ListRecords(std::span<const Arg> items, int wrap);
  // Every record formed (a write of no items is one record of one blank).
  bool done() const { return started_ && !held_ && items_.done(); }
  // The most characters that any record of these items takes, without its end.
  std::size_t room() const { return room_; }
  // Forms the next record at p, which has room() characters; returns its end.
  char* form(char* p);

 private:
  ArgCursor items_;
  std::size_t wrap_;
  std::size_t room_;
  bool started_ = false;
  bool after_number_ = false;
  bool held_ = false;  // an item that did not fit the last record begins the next
  Value next_{ValueKind::i4};
};

void write_list(std::span<const Arg> args, int wrap, const RecordSink& sink);
// One free-form write into `out`, its records formed in place in the room that `out`
// gives (a unit's write buffer, a block on any thread); no items: an empty record.
void print_into(RecordRoom& out, std::span<const Arg> args, int wrap);
inline void print_into(RecordRoom& out, Args args, int wrap) {
  print_into(out, std::span<const Arg>(args.begin(), args.size()), wrap);
}

// One free-form read statement whose later variables may depend on values read
// earlier in it (a count followed by that many values): each call of read() goes on
// where the last one stopped. The first call takes a new record. After a slash the
// remaining calls leave their variables unchanged; after a failure they return it.
class ListReader {
 public:
  explicit ListReader(const RecordSource& source);
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;
  // Returns 0, kEndOfFile, or a positive error number.
  int read(std::span<const Target> vars);
  int read(Targets vars) { return read(std::span<const Target>(vars.begin(), vars.size())); }
  // After a read that filled its variables: whether values are left that it does not
  // take (in the rest of its last record, or copies of an r*v), which the statement's
  // end discards. What follows a slash is not a value.
  bool values_left() const;
  // The last record read, and what it holds after the last value taken (from the
  // slash, when one ended the read): a read of one value checks with it that the
  // line held nothing else. Valid until the next read.
  std::string_view record() const { return rec_; }
  std::string_view rest() const { return rec_.substr(std::min(value_end_, rec_.size())); }
  // After a read that failed on a value: the value as written (empty for a failure of
  // another kind).
  const std::string& refused() const { return refused_; }

 private:
  RecordSource source_;
  std::string_view rec_;
  std::size_t pos_ = 0;
  std::size_t value_end_ = 0;
  bool started_ = false;
  bool ended_ = false;
  int status_ = 0;
  long repeat_left_ = 0;      // copies of the last value still to hand out
  bool repeat_null_ = false;  // ... as empty values
  std::string_view repeat_token_;
  bool repeat_quoted_ = false;
  std::string quoted_;
  std::string refused_;
};

// One whole free-form read. Returns 0, kEndOfFile, or a positive error number.
int read_list(std::span<const Target> vars, const RecordSource& source);

// Free-form read from a text value (one record). A value that the read refuses is left
// in `refused` as written, when one is given (see ListReader::refused).
int read_list_text(std::string_view text, std::span<const Target> vars,
                   std::string* refused = nullptr);
inline int read_list_text(std::string_view text, Targets vars) {
  return read_list_text(text, std::span<const Target>(vars.begin(), vars.size()));
}

}  // namespace wpp
