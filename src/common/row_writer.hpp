#pragma once
// The row writer: rows of numbers under a row template (Format::row()) formed straight
// into an output's buffer, value after value, without walking the template per value;
// and one fixed-format write into such an output, whatever its template.

#include <cstddef>
#include <span>
#include <string_view>

#include "common/format.hpp"
#include "common/items.hpp"

namespace wpp {

// An output that takes records in place (a file's write buffer): room(n) gives at
// least n writable characters for the next record, end(p) ends that record at p.
class RecordRoom {
 public:
  virtual char* room(std::size_t n) = 0;
  virtual void end(char* p) = 0;
  // One record as it stands.
  void put(std::string_view rec) {
    char* p = room(rec.size());
    for (char c : rec) *p++ = c;
    end(p);
  }
  // Whether the record layer notes the fields formed here that no reader can take (in
  // an output that programs read): a writer whose fields stand without blanks between
  // them then looks for fields that run together (run_together_fields).
  virtual bool checks_fields() const { return false; }

 protected:
  ~RecordRoom() = default;
};

// The n fields of `width` characters that begin a record at `record`, without blanks
// between them: notes each field after the first that its value fills while the field
// before it ends in a character other than a blank (edit::run_together), which a reader
// that splits the record at blanks would take as one value with it. A field of
// asterisks, on either side, is already counted as such.
void run_together_fields(const char* record, std::size_t n, std::size_t width);

// One write of rows under a row template (Format::row()), formed straight in `out`
// without walking the template per value. false, with nothing written, when the
// template is no row template or the items are not all numbers of its edit's kind
// (or there are none): write_formatted() then takes them.
bool write_rows(const Format& f, std::span<const Arg> args, RecordRoom& out);

// One fixed-format write into `out`: rows under a row template formed in place,
// anything else record by record (write_formatted).
void write_into(RecordRoom& out, const Format& f, std::span<const Arg> args,
                const Counts& counts = {});
inline void write_into(RecordRoom& out, const Format& f, Args args, const Counts& counts = {}) {
  write_into(out, f, std::span<const Arg>(args.begin(), args.size()), counts);
}

}  // namespace wpp
