#include "common/io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>
#include <utility>

#include "common/edit.hpp"
#include "common/non_finite.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

std::string stream_file_name(int unit) {
  for (const FixedOutput& o : kFixedOutputs)
    if (o.stream == unit) return std::string(o.name);
  return "wpp_unit_" + std::to_string(unit) + ".txt";
}

DateTime local_date_time() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char d[40], h[40];
  std::snprintf(d, sizeof d, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(h, sizeof h, "%02d%02d%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return {d, h};
}

Io::Io(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err), clock_(local_date_time) {}

Io::~Io() { close_all(); }

bool Io::exists(std::string_view name) {
  std::string n(trim_right(name));
  struct stat st {};
  return !n.empty() && ::stat(n.c_str(), &st) == 0;
}

namespace {

// Whether an existing file could be written, tried without changing it: 0 or the status.
int writable(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

void Io::open(int unit, std::string_view name, OpenStatus status, int* iostat, int recl,
              OpenAction action) {
  std::string n(trim_right(name));
  if (units_.count(unit)) close(unit);
  int err = 0;
  struct stat st {};
  bool present = !n.empty() && ::stat(n.c_str(), &st) == 0;
  if (n.empty() || (status == OpenStatus::old_file && !present)) {
    err = ENOENT;
  } else if (status == OpenStatus::new_file && present) {
    err = EEXIST;
  } else if (present && S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (present && !S_ISREG(st.st_mode)) {
    // a named pipe or a device would block a read or never end it
    err = kErrorNotRegular;
  } else if (present && action == OpenAction::write) {
    err = held_elsewhere(unit, st) ? kErrorHeldElsewhere : writable(n);
  } else if (present && ::access(n.c_str(), R_OK) != 0) {
    err = errno;
  }
  auto u = std::make_unique<Unit>(n, recl, failed_);
  if (present) u->set_identity(st);
  if (reader_of(n) == Reader::programs) u->set_read_by_programs();
  if (err == 0 && (!present || action == OpenAction::write)) {
    // An open that may create the file, or that is made to write it, creates its
    // temporary now, so that a folder that takes no new file fails the open; the file
    // takes its name at the close.
    struct stat tst {};
    if (::stat(temporary_name(n).c_str(), &tst) == 0 && held_elsewhere(unit, tst))
      err = kErrorHeldElsewhere;
    else
      err = u->create_empty();
  }
  if (err != 0) {
    if (iostat) {
      *iostat = err;
      return;
    }
    throw IoFailure("wpp: cannot open file " + n + " on unit " + std::to_string(unit) + ": " +
                    describe_status(err));
  }
  if (iostat) *iostat = 0;
  // a file opened to be read is never removed as an output of an earlier run
  if (present && action == OpenAction::read_write) read_.emplace_back(st.st_dev, st.st_ino);
  units_[unit] = std::move(u);
}

bool Io::held_elsewhere(int unit, const struct stat& st) const {
  for (const auto& [other, u] : units_)
    if (other != unit && u->same_file(st)) return true;
  return false;
}

// A file open on one unit is never replaced or deleted through another: whatever
// reads it would lose its data. Names are compared by the file they lead to.
void Io::refuse_if_held_elsewhere(int unit, const std::string& name,
                                  std::string_view action) const {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return;
  for (const auto& [other, u] : units_) {
    if (other == unit || !u->same_file(st)) continue;
    throw IoFailure("wpp: cannot " + std::string(action) + " " + name + " (unit " +
                    std::to_string(unit) + "): it is the file " + u->name() + " open on unit " +
                    std::to_string(other) + "; please give the input another name");
  }
}

void Io::close(int unit, bool delete_file) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  std::unique_ptr<Unit> u = std::move(it->second);
  units_.erase(it);
  const std::string name = u->name();
  if (delete_file) {
    u->abandon();
    refuse_if_held_elsewhere(unit, name, "delete");
    ::unlink(name.c_str());
    return;
  }
  const bool replaces = u->replaces_file();
  // the new content must not replace a file that another unit still reads
  if (replaces) refuse_if_held_elsewhere(unit, name, "write");
  if (int err = u->commit(); err != 0) {
    failed_ = true;
    throw IoFailure(close_failure(name, err));
  }
  if (replaces) {
    keep_unusable(*u);
    named(*u);
  }
}

void Io::keep_unusable(const Unit& u) {
  if (u.read_by_programs() && u.unusable() != 0)
    unusable_.push_back(
        {u.name(), u.first_unusable_line(), u.first_unusable_part(), u.first_run_together()});
}

std::string Io::unusable_field_report(const UnusableField& f) {
  const std::string line = line_of_file(f.file, f.line);
  std::string what;
  if (const edit::RunTogether& t = f.run_together; t.width() != 0 && t.end <= line.size()) {
    const std::string_view l = line;
    const std::string_view first = l.substr(t.previous, t.column - t.previous);
    const std::string_view second = l.substr(t.column, t.width());
    what = "two values run together, the fields \"" + std::string(first) + "\" and \"" +
           std::string(second) + "\" written as " +
           std::string(first.substr(std::min(first.find_first_not_of(' '), first.size()))) +
           std::string(second);
  } else if (f.run_together.width() != 0) {
    what = "two values run together";
  } else {
    const std::string_view field = unusable_field(line);
    what = !field.empty() && field.front() != '*' ? "a value is not a finite number"
                                                  : "a value does not fit its field";
    if (!field.empty()) what += " and is written " + std::string(field);
  }
  return "wpp: " + f.file + ", line " + std::to_string(f.line) +
         (f.part.empty() ? std::string() : " (" + f.part + ")") + ": " + what +
         ": no program can read " + f.file + " back";
}

void Io::named(const Unit& u) noexcept {
  if (const int slot = fixed_output_slot(u.name()); slot >= 0)
    named_[static_cast<std::size_t>(slot)] = true;
}

void Io::set_part(int unit, std::string_view part) {
  auto it = units_.find(unit);
  if (it != units_.end()) it->second->set_part(part);
}

// The fields that `form` forms into `u` on this thread and that no reader can take as a
// number, each noted with the record it stands in: a read of a counter per record.
template <class Form>
void Io::counted(Unit& u, Form&& form) {
  struct Watch {
    Unit& u;
    explicit Watch(Unit& unit) : u(unit) {
      edit::take_new_fields();  // those formed for other records (the console's) are not ours
      u.watch_fields(true);
    }
    ~Watch() { u.watch_fields(false); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
  } watch(u);
  const std::uint64_t first = u.records() + 1;
  form();
  // none is left outside a record; one that were would stand at the write's first record
  const edit::NewFields left = edit::take_new_fields();
  u.note_unusable(left.count, first, left.first);
}

void Io::abandon(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  it->second->abandon();
  units_.erase(it);
}

std::string Io::close_failure(const std::string& name, int err) {
  return "wpp: cannot complete file " + name + ": " + describe_status(err);
}

std::string Io::close_all(RunEnd end) noexcept {
  std::string failure = flush_console();
  if (!failure.empty() || end == RunEnd::failed) failed_ = true;
  // Once a write has failed no file takes new content: the run's outputs stay as they
  // were, or as complete files that units closed before the failure.
  for (auto& [n, u] : units_) {
    if (failed_ || (end == RunEnd::stopped && !u->took_records())) {
      u->abandon();
      continue;
    }
    const bool replaces = u->replaces_file();
    int err = u->commit();
    if (err != 0) {
      failed_ = true;
      try {
        failure = close_failure(u->name(), err);
      } catch (...) {
      }
    } else if (replaces) {
      named(*u);
      try {
        keep_unusable(*u);
      } catch (...) {
      }
    }
  }
  units_.clear();
  // once: a later close_all (the Io's own, when it goes) finds nothing left to remove
  if (std::exchange(remove_unwritten_, false) && end == RunEnd::finished && !failed_)
    failure = remove_unwritten();
  return failure;
}

bool Io::was_read(const struct stat& st) const {
  return std::find(read_.begin(), read_.end(),
                   std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino)) != read_.end();
}

// The outputs of fixed names that this run did not write, left by an earlier run, and
// the temporaries of every output of the table, left by a killed one. Only regular
// files and symbolic links are removed, and never one that leads to a file the run
// read. Nothing is allocated unless a removal fails.
std::string Io::remove_unwritten() noexcept {
  for (int slot = 0; slot < kFixedOutputSlots; ++slot) {
    FixedName room;
    const std::string_view name = fixed_output_name(slot, room);
    // the name, then its temporary, as C strings
    char path[std::tuple_size_v<FixedName> + kTemporarySuffix.size() + 1];
    name.copy(path, name.size());
    path[name.size()] = '\0';
    const bool gone = !named_[static_cast<std::size_t>(slot)] &&
                      fixed_output_of(slot).unwritten == Unwritten::removed;
    for (int temporary = gone ? 0 : 1; temporary <= 1; ++temporary) {
      if (temporary == 1) {
        kTemporarySuffix.copy(path + name.size(), kTemporarySuffix.size());
        path[name.size() + kTemporarySuffix.size()] = '\0';
      }
      struct stat st {};
      if (::lstat(path, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
      struct stat target {};
      if (::stat(path, &target) == 0 && was_read(target)) continue;
      if (::unlink(path) == 0 || errno == ENOENT) continue;
      const int err = errno;
      failed_ = true;
      try {
        return "wpp: cannot remove " + std::string(path) +
               ", an output of an earlier run: " + describe_status(err);
      } catch (...) {
        return {};
      }
    }
  }
  return {};
}

std::string Io::flush_console() noexcept {
  if (console_failed_) return {};
  errno = 0;
  out_.flush();
  if (!out_.fail()) return {};
  try {
    return console_failure();
  } catch (...) {
    return "wpp: write error on standard output";
  }
}

std::string Io::console_failure() {
  const int err = errno != 0 ? errno : EIO;
  console_failed_ = true;
  return "wpp: write error on standard output: " + describe_status(err);
}

void Io::check_console() {
  if (!out_.fail() || console_failed_) return;
  failed_ = true;
  throw IoFailure(console_failure());
}

void Io::console_out(std::string_view rec) {
  out_ << rec << '\n';
  check_console();
}

void Io::rewind(int unit) {
  auto it = units_.find(unit);
  if (it != units_.end()) it->second->rewind();
}

void Io::backspace(int unit) {
  auto it = units_.find(unit);
  if (it != units_.end()) it->second->backspace();
}

bool Io::at_end(int unit) {
  if (unit == kConsole) return !in_.good() || in_.peek() == std::char_traits<char>::eof();
  auto it = units_.find(unit);
  if (it == units_.end()) return true;
  const bool end = it->second->at_end();
  if (!it->second->not_text().empty()) stop_not_text(unit);
  return end;
}

[[noreturn]] void Io::stop_not_text(int unit) const {
  const auto it = units_.find(unit);
  wpp::stop_not_text(name_of(unit),
                     it == units_.end() ? std::string_view() : it->second->not_text());
}

[[noreturn]] void stop_not_text(std::string_view file, std::string_view cause) {
  throw Stop("Program aborted: the file " + std::string(file) + " is not ASCII or UTF-8 text (" +
                 std::string(cause) + "): please save it as ASCII or UTF-8 and run again",
             kExitStop);
}

bool Io::is_open(int unit) const { return units_.count(unit) != 0; }

std::uint64_t Io::record_number(int unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? 0 : it->second->records();
}

int Io::wrap_of(int unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? kWrapConsole : it->second->wrap();
}

std::string Io::name_of(int unit) const {
  if (unit == kConsole) return "console";
  auto it = units_.find(unit);
  return it == units_.end() ? stream_file_name(unit) : it->second->name();
}

Io::Units::iterator Io::start_stream(int unit, std::string name) {
  auto u = std::make_unique<Unit>(std::move(name), 0, failed_);
  if (reader_of(u->name()) == Reader::programs) u->set_read_by_programs();
  return units_.emplace(unit, std::move(u)).first;
}

Unit& Io::unit_for_write(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) {
    // a unit written before it was opened: an output stream of its own
    std::string name = stream_file_name(unit);
    refuse_if_held_elsewhere(unit, name, "write");
    it = start_stream(unit, std::move(name));
  } else if (!it->second->writing()) {
    refuse_if_held_elsewhere(unit, it->second->name(), "write");
  }
  return *it->second;
}

Unit& Io::unit_for_read(int unit, std::string_view what) {
  auto it = units_.find(unit);
  if (it == units_.end()) fail(unit, ENOENT, what);
  return *it->second;
}

void Io::sink(int unit, std::string_view rec) {
  if (unit == kConsole) {
    console_out(rec);
  } else {
    unit_for_write(unit).write_record(rec);
  }
}

RecordRoom& Io::room(int unit) {
  assert(unit != kConsole);
  return unit_for_write(unit);
}

void Io::form(int unit, FunctionRef<void(RecordRoom&)> form) {
  assert(unit != kConsole);
  Unit& u = unit_for_write(unit);
  counted(u, [&] { form(u); });
}

void Io::set_threads(int threads) {
  threads = std::max(1, threads);
  if (threads != threads_) workers_.reset();
  threads_ = threads;
}

void Io::start_workers() {
  workers_ = std::make_unique<Workers>(threads_);
  if (workers_->start_failure().empty()) return;
  // said once: the pool is kept for the run, and the outputs are the same bytes; said
  // without forming a text, since what failed may be the memory
  const int started = workers_->started();
  try {
    err_ << "wpp: not all of the " << threads_
         << " threads that form the outputs could be started (" << workers_->start_failure()
         << "); the run goes on with ";
    if (started == 0)
      err_ << "the calling thread alone\n";
    else
      err_ << started << " of them\n";
  } catch (...) {
  }
}

void Io::write_blocks(std::initializer_list<int> units, std::size_t count, FormBlock form) {
  std::vector<Unit*> to;
  to.reserve(units.size());
  for (int unit : units) {
    assert(unit != kConsole);
    to.push_back(&unit_for_write(unit));
  }
  if (!workers_) start_workers();
  // The fields that no reader can take are counted on the thread that forms the block,
  // and each record of its buffers takes those formed since the record before it (in
  // any of them), so that each output knows its own.
  // Only the outputs that programs read are reported: blocks for the others (the legacy
  // listings, whose element numbers may outgrow their fields) are not looked at.
  const bool checked =
      std::any_of(to.begin(), to.end(), [](const Unit* u) { return u->read_by_programs(); });
  const auto counted_form = [&](std::size_t b, BlockOutputs out) {
    if (!checked) {
      form(b, out);
      return;
    }
    edit::take_new_fields();
    for (BlockBuffer& o : out) o.watch_fields();
    form(b, out);
    // none is left outside a record; one that were would stand at the block's first
    const edit::NewFields left = edit::take_new_fields();
    for (BlockBuffer& o : out) o.note_unusable(left.count, 0, left.first);
  };
  workers_->run(count, to.size(), counted_form, [&](std::size_t, BlockOutputs out) {
    for (std::size_t k = 0; k < to.size(); ++k) {
      const std::uint64_t first = to[k]->records() + 1;
      to[k]->append(out[k].bytes(), out[k].records(), out[k].last_start());
      to[k]->note_unusable(out[k].unusable(), first + out[k].first_unusable(),
                           out[k].first_run_together());
    }
  });
}

void Io::write_items(int unit, int first, int last, int per_block,
                     FunctionRef<void(int, RecordRoom&)> form) {
  write_range(unit, first, 1, static_cast<std::int64_t>(last) - first + 1, per_block, form);
}

void Io::write_items_down(int unit, int first, int last, int per_block,
                          FunctionRef<void(int, RecordRoom&)> form) {
  write_range(unit, first, -1, static_cast<std::int64_t>(first) - last + 1, per_block, form);
}

void Io::write_range(int unit, int first, int step, std::int64_t items, int per_block,
                     FunctionRef<void(int, RecordRoom&)> form) {
  if (items <= 0) return;
  per_block = std::max(per_block, 1);
  write_blocks({unit}, static_cast<std::size_t>((items + per_block - 1) / per_block),
               [&](std::size_t b, BlockOutputs out) {
                 const std::int64_t begin = static_cast<std::int64_t>(b) * per_block;
                 const std::int64_t end = std::min(items, begin + per_block);
                 for (std::int64_t k = begin; k < end; ++k)
                   form(static_cast<int>(first + step * k), out[0]);
               });
}

void Io::flush() {
  out_.flush();
  check_console();
  for (auto& [n, u] : units_) u->flush();
}

void Io::print(int unit, Args items) {
  print(unit, std::span<const Arg>(items.begin(), items.size()));
}

void Io::print(int unit, std::span<const Arg> items) {
  if (items.size() == 0) {  // an empty record
    sink(unit, {});
    return;
  }
  if (unit == kConsole) {
    write_list(items, kWrapConsole, [&](std::string_view rec) { console_out(rec); });
    return;
  }
  Unit& u = unit_for_write(unit);
  counted(u, [&] { print_into(u, items, u.wrap()); });
}

void Io::say(int unit, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) {
    if (l.empty())
      print(unit, {});
    else
      print(unit, {l});
  }
}

int Io::write(int unit, const Format& f, Args items, const Counts& counts, int* iostat) {
  return write(unit, f, std::span<const Arg>(items.begin(), items.size()), counts, iostat);
}

int Io::write(int unit, const Format& f, std::span<const Arg> items, const Counts& counts,
              int* iostat) {
  if (iostat) return *iostat = write_now(unit, f, items, counts);
  if (unit == kConsole) {
    write_formatted(
        f, items, [&](std::string_view rec) { console_out(rec); }, counts);
  } else {
    Unit& u = unit_for_write(unit);
    counted(u, [&] { write_into(u, f, items, counts); });
  }
  return 0;
}

int Io::write_now(int unit, const Format& f, std::span<const Arg> items, const Counts& counts) {
  if (unit == kConsole) {
    write_formatted(
        f, items, [&](std::string_view rec) { out_ << rec << '\n'; }, counts);
    errno = 0;
    out_.flush();
    if (out_.fail() && !console_failed_) {
      const int err = errno != 0 ? errno : EIO;
      out_.clear();
      return err;
    }
    return 0;
  }
  auto it = units_.find(unit);
  if (it == units_.end()) {
    std::string name = stream_file_name(unit);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && held_elsewhere(unit, st)) return kErrorHeldElsewhere;
    it = start_stream(unit, std::move(name));
  } else if (!it->second->writing()) {
    struct stat st {};
    if (::stat(it->second->name().c_str(), &st) == 0 && held_elsewhere(unit, st))
      return kErrorHeldElsewhere;
  }
  Unit& u = *it->second;
  int err = 0;
  counted(u, [&] {
    err = u.write_now([&] {
      write_formatted(
          f, items, [&](std::string_view rec) { u.write_record(rec); }, counts,
          u.read_by_programs());
    });
  });
  return err;
}

bool Io::console_record(std::string_view& rec) {
  out_.flush();
  check_console();
  if (!std::getline(in_, console_line_)) return false;
  if (!console_line_.empty() && console_line_.back() == '\r') console_line_.pop_back();
  rec = console_line_;
  return true;
}

[[noreturn]] void Io::fail(int unit, int status, std::string_view what) const {
  std::string msg = "wpp: " + describe_status(status);
  if (!what.empty()) msg += " while reading " + std::string(what);
  msg += " (unit " + (unit == kConsole ? std::string("*") : std::to_string(unit)) + ", file " +
         name_of(unit) + ")";
  if (unit == refused_unit_ && !refused_.empty()) {
    if (unit != kConsole) msg += ", line " + std::to_string(record_number(unit));
    msg += ": " + refused_;
  }
  throw IoFailure(msg);
}

[[noreturn]] void Io::fail(int unit, int status, std::string_view what,
                           std::string_view value) const {
  std::string msg = "wpp: " + describe_status(status) + " while reading " + std::string(what) +
                    " (unit " + (unit == kConsole ? std::string("*") : std::to_string(unit)) +
                    ", file " + name_of(unit) + ")";
  if (!value.empty()) msg += ": " + std::string(value);
  throw IoFailure(msg);
}

// Each read statement forgets the value that an earlier one refused.
void Io::read_starts(int unit) {
  refused_unit_ = unit;
  refused_.clear();
}

void Io::read_refused(int status, std::string_view value) {
  if (status == kErrorSyntax || status == kErrorConversion || status == kErrorNotFinite)
    refused_.assign(value);
}

int Io::finish_read(int unit, int status, int* iostat, std::string_view what) {
  // no reader can make sense of such a file, whether or not it takes a status
  if (status == kErrorNotText) stop_not_text(unit);
  if (iostat) {
    *iostat = status;
    return status;
  }
  if (status != 0) fail(unit, status, what);
  return 0;
}

int Io::read(int unit, Targets vars, int* iostat, std::string_view what) {
  return read(unit, std::span<const Target>(vars.begin(), vars.size()), iostat, what);
}

int Io::read(int unit, std::span<const Target> vars, int* iostat, std::string_view what) {
  Statement statement(*this, unit, iostat, what);
  return statement.read(vars);
}

Io::Statement::Statement(Io& io, int unit, int* iostat, std::string_view what)
    : io_(io), unit_(unit), iostat_(iostat), what_(what) {}

bool Io::Statement::next(std::string_view& rec) {
  if (unit_ == kConsole) return io_.console_record(rec);
  if (!io_.is_open(unit_)) {
    err_ = ENOENT;
    return false;
  }
  return io_.unit_for_read(unit_, what_).next_record(rec, err_);
}

int Io::Statement::read(std::span<const Target> vars) {
  io_.read_starts(unit_);
  int status = reader_.read(vars);
  if (err_ != 0) status = err_;
  if (status != 0) io_.read_refused(status, reader_.refused());
  return io_.finish_read(unit_, status, iostat_, what_);
}

int Io::read_fmt(int unit, const Format& f, Targets vars, int* iostat, std::string_view what) {
  std::span<const Target> v(vars.begin(), vars.size());
  read_starts(unit);
  int status;
  std::string refused;
  if (unit == kConsole) {
    status = read_formatted(
        f, v, [&](std::string_view& rec) { return console_record(rec); }, {}, &refused);
  } else {
    if (!is_open(unit)) return finish_read(unit, ENOENT, iostat, what);
    Unit& u = unit_for_read(unit, what);
    int err = 0;
    status = read_formatted(
        f, v, [&](std::string_view& rec) { return u.next_record(rec, err); }, {}, &refused);
    if (err != 0) status = err;
  }
  if (status != 0) read_refused(status, refused);
  return finish_read(unit, status, iostat, what);
}

int Io::read_record(int unit, std::string& line, int* iostat, std::string_view what) {
  read_starts(unit);
  std::string_view rec;
  bool ok;
  int err = 0;
  if (unit == kConsole) {
    ok = console_record(rec);
  } else {
    if (!is_open(unit)) return finish_read(unit, ENOENT, iostat, what);
    ok = unit_for_read(unit, what).next_record(rec, err);
  }
  if (!ok) return finish_read(unit, err != 0 ? err : kEndOfFile, iostat, what);
  line.assign(rec);
  return finish_read(unit, 0, iostat, what);
}

void Io::prompt(std::string_view text) {
  out_ << text;
  check_console();
}

void Io::pause(std::string_view text) {
  bool digits_only = true;
  for (char c : trim_right(text))
    if (c < '0' || c > '9') digits_only = false;
  std::string_view t = trim_right(text);
  if (t.empty())
    print(kConsole, {"Paused - hit enter to continue"});
  else if (digits_only)
    print(kConsole, {"Paused - hit enter to continue " + std::string(t)});
  else
    print(kConsole, {text});
  std::string_view ignored;
  console_record(ignored);  // the end of console input also continues
}

int Io::argument(std::string& value) const {
  if (args_.empty()) {
    value.clear();
    return -1;
  }
  value = args_.front();
  return static_cast<int>(value.size());
}

}  // namespace wpp
