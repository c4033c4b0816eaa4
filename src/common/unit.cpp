#include "common/unit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/list_io.hpp"
#include "common/stop.hpp"

namespace wpp {

std::string describe_status(int status) {
  if (status == kEndOfFile) return "end of file";
  if (status == kEndOfRecord) return "end of record";
  if (status == kErrorSyntax) return "value not of its variable's type";
  if (status == kErrorConversion) return "value out of its variable's range";
  if (status == kErrorNotFinite) return "value not a finite number";
  if (status == kErrorNotRegular) return "not a regular file (a named pipe, a device or a socket)";
  if (status == kErrorHeldElsewhere) return "the file is open on another unit";
  if (status == kErrorNotText) return "not a text file of ASCII or UTF-8 characters";
  if (status > 0 && status < 1000) return std::strerror(status);
  return "error " + std::to_string(status);
}

std::string_view text_start_problem(std::string_view start) {
  // UTF-32 first: its little-endian mark begins with that of UTF-16
  if (start.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)) ||
      start.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)))
    return "it begins with a UTF-32 byte-order mark";
  if (start.starts_with("\xFE\xFF") || start.starts_with("\xFF\xFE"))
    return "it begins with a UTF-16 byte-order mark";
  const std::string_view first = start.substr(0, start.find('\n'));
  if (first.find('\0') != std::string_view::npos) return "its first line holds NUL bytes";
  return {};
}

std::string_view file_text_problem(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  char start[1 << 16];
  ssize_t n;
  do {
    n = ::pread(fd, start, sizeof start, 0);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n > 0 ? text_start_problem(std::string_view(start, static_cast<std::size_t>(n)))
               : std::string_view();
}

char* WriteBuffer::room(std::size_t n) {
  if (size_ + n > cap_) {
    const std::size_t cap = std::max({size_ + n, 2 * cap_, std::size_t{1} << 21});
    std::unique_ptr<char[]> d(new char[cap]);
    if (size_ > 0) std::memcpy(d.get(), data_.get(), size_);
    data_ = std::move(d);
    cap_ = cap;
  }
  return data_.get() + size_;
}

void WriteBuffer::append(std::string_view s) {
  char* p = room(s.size());
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  size_ += s.size();
}

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// The write buffer goes to the file whenever it holds this much.
constexpr std::size_t kHandOver = std::size_t{1} << 20;
// A block of records at least this large goes to the file as it is, not through the
// write buffer.
constexpr std::size_t kDirectWrite = std::size_t{1} << 15;

}  // namespace

Unit::Unit(std::string name, int recl, bool& failed)
    : name_(std::move(name)), recl_(recl), failed_(failed) {}

Unit::~Unit() {
  stop_reading();
  // a unit that was never closed leaves its file as it was (OutputFile discards)
}

int Unit::wrap() const { return recl_ == kWrapListing ? kWrapListing : kWrapConsole; }

void Unit::set_identity(const struct stat& st) {
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  known_ = true;
}

bool Unit::same_file(const struct stat& st) const {
  if (known_ && dev_ == st.st_dev && ino_ == st.st_ino) return true;
  return out_.pending() && temp_dev_ == st.st_dev && temp_ino_ == st.st_ino;
}

int Unit::create_empty() {
  if (int err = out_.create(name_); err != 0) return err;
  struct stat st {};
  if (::fstat(out_.fd(), &st) == 0) {
    temp_dev_ = st.st_dev;
    temp_ino_ = st.st_ino;
  }
  return 0;
}

// --- reading

