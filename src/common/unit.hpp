#pragma once
// One open file of the record layer: its records read and written, and its identity
// on disk. The console is not a unit of this kind (see io.hpp).
//
// Reads go through a buffer filled from the file in large chunks (never through a
// mapping: a file that something else truncates would turn a mapped read into a bus
// error, whereas a plain read just ends early). Writes go through a buffer to the
// file's temporary (output_file.hpp): the first write after an open or a rewind
// replaces the rest of the file from the current record on, so the record written
// last becomes the file's end, and the file takes its new content under its own name
// only when the unit is closed with every write done.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/edit.hpp"
#include "common/format.hpp"
#include "common/output_file.hpp"
#include "common/row_writer.hpp"

struct stat;

namespace wpp {

// The status of an open or read of something that is not a regular file (a named
// pipe, a device or a socket), which could block the run or never end.
inline constexpr int kErrorNotRegular = 1001;
// The status of an open for writing of a file that another unit holds open: writing
// it would destroy what that unit reads.
inline constexpr int kErrorHeldElsewhere = 1002;
// The status of a read of a file that is no ASCII or UTF-8 text (text_start_problem).
inline constexpr int kErrorNotText = 1003;

// The bytes of a UTF-8 byte-order mark, which Windows editors and spreadsheets put
// before the first line: a reader skips them.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Why a text file that begins with `start` (its first bytes, as many as were read) is
// not one of ASCII or UTF-8 characters: it begins with a UTF-16 or UTF-32 byte-order
// mark, or its first line holds NUL bytes (UTF-16 or UTF-32 without a mark, or no
// text at all). Empty when it may be read.
std::string_view text_start_problem(std::string_view start);
// The same for the file `name`, from its first bytes; empty also when it cannot be read
// (its reader reports that).
std::string_view file_text_problem(const std::string& name);

std::string describe_status(int status);

// The write buffer of a unit: it grows without clearing what it adds, since the
// records are formed in place over it.
class WriteBuffer {
 public:
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Room for n characters after the end.
  char* room(std::size_t n);
  void append(std::string_view s);
  // The characters up to `end` (in the room last given) now belong to the buffer.
  void take_to(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, cap_ = 0;
};

class Unit final : public RecordRoom {
 public:
  // `failed` is the record layer's mark that a write has failed somewhere: a unit
  // sets it when one of its writes without a status result fails.
  Unit(std::string name, int recl, bool& failed);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const std::string& name() const { return name_; }
  int wrap() const;
  std::uint64_t records() const { return records_; }
  bool writing() const { return mode_ == Mode::writing; }
  // Whether the unit has started to write (a record, or records after those it read).
  bool took_records() const { return took_records_; }
  // Whether the close gives the file new content (the unit has a temporary).
  bool replaces_file() const { return out_.pending() && !abandoned_; }

  // The file's identity (device and inode), so that two names of one file are known
  // as one; a unit that writes is also known by its temporary.
  void set_identity(const struct stat& st);
  bool same_file(const struct stat& st) const;

  // For a file that did not exist when the unit was opened: its temporary is created
  // at once (the open fails where the folder takes no new file), and the close gives
  // the file its name even when nothing was written. 0, or the errno of the failure.
  int create_empty();

  // false at the end of the file; errno-style status in `err` on failure. The
  // record stays valid until the next call on this unit. A UTF-8 byte-order mark at
  // the start of the file is skipped; a file that is no ASCII or UTF-8 text fails
  // with kErrorNotText at its first read (not_text tells why).
  bool next_record(std::string_view& rec, int& err);
  std::string_view not_text() const { return not_text_; }
  bool at_end();
  void rewind();
  void backspace();

