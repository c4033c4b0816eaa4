#include "common/io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>

#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

std::string stream_file_name(int unit) {
  switch (unit) {
    case kUnitSideLog: return "wpp_side_log.txt";
    case kUnitDrainErrors: return "wpp_drain_errors.txt";
    case kUnitElementPairs: return "wpp_element_pairs.txt";
    case kUnitLegacyMapCopy: return "new_format.map";
    case kUnitOptimiserWarnings: return "wpp_optimiser_warnings.txt";
    case kUnitFallback: return "wpp_fallback.txt";
    default: return "wpp_unit_" + std::to_string(unit) + ".txt";
  }
}

std::string describe_status(int status) {
  if (status == kEndOfFile) return "end of file";
  if (status == kEndOfRecord) return "end of record";
  if (status == kErrorSyntax) return "value not of its variable's type";
  if (status == kErrorConversion) return "value out of its variable's range";
  if (status == kErrorNotRegular) return "not a regular file (a named pipe, a device or a socket)";
  if (status == kErrorHeldElsewhere) return "the file is open on another unit";
  if (status > 0 && status < 1000) return std::strerror(status);
  return "error " + std::to_string(status);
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

// The write buffer of a unit: it grows without clearing what it adds, since the
// records are formed in place over it.
class WriteBuffer {
 public:
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Room for n characters after the end.
  char* room(std::size_t n) {
    if (size_ + n > cap_) {
      const std::size_t cap = std::max({size_ + n, 2 * cap_, std::size_t{1} << 21});
      std::unique_ptr<char[]> d(new char[cap]);
      if (size_ > 0) std::memcpy(d.get(), data_.get(), size_);
      data_ = std::move(d);
      cap_ = cap;
    }
    return data_.get() + size_;
  }
  void append(std::string_view s) {
    char* p = room(s.size());
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    size_ += s.size();
  }
  // The characters up to `end` (in the room last given) now belong to the buffer.
  void take_to(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, cap_ = 0;
};

// One open file. Reads go through a buffer that is filled from the file in large
// chunks (never through a mapping: a file that something else truncates would turn a
// mapped read into a bus error, whereas a plain read just ends early); writes through
// a buffer. The first write after an open or a rewind replaces the rest of the file
// from the current record on, so the record written last becomes the file's end.
class Io::Unit final : public RecordRoom {
 public:
  Unit(std::string name, int recl) : name_(std::move(name)), recl_(recl) {}
  ~Unit() {
    try {
      flush_and_close_writer();
    } catch (...) {
      // the owner flushes before closing; nothing more can be reported here
    }
    stop_reading();
  }
  const std::string& name() const { return name_; }
  int wrap() const { return recl_ == kWrapListing ? kWrapListing : kWrapConsole; }
  std::uint64_t records() const { return records_; }
  bool writing() const { return mode_ == Mode::writing; }

  // The file's identity when the unit was opened (device and inode), so that two
  // names of one file are known as one.
  void set_identity(const struct stat& st) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    known_ = true;
  }
  bool same_file(const struct stat& st) const {
    return known_ && dev_ == st.st_dev && ino_ == st.st_ino;
  }

  // false at the end of the file; errno-style status in `err` on failure. The
  // record stays valid until the next call on this unit.
  bool next_record(std::string_view& rec, int& err) {
    if (!ensure_reading(err)) return false;
    for (;;) {
      const std::size_t rel = static_cast<std::size_t>(pos_ - buf_off_);
      const char* b = buf_.get() + rel;
      const std::size_t avail = buf_len_ - rel;
      const void* nl = avail ? std::memchr(b, '\n', avail) : nullptr;
      if (nl || (eof_ && avail > 0)) {
        std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : avail;
        pos_ += len + (nl ? 1 : 0);
        ++records_;
        if (len > 0 && b[len - 1] == '\r') --len;
        rec = std::string_view(b, len);
        return true;
      }
      if (eof_) return false;
      if (!fill(err)) return false;
    }
  }

  void write_record(std::string_view rec) {
    if (!writer_) start_writing();
    last_written_start_ = written_ + wbuf_.size();
    ++records_;
    wbuf_.append(rec);
    wbuf_.append("\r\n");
    if (wbuf_.size() >= (1u << 20)) flush_buffer();
  }

  // A record formed in place in the write buffer (write_rows): room for it and its end.
  char* room(std::size_t n) override {
    if (!writer_) start_writing();
    return wbuf_.room(n + 2);
  }
  void end(char* p) override {
    last_written_start_ = written_ + wbuf_.size();
    ++records_;
    *p++ = '\r';
    *p++ = '\n';
    wbuf_.take_to(p);
    if (wbuf_.size() >= (1u << 20)) flush_buffer();
  }

  void rewind() {
    flush_and_close_writer();
    stop_reading();
    pos_ = 0;
    records_ = 0;
    mode_ = Mode::none;
  }

  void backspace() {
    if (mode_ == Mode::writing) {
      std::size_t at = last_written_start_;
      flush_and_close_writer();
      stop_reading();
      mode_ = Mode::none;
      pos_ = at;
      if (records_ > 0) --records_;
      return;
    }
    if (mode_ != Mode::reading) return;
    if (pos_ == 0) return;
    if (records_ > 0) --records_;
    // back to the start of the record that ends just before the current position:
    // the line feed at pos_ - 1 ends it; look for the one before
    std::uint64_t k = pos_ - 1;
    for (;;) {
      if (k == 0) break;
      if (k <= buf_off_) {
        // the buffer does not reach back far enough: refill it ending at k
        int err = 0;
        if (!load_before(k, err)) break;
      }
      const char* b = buf_.get();
      std::size_t rel = static_cast<std::size_t>(k - buf_off_);
      while (rel > 0 && b[rel - 1] != '\n') --rel;
      k = buf_off_ + rel;
      if (rel > 0 || buf_off_ == 0) break;
    }
    pos_ = k;
  }

  bool at_end() {
    int err = 0;
    if (mode_ == Mode::writing) return true;
    if (!ensure_reading(err)) return true;
    while (pos_ - buf_off_ >= buf_len_ && !eof_)
      if (!fill(err)) return true;
    return pos_ - buf_off_ >= buf_len_;
  }

  // Hands everything written so far to the file, so that it can be read by name
  // while the unit stays open.
  void flush() {
    if (!writer_) return;
    flush_buffer();
    if (std::fflush(writer_) != 0)
      throw IoFailure("wpp: write error on file " + name_ + ": " + std::strerror(errno));
  }

 private:
  enum class Mode { none, reading, writing };
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  bool ensure_reading(int& err) {
    if (mode_ == Mode::reading) return true;
    if (mode_ == Mode::writing) {
      // reading after writing: there is nothing after the last record written
      flush_and_close_writer();
      mode_ = Mode::none;
    }
    // never wait on a named pipe: an open that does not block, then the type test
    int fd = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      err = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegular;
      ::close(fd);
      return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    buf_off_ = pos_;
    buf_len_ = 0;
    eof_ = false;
    mode_ = Mode::reading;
    return true;
  }

  // Moves the unread part of the buffer to its front and reads more after it; a
  // record longer than the buffer doubles it.
  bool fill(int& err) {
    const std::size_t rel = static_cast<std::size_t>(pos_ - buf_off_);
    const std::size_t keep = buf_len_ - rel;
    if (keep > 0 && rel > 0) std::memmove(buf_.get(), buf_.get() + rel, keep);
    buf_off_ = pos_;
    buf_len_ = keep;
    if (cap_ == 0 || keep >= cap_ / 2) grow(std::max(kChunk, 2 * cap_));
    while (buf_len_ < cap_) {
      ssize_t n = ::pread(fd_, buf_.get() + buf_len_, cap_ - buf_len_,
                          static_cast<off_t>(buf_off_ + buf_len_));
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        return false;
      }
      if (n == 0) {
        eof_ = true;
        break;
      }
      buf_len_ += static_cast<std::size_t>(n);
      break;  // one read per fill: the caller asks again when it needs more
    }
    return true;
  }

  // Fills the buffer with the bytes of the file that end at offset `end` (for a
  // step back); the bytes after `end` are read again as they are needed.
  bool load_before(std::uint64_t end, int& err) {
    if (cap_ == 0) grow(kChunk);
    const std::uint64_t from = end > cap_ ? end - cap_ : 0;
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(end - from);
    while (got < want) {
      ssize_t n = ::pread(fd_, buf_.get() + got, want - got, static_cast<off_t>(from + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : kEndOfFile;
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    buf_off_ = from;
    buf_len_ = got;
    eof_ = false;
    return true;
  }

  void grow(std::size_t cap) {
    std::unique_ptr<char[]> b(new char[cap]);
    if (buf_len_ > 0) std::memcpy(b.get(), buf_.get(), buf_len_);
    buf_ = std::move(b);
    cap_ = cap;
  }

  void stop_reading() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buf_off_ = pos_;
    buf_len_ = 0;
    eof_ = false;
  }

  // Starts writing at the current position; 0, or the status of the failure.
  int begin_writing() {
    std::uint64_t keep = pos_;
    stop_reading();
    struct stat st {};
    if (::stat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kErrorNotRegular;
    // keep the records before the current position, replace the rest
    if (::truncate(name_.c_str(), static_cast<off_t>(keep)) != 0 && errno != ENOENT) return errno;
    writer_ = std::fopen(name_.c_str(), "ab");
    if (!writer_) return errno != 0 ? errno : EIO;
    if (!known_ && ::fstat(::fileno(writer_), &st) == 0) set_identity(st);
    written_ = keep;
    mode_ = Mode::writing;
    return 0;
  }

  void start_writing() {
    if (int err = begin_writing(); err != 0)
      throw IoFailure("wpp: cannot write " + name_ + ": " + describe_status(err));
  }

 public:
  // Hands the records written so far to the file: 0, or the status of the failure,
  // after which those records are dropped (they would fail again at the close).
  int flush_status() {
    if (!writer_) return 0;
    int err = 0;
    if (!wbuf_.empty()) {
      errno = 0;
      if (std::fwrite(wbuf_.data(), 1, wbuf_.size(), writer_) != wbuf_.size()) err = errno != 0 ? errno : EIO;
    }
    errno = 0;
    if (err == 0 && std::fflush(writer_) != 0) err = errno != 0 ? errno : EIO;
    if (err != 0) {
      std::clearerr(writer_);
      wbuf_.clear();
      return err;
    }
    written_ += wbuf_.size();
    wbuf_.clear();
    return 0;
  }

  // Writes records with a status result: they reach the file before it returns.
  template <class Fill>
  int write_now(Fill fill) {
    if (!writer_) {
      if (int err = begin_writing(); err != 0) return err;
    }
    fill();
    return flush_status();
  }

 private:
  void flush_buffer() {
    if (!wbuf_.empty() && std::fwrite(wbuf_.data(), 1, wbuf_.size(), writer_) != wbuf_.size())
      throw IoFailure("wpp: write error on file " + name_ + ": " + std::strerror(errno));
    written_ += wbuf_.size();
    wbuf_.clear();
  }

  void flush_and_close_writer() {
    if (!writer_) return;
    flush_buffer();
    std::fclose(writer_);
    writer_ = nullptr;
    pos_ = written_;
  }

  std::string name_;
  int recl_;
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
  // writing
  std::FILE* writer_ = nullptr;
  WriteBuffer wbuf_;
  std::uint64_t written_ = 0;
  std::uint64_t last_written_start_ = 0;
  std::uint64_t records_ = 0;  // records before the current position
};

Io::Io(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err), clock_(local_date_time) {}

Io::~Io() {
  try {
    close_all();
  } catch (...) {
  }
}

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
  if (n.empty()) {
    err = ENOENT;
  } else if (status == OpenStatus::old_file && !present) {
    err = ENOENT;
  } else if (status == OpenStatus::new_file && present) {
    err = EEXIST;
  } else if (present && S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (present && !S_ISREG(st.st_mode)) {
    // a named pipe or a device would block a read or never end it
    err = kErrorNotRegular;
  } else if (!present) {
    // an open that may create the file creates it now, empty
    int fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
      err = errno;
    else if (::fstat(fd, &st) != 0)
      err = errno;
    if (fd >= 0) ::close(fd);
  } else if (action == OpenAction::write) {
    err = held_elsewhere(unit, st) ? kErrorHeldElsewhere : writable(n);
  } else if (::access(n.c_str(), R_OK) != 0) {
    err = errno;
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
  auto u = std::make_unique<Unit>(n, recl);
  u->set_identity(st);
  units_[unit] = std::move(u);
}

bool Io::held_elsewhere(int unit, const struct stat& st) const {
  for (const auto& [other, u] : units_)
    if (other != unit && u->same_file(st)) return true;
  return false;
}

// A file open on one unit is never replaced or deleted through another: whatever
// reads it would lose its data. Names are compared by the file they lead to.
void Io::refuse_if_held_elsewhere(int unit, const std::string& name, std::string_view action) const {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return;
  for (const auto& [other, u] : units_) {
    if (other == unit || !u->same_file(st)) continue;
    throw IoFailure("wpp: cannot " + std::string(action) + " " + name + " (unit " +
                    std::to_string(unit) + "): it is the file " + u->name() +
                    " open on unit " + std::to_string(other) +
                    "; please give the input another name");
  }
}

void Io::close(int unit, bool delete_file) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  std::string name = it->second->name();
  it->second->flush();
  if (delete_file) refuse_if_held_elsewhere(unit, name, "delete");
  units_.erase(it);
  if (delete_file) ::unlink(name.c_str());
}

void Io::close_all() {
  out_.flush();
  for (auto& [n, u] : units_) {
    try {
      u->flush();
    } catch (const IoFailure& e) {
      err_ << e.what() << '\n';
    }
  }
  units_.clear();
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
  return it == units_.end() || it->second->at_end();
}

bool Io::is_open(int unit) const { return units_.count(unit) != 0; }

std::uint64_t Io::record_number(int unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? 0 : it->second->records();
}

std::string Io::name_of(int unit) const {
  if (unit == kConsole) return "console";
  auto it = units_.find(unit);
  return it == units_.end() ? stream_file_name(unit) : it->second->name();
}

Io::Unit& Io::unit_for_write(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) {
    // a unit written before it was opened: an output stream of its own
    std::string name = stream_file_name(unit);
    refuse_if_held_elsewhere(unit, name, "write");
    it = units_.emplace(unit, std::make_unique<Unit>(name, 0)).first;
  } else if (!it->second->writing()) {
    refuse_if_held_elsewhere(unit, it->second->name(), "write");
  }
  return *it->second;
}

Io::Unit& Io::unit_for_read(int unit, std::string_view what) {
  auto it = units_.find(unit);
  if (it == units_.end()) fail(unit, ENOENT, what);
  return *it->second;
}

void Io::sink(int unit, std::string_view rec) {
  if (unit == kConsole) {
    out_ << rec << '\n';
  } else {
    unit_for_write(unit).write_record(rec);
  }
}

void Io::flush() {
  out_.flush();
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
    write_list(items, kWrapConsole, [&](std::string_view rec) { out_ << rec << '\n'; });
    return;
  }
  Unit& u = unit_for_write(unit);
  write_list(items, u.wrap(), [&](std::string_view rec) { u.write_record(rec); });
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
    write_formatted(f, items, [&](std::string_view rec) { out_ << rec << '\n'; }, counts);
  } else {
    Unit& u = unit_for_write(unit);
    if (!write_rows(f, items, u))
      write_formatted(f, items, [&](std::string_view rec) { u.write_record(rec); }, counts);
  }
  return 0;
}