bool Unit::next_record(std::string_view& rec, int& err) {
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

bool Unit::at_end() {
  int err = 0;
  if (mode_ == Mode::writing) return true;
  if (!ensure_reading(err)) return true;
  while (pos_ - buf_off_ >= buf_len_ && !eof_)
    if (!fill(err)) return true;
  return pos_ - buf_off_ >= buf_len_;
}

void Unit::rewind() {
  stop_writing();
  stop_reading();
  pos_ = 0;
  records_ = 0;
  mode_ = Mode::none;
}

void Unit::backspace() {
  if (mode_ == Mode::writing) {
    const std::uint64_t at = last_written_start_;
    stop_writing();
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
  pos_ = std::max(k, start_);
}

bool Unit::ensure_reading(int& err) {
  if (mode_ == Mode::reading) return true;
  if (mode_ == Mode::writing) {
    // reading after writing: there is nothing after the last record written
    stop_writing();
    mode_ = Mode::none;
  }
  // What the unit wrote is in its temporary until the close. A named pipe is never
  // waited on: an open that does not block, then the type test.
  const std::string& path = out_.pending() ? out_.temporary() : name_;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  return pos_ != 0 || check_start(err);
}

// At the start of the file: a UTF-8 byte-order mark is passed over, and a file that is
// no ASCII or UTF-8 text is refused (from its first chunk, which holds the first line
// of any file the program reads).
bool Unit::check_start(int& err) {
  if (!fill(err)) return false;
  const std::string_view start(buf_.get(), buf_len_);
  not_text_ = text_start_problem(start);
  if (!not_text_.empty()) {
    err = kErrorNotText;
    stop_reading();
    mode_ = Mode::none;
    return false;
  }
  start_ = start.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  pos_ = start_;
  return true;
}

// Moves the unread part of the buffer to its front and reads more after it; a
// record longer than the buffer doubles it.
bool Unit::fill(int& err) {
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

// Fills the buffer with the bytes of the file that end at offset `end` (for a step
// back); the bytes after `end` are read again as they are needed.
bool Unit::load_before(std::uint64_t end, int& err) {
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

void Unit::grow(std::size_t cap) {
  std::unique_ptr<char[]> b(new char[cap]);
  if (buf_len_ > 0) std::memcpy(b.get(), buf_.get(), buf_len_);
  buf_ = std::move(b);
  cap_ = cap;
}

void Unit::stop_reading() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_off_ = pos_;
  buf_len_ = 0;
  eof_ = false;
}

// --- writing

// Starts writing at the current position: the records before it are kept, the rest
// of the file is replaced. 0, or the status of the failure.
int Unit::begin_writing() {
  const std::uint64_t keep = pos_;
  // the records from the position on are replaced, and with them their fields
  if (unusable_ != 0 && first_unusable_line_ > records_) unusable_ = 0;
  stop_reading();
  if (abandoned_) return EIO;
  if (out_.pending()) {
    if (int err = out_.truncate(keep); err != 0) return err;
  } else {
    struct stat st {};
    if (::stat(name_.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) return kErrorNotRegular;
      // a file the user made read-only is not replaced behind their back
      if (::access(name_.c_str(), W_OK) != 0) return errno;
      if (int err = out_.create_keeping(name_, keep); err != 0) return err;
    } else {
      if (int err = out_.create(name_); err != 0) return err;
    }
    if (::fstat(out_.fd(), &st) == 0) {
      temp_dev_ = st.st_dev;
      temp_ino_ = st.st_ino;
    }
  }
  written_ = keep;
  mode_ = Mode::writing;
  took_records_ = true;
  return 0;
}

void Unit::start_writing() {
  if (int err = begin_writing(); err != 0) {
    failed_ = true;
    throw IoFailure("wpp: cannot write " + name_ + ": " + describe_status(err));
  }
}

void Unit::write_record(std::string_view rec) {
  if (mode_ != Mode::writing) start_writing();
  last_written_start_ = written_ + wbuf_.size();
  ++records_;
  if (watching_) take_fields();
  wbuf_.append(rec);
  wbuf_.append("\r\n");
  if (wbuf_.size() >= kHandOver) flush_buffer();
}

char* Unit::room(std::size_t n) {
  if (mode_ != Mode::writing) start_writing();
  return wbuf_.room(n + 2);
}

void Unit::end(char* p) {
  last_written_start_ = written_ + wbuf_.size();
  ++records_;
  if (watching_) take_fields();
  *p++ = '\r';
  *p++ = '\n';
  wbuf_.take_to(p);
  if (wbuf_.size() >= kHandOver) flush_buffer();
}

void Unit::append(std::string_view bytes, std::uint64_t records, std::size_t last_start) {
  if (records == 0) return;
  if (mode_ != Mode::writing) start_writing();
  last_written_start_ = written_ + wbuf_.size() + last_start;
  records_ += records;
  if (bytes.size() < kDirectWrite) {
    wbuf_.append(bytes);
    if (wbuf_.size() >= kHandOver) flush_buffer();
    return;
  }
  // a large block goes to the file as it is, after what is buffered
  flush_buffer();
  if (int err = out_.write(bytes.data(), bytes.size()); err != 0) write_failed(err);
  written_ += bytes.size();
}

void Unit::note_unusable(std::uint64_t count, std::uint64_t line, const edit::RunTogether& first) {
  if (count == 0) return;
  if (unusable_ == 0) {
    first_unusable_line_ = line;
    first_unusable_part_ = part_;
    first_run_together_ = first;
  }
  unusable_ += count;
}

// The record that just ended (records_) holds the fields formed since the one before.
void Unit::take_fields() {
  if (!edit::new_fields()) return;
  const edit::NewFields f = edit::take_new_fields();
  note_unusable(f.count, records_, f.first);
}

// The buffered records go to the temporary: 0, or the status of the failure, after
// which those records are dropped.
int Unit::hand_over() {
  if (wbuf_.empty()) return 0;
  const int err = out_.write(wbuf_.data(), wbuf_.size());
  if (err == 0) written_ += wbuf_.size();
  wbuf_.clear();
  return err;
}

[[noreturn]] void Unit::write_failed(int err) {
  failed_ = true;
  abandoned_ = true;
  throw IoFailure("wpp: write error on file " + name_ + ": " + describe_status(err));
}

void Unit::flush_buffer() {
  if (int err = hand_over(); err != 0) write_failed(err);
}

void Unit::flush() {
  if (mode_ == Mode::writing) flush_buffer();
}

// Writing ends for now (a rewind, a step back or a read): what was written is in
// the temporary, and the position is its end.
void Unit::stop_writing() {
  if (mode_ != Mode::writing) return;
  flush_buffer();
  pos_ = written_;
}

int Unit::commit() noexcept {
  stop_reading();
  if (abandoned_) {
    out_.discard();
    return 0;
  }
  if (mode_ == Mode::writing) {
    if (int err = hand_over(); err != 0) {
      out_.discard();
      return err;
    }
  }
  return out_.commit();
}

void Unit::abandon() noexcept {
  stop_reading();
  wbuf_.clear();
  out_.discard();
}

}  // namespace wpp
