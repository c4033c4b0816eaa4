#pragma once
// Units, the console, pauses and the clock: the one layer through which the program
// reads and writes text.
//
// A unit is a small integer naming one open text file for its whole life; kConsole
// names the console (standard input for reads, standard output for writes). Files
// are opened by name relative to the working directory; every record written to a
// file ends with carriage return and line feed (console records end with a line
// feed). A unit written before it was ever opened is an output stream of its own,
// created on first use under the name that stream_file_name() gives.
//
// Every file is written whole or not at all (output_file.hpp): what a unit writes
// takes the file's name when the unit is closed. When the run ends close_all() closes
// the units still open (see RunEnd); once a write, a flush or a close has failed
// anywhere (the console's included), no unit still open gives its file new content.
//
// Reads and opens take an optional status result. With one, a failure never ends
// the run: the result is 0 on success, kEndOfFile at the end of the file and a
// positive error number otherwise. Without one, a failure ends the run with one
// diagnostic line that names the error, what was being read, the unit and the file.

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/blocks.hpp"
#include "common/folder_lock.hpp"
#include "common/format.hpp"
#include "common/items.hpp"
#include "common/list_io.hpp"
#include "common/row_writer.hpp"
#include "common/unit.hpp"
#include "common/units.hpp"

struct stat;

namespace wpp {

// The file that a unit written without an open lands in.
std::string stream_file_name(int unit);

// Ends the run (status 1) on a file that is no ASCII or UTF-8 text: `cause` says why
// (text_start_problem).
[[noreturn]] void stop_not_text(std::string_view file, std::string_view cause);

enum class OpenStatus { old_file, unknown, new_file };

// What an open is for. `read_write`: a file that exists must be readable, and whether
// it can be written shows at its first write. `write`: an output, opened to be
// written; the open fails (with a status result, or a diagnostic without one) when it
// could not be written: a read-only file, a read-only folder or file system, a file
// that another unit holds open. Closed without a record, the output is empty.
enum class OpenAction { read_write, write };

// How the run ended, for the units still open at its end (Io::close_all).
enum class RunEnd {
  // It reached its end: every unit gives its file what it wrote (an output that was
  // given no record is empty).
  finished,
  // A stop or a failed read or open: a unit that holds records gives its file what it
  // wrote up to the stop (the listing shows where the run stopped); an output given no
  // record stays as it was.
  stopped,
  // A failed write or a fault of the program: every file still open stays as it was.
  failed,
};

// The local date and time as eight digits (ccyymmdd) and ten characters (hhmmss.sss).
struct DateTime {
  std::string date;
  std::string time;
};
DateTime local_date_time();

class Io {
 public:
  Io(std::istream& in, std::ostream& out, std::ostream& err);
  ~Io();
  Io(const Io&) = delete;
  Io& operator=(const Io&) = delete;

  // --- units
  void open(int unit, std::string_view name, OpenStatus status, int* iostat = nullptr, int recl = 0,
            OpenAction action = OpenAction::read_write);
  // Closes a unit: what it wrote takes the file's name, or with `delete_file` the file
  // is deleted. A failure ends the run (IoFailure).
  void close(int unit, bool delete_file = false);
  // Closes a unit leaving its file as it was before the unit wrote it.
  void abandon(int unit);
  // Closes every unit as `end` says, and writes out the console; never throws. After a
  // finished run, and once every unit has closed, the outputs of the table of fixed
  // names (units.hpp) that the run did not write are removed when the run asked for
  // it (remove_unwritten_outputs). The text of the first failure that no exception
  // reported yet, or empty. Allocates nothing unless the run finished.
  std::string close_all(RunEnd end = RunEnd::finished) noexcept;
  // Asks close_all to remove, when the run finishes, every output of the table of
  // fixed names that the run did not give new content (and their temporaries, which a
  // killed run left behind), so that the folder holds what the same run leaves in a
  // fresh copy of its inputs. A file that the run read is never removed.
  void remove_unwritten_outputs() { remove_unwritten_ = true; }
  // The run's lock on the working directory (folder_lock.hpp), held as long as this
  // Io: released after close_all() has given the last file its name.
  FolderLock::Result lock_folder(int& err) { return folder_lock_.take(err); }
  // Whether a write, a flush or a close failed during the run.
  bool failed() const { return failed_; }
  static bool exists(std::string_view name);
  void rewind(int unit);
  void backspace(int unit);
  bool at_end(int unit);
  bool is_open(int unit) const;
  // How many records of the file lie before the unit's position: after a read, the
  // line number of the last record it took (the one a failed read stopped in); at the
  // end of the file, the number of its lines. 0 for a unit that is not open.
  std::uint64_t record_number(int unit) const;
  std::string name_of(int unit) const;
  // The column at which free-form records of the unit wrap (print_into).
  int wrap_of(int unit) const;