  // A write without a status result: a failure ends the run (IoFailure).
  void write_record(std::string_view rec);
  // A record formed in place in the write buffer (write_rows): room for it and its end.
  char* room(std::size_t n) override;
  void end(char* p) override;
  // Records written with a status result: they reach the file before it returns,
  // and a failure gives its status; the unit then keeps its file as it was before.
  template <class Fill>
  int write_now(Fill fill) {
    if (!writer_ready()) {
      if (int err = begin_writing(); err != 0) return err;
    }
    fill();
    if (int err = hand_over(); err != 0) {
      abandoned_ = true;
      return err;
    }
    return 0;
  }
  // Records formed elsewhere (a block of records, each ended by CR LF): `records` of
  // them, the last one beginning at `last_start`.
  void append(std::string_view bytes, std::uint64_t records, std::size_t last_start);
  // Hands everything written so far to the temporary (ends the run on failure).
  void flush();

  // --- fields that no reader can take as a number: asterisks, an infinity or
  // not-a-number spelled out, numbers that run together (edit::unusable_fields)
  // A file that programs read, in which such a field is reported when the run ends.
  void set_read_by_programs() { read_by_programs_ = true; }
  bool read_by_programs() const { return read_by_programs_; }
  // What the unit is writing now (a frame of a grid file), for the report.
  void set_part(std::string_view part) { part_.assign(part); }
  // While watched, each record written or formed here takes the fields formed on this
  // thread since the record before it (edit::take_new_fields), so that the report names
  // the record that holds the first of them, however many records one write forms.
  void watch_fields(bool on) { watching_ = on; }
  bool checks_fields() const override { return watching_ && read_by_programs_; }
  // `count` such fields in record `line` (1 = the first record); `first` tells where two
  // fields ran together in it when that is what the first of them is.
  void note_unusable(std::uint64_t count, std::uint64_t line, const edit::RunTogether& first = {});
  std::uint64_t unusable() const { return unusable_; }
  // The record of the first such field, the part being written then, and where two
  // fields ran together in that record (width() 0 for a field of asterisks or an
  // infinity or not-a-number).
  std::uint64_t first_unusable_line() const { return first_unusable_line_; }
  const std::string& first_unusable_part() const { return first_unusable_part_; }
  const edit::RunTogether& first_run_together() const { return first_run_together_; }

  // Ends the unit's life: the complete file takes its name (0), or the status of the
  // failure; a unit whose write failed keeps its file as it was. Nothing is thrown.
  int commit() noexcept;
  // Ends the unit's life keeping the file as it was before the unit wrote it.
  void abandon() noexcept;

 private:
  enum class Mode { none, reading, writing };
  bool writer_ready() const { return mode_ == Mode::writing; }
  bool ensure_reading(int& err);
  bool check_start(int& err);
  bool fill(int& err);
  bool load_before(std::uint64_t end, int& err);
  void grow(std::size_t cap);
  void stop_reading();
  int begin_writing();
  void start_writing();
  int hand_over();
  void flush_buffer();
  [[noreturn]] void write_failed(int err);
  void stop_writing();
  void take_fields();

  std::string name_;
  int recl_;
  bool& failed_;
  Mode mode_ = Mode::none;
  bool known_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  // reading: the bytes [buf_off_, buf_off_ + buf_len_) of the file
  int fd_ = -1;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_ = 0;
  std::uint64_t buf_off_ = 0;
  std::size_t buf_len_ = 0;
  bool eof_ = false;
  std::uint64_t pos_ = 0;
  std::uint64_t start_ = 0;  // the first byte of the first record: past a byte-order mark
  std::string_view not_text_;
  // writing
  OutputFile out_;
  dev_t temp_dev_ = 0;
  ino_t temp_ino_ = 0;
  bool abandoned_ = false;
  bool took_records_ = false;
  WriteBuffer wbuf_;
  std::uint64_t written_ = 0;
  std::uint64_t last_written_start_ = 0;
  std::uint64_t records_ = 0;  // records before the current position
  bool read_by_programs_ = false;
  std::string part_;
  bool watching_ = false;
  std::uint64_t unusable_ = 0;
  std::uint64_t first_unusable_line_ = 0;
  std::string first_unusable_part_;
  edit::RunTogether first_run_together_;
};

}  // namespace wpp