int Io::write_now(int unit, const Format& f, std::span<const Arg> items, const Counts& counts) {
  if (unit == kConsole) {
    write_formatted(f, items, [&](std::string_view rec) { out_ << rec << '\n'; }, counts);
    out_.flush();
    if (out_.fail()) {
      out_.clear();
      return EIO;
    }
    return 0;
  }
  auto it = units_.find(unit);
  if (it == units_.end()) {
    std::string name = stream_file_name(unit);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && held_elsewhere(unit, st)) return kErrorHeldElsewhere;
    it = units_.emplace(unit, std::make_unique<Unit>(name, 0)).first;
  } else if (!it->second->writing()) {
    struct stat st {};
    if (::stat(it->second->name().c_str(), &st) == 0 && held_elsewhere(unit, st)) return kErrorHeldElsewhere;
  }
  Unit& u = *it->second;
  return u.write_now([&] {
    write_formatted(f, items, [&](std::string_view rec) { u.write_record(rec); }, counts);
  });
}

bool Io::console_record(std::string_view& rec) {
  out_.flush();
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
  throw IoFailure(msg);
}

int Io::finish_read(int unit, int status, int* iostat, std::string_view what) {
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
  int status = reader_.read(vars);
  if (err_ != 0) status = err_;
  return io_.finish_read(unit_, status, iostat_, what_);
}

int Io::read_fmt(int unit, const Format& f, Targets vars, int* iostat, std::string_view what) {
  std::span<const Target> v(vars.begin(), vars.size());
  int status;
  if (unit == kConsole) {
    status = read_formatted(f, v, [&](std::string_view& rec) { return console_record(rec); });
  } else {
    if (!is_open(unit)) return finish_read(unit, ENOENT, iostat, what);
    Unit& u = unit_for_read(unit, what);
    int err = 0;
    status = read_formatted(f, v, [&](std::string_view& rec) { return u.next_record(rec, err); });
    if (err != 0) status = err;
  }
  return finish_read(unit, status, iostat, what);
}

int Io::read_record(int unit, std::string& line, int* iostat, std::string_view what) {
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

void Io::prompt(std::string_view text) { out_ << text; }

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