  // --- free-form records
  void print(int unit, Args items);
  void print(int unit, std::span<const Arg> items);
  // Free-form records of one text each; an empty text gives an empty record.
  void say(int unit, std::initializer_list<std::string_view> lines);
  // Returns the status; without `iostat` a failure ends the run. `what` says what
  // was being read, for the diagnostic.
  int read(int unit, Targets vars, int* iostat = nullptr, std::string_view what = {});
  int read(int unit, std::span<const Target> vars, int* iostat = nullptr,
           std::string_view what = {});

  // One free-form read statement taken in parts, for records whose later values
  // depend on earlier ones (a count followed by that many numbers):
  //   Io::Statement r(io, 99, nullptr, "record 5 of wpp_responses.txt");
  //   r.read({key, count});  ...check count...  r.read({table.first(count)});
  // Each part's failure is handled as read() handles it.
  class Statement {
   public:
    Statement(Io& io, int unit, int* iostat, std::string_view what);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int read(Targets vars) { return read(std::span<const Target>(vars.begin(), vars.size())); }
    int read(std::span<const Target> vars);
    // Values on the last record read (or repeat copies) that the statement leaves.
    bool values_left() const { return reader_.values_left(); }
    // The last record read and what follows its last value (ListReader).
    std::string_view record() const { return reader_.record(); }
    std::string_view rest() const { return reader_.rest(); }

   private:
    struct Source {
      Statement* s;
      bool operator()(std::string_view& rec) const { return s->next(rec); }
    };
    bool next(std::string_view& rec);
    Io& io_;
    int unit_;
    int* iostat_;
    std::string what_;
    int err_ = 0;
    Source source_{this};
    ListReader reader_{source_};
  };

  // The write buffer of a unit opened on a file (not the console), for records formed
  // in place (RecordRoom).
  RecordRoom& room(int unit);
  // Records formed in place by form(out) in the write buffer of a unit opened on a
  // file, their fields counted as those of write() (see below).
  void form(int unit, FunctionRef<void(RecordRoom&)> form);

  // --- fields that no reader can take as a number
  // A field of asterisks (a number too wide for it), an infinity or not-a-number
  // spelled out, or a number that fills its field right after another number's field
  // (a reader that splits the line at blanks takes the two as one), formed by write(),
  // print(), form(), write_blocks() or write_items() into a file that programs read
  // (every file but those that the table of fixed names in units.hpp gives to people),
  // makes that file unreadable to them. Each such file that takes its new content is
  // remembered with the line of its first such field, the part of the file being
  // written then, and where in the line two fields ran together when they did.
  struct UnusableField {
    std::string file;
    std::uint64_t line;
    std::string part;
    edit::RunTogether run_together = {};
  };
  // The line of the report on one such file, read back from the file as it was
  // written: "wpp: FILE, line N (PART): CAUSE: no program can read FILE back".
  static std::string unusable_field_report(const UnusableField& f);
  // Names what the unit writes from now on (a frame: "frame 6 Elevation").
  void set_part(int unit, std::string_view part);
  const std::vector<UnusableField>& unusable_fields() const { return unusable_; }

  // --- records formed on several threads
  // The number of threads that form large outputs (at least 1; 1 forms them on the
  // calling thread). The run's entry sets it; an Io starts with 1.
  void set_threads(int threads);
  int threads() const { return threads_; }
  // Forms blocks 0..count-1 of records (see blocks.hpp), block b into one buffer per
  // unit of `units`, and hands them to those units in block order: the files get
  // the same bytes whatever the number of threads. `form` runs on any thread and may
  // only read what it shares with the others.
  void write_blocks(std::initializer_list<int> units, std::size_t count, FormBlock form);
  // The records of items first..last (rows, elements), `per_block` items a block,
  // formed on the run's threads: form(k, out) forms the records of item k. A range
  // whose last item is below its first is empty: nothing is written.
  void write_items(int unit, int first, int last, int per_block,
                   FunctionRef<void(int, RecordRoom&)> form);
  // The same, counting down from `first` to `last` (the rows of a grid from the north);
  // empty when `last` is above `first`.
  void write_items_down(int unit, int first, int last, int per_block,
                        FunctionRef<void(int, RecordRoom&)> form);

  // --- fixed-format records
  // One record as it stands (a record that a writer has formatted itself).
  void record(int unit, std::string_view rec) { sink(unit, rec); }
  // With a status result the records are handed to the file at once, and a failure
  // (a full disk, a file size limit, a file that cannot be created) gives its status
  // instead of ending the run; the records of a failed write are dropped. Without one,
  // a failure ends the run with a diagnostic, at the latest when the unit is closed.
  int write(int unit, const Format& f, Args items, const Counts& counts = {},
            int* iostat = nullptr);
  int write(int unit, const Format& f, std::span<const Arg> items, const Counts& counts = {},
            int* iostat = nullptr);
  int read_fmt(int unit, const Format& f, Targets vars, int* iostat = nullptr,
               std::string_view what = {});
  // One whole record as text (a read under (A) into a long enough variable).
  int read_record(int unit, std::string& line, int* iostat = nullptr, std::string_view what = {});

  // --- pauses, stops, the clock and the command line
  void pause(std::string_view text = {});
  // Writes `text` on the console without ending the line, so that the cursor stays
  // behind it for the read that follows.
  void prompt(std::string_view text);
  std::ostream& err() { return err_; }
  std::ostream& out() { return out_; }
  // Hands what was written so far to the console and to the units' files (their
  // temporaries while they are open).
  void flush();
  DateTime now() const { return clock_(); }
  void set_clock(std::function<DateTime()> clock) { clock_ = std::move(clock); }
  // The first command-line argument and its length; -1 when there is none.
  int argument(std::string& value) const;
  void set_arguments(std::vector<std::string> args) { args_ = std::move(args); }

  // Writes a diagnostic and ends the run (exit status 2). When the last read of the
  // unit refused a value, the diagnostic ends with the file's line and that value as
  // written.
  [[noreturn]] void fail(int unit, int status, std::string_view what) const;
  // The same for a value refused by a read of a text that the unit gave earlier (`what`
  // names its line): the diagnostic ends with the value as written.
  [[noreturn]] void fail(int unit, int status, std::string_view what, std::string_view value) const;
  // The value as written that the last read refused (not a number of the variable's
  // kind, beyond its range, or not finite), empty when it refused none.
  const std::string& refused_value() const { return refused_; }

 private:
  Unit& unit_for_write(int unit);
  void start_workers();
  void write_range(int unit, int first, int step, std::int64_t items, int per_block,
                   FunctionRef<void(int, RecordRoom&)> form);
  void refuse_if_held_elsewhere(int unit, const std::string& name, std::string_view action) const;
  bool held_elsewhere(int unit, const struct stat& st) const;
  int write_now(int unit, const Format& f, std::span<const Arg> items, const Counts& counts);
  Unit& unit_for_read(int unit, std::string_view what);
  bool console_record(std::string_view& rec);
  void sink(int unit, std::string_view rec);
  int finish_read(int unit, int status, int* iostat, std::string_view what);
  [[noreturn]] void stop_not_text(int unit) const;
  void console_out(std::string_view rec);
  void check_console();
  std::string flush_console() noexcept;
  std::string console_failure();
  static std::string close_failure(const std::string& name, int err);
  template <class Form>
  void counted(Unit& u, Form&& form);
  void keep_unusable(const Unit& u);
  void named(const Unit& u) noexcept;
  std::string remove_unwritten() noexcept;
  bool was_read(const struct stat& st) const;
  void read_starts(int unit);
  void read_refused(int status, std::string_view value);

  FolderLock folder_lock_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  using Units = std::map<int, std::unique_ptr<Unit>>;
  Units::iterator start_stream(int unit, std::string name);

  Units units_;
  std::string console_line_;
  std::function<DateTime()> clock_;
  std::vector<std::string> args_;
  bool failed_ = false;
  bool console_failed_ = false;
  int threads_ = 1;
  std::unique_ptr<Workers> workers_;
  std::vector<UnusableField> unusable_;
  // the files that took new content, and those that units opened to read them
  std::array<bool, kFixedOutputSlots> named_{};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> read_;  // device and inode
  bool remove_unwritten_ = false;
  std::string refused_;
  int refused_unit_ = std::numeric_limits<int>::min();  // no unit
};

}  // namespace wpp
