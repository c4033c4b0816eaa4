#include "common/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/signals.hpp"

namespace wpp {

std::string temporary_name(std::string_view name) {
  return std::string(name) + std::string(kTemporarySuffix);
}

namespace {

int errno_or_eio() { return errno != 0 ? errno : EIO; }

}  // namespace

int OutputFile::create(const std::string& name) {
  discard();
  name_ = name;
  temp_ = temporary_name(name);
  // remembered before it exists: a signal from here on removes it
  signal_slot_ = remember_temporary(temp_);
  // A temporary left by a killed run goes first; O_EXCL and O_NOFOLLOW then make sure
  // the records land in a new file of this run's own, never through a link someone
  // left under the temporary's name.
  if (::unlink(temp_.c_str()) != 0 && errno != ENOENT) return forget(errno_or_eio());
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) return forget(errno_or_eio());
  // the new file keeps the access rights of the one it replaces
  struct stat st {};
  if (::stat(name_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    (void)::fchmod(fd_, st.st_mode & 07777);
  size_ = 0;
  return 0;
}

int OutputFile::create_keeping(const std::string& name, std::uint64_t size) {
  if (int err = create(name); err != 0) return err;
  if (size == 0) return 0;
  const int in = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno_or_eio();
  char buf[1 << 16];
  std::uint64_t copied = 0;
  int err = 0;
  while (copied < size) {
    const std::size_t want =
        size - copied < sizeof buf ? static_cast<std::size_t>(size - copied) : sizeof buf;
    const ssize_t n = ::pread(in, buf, want, static_cast<off_t>(copied));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno_or_eio() : 0;
      break;
    }
    if ((err = write(buf, static_cast<std::size_t>(n))) != 0) break;
    copied += static_cast<std::uint64_t>(n);
  }
  ::close(in);
  return err;
}

int OutputFile::write(const char* data, std::size_t n) {
  while (n > 0) {
    errno = 0;
    const ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return errno_or_eio();
    data += w;
    n -= static_cast<std::size_t>(w);
    size_ += static_cast<std::uint64_t>(w);
  }
  return 0;
}

int OutputFile::truncate(std::uint64_t size) {
  if (size == size_) return 0;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0)
    return errno_or_eio();
  size_ = size;
  return 0;
}

namespace {

// Gives the temporary the file's name, atomically: at every moment the name holds the
// old file or the new one. Where a file has the name already the two are exchanged
// and the old one is then removed: a plain rename over an existing file makes ext4
// write the new file's data out at once (its guard for programs that replace files
// without fsync), which on a run's gigabytes of output costs seconds.
int take_name(const std::string& temp, const std::string& name) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  // no file of that name yet, or a file system that cannot exchange
  if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return errno_or_eio();
  return std::rename(temp.c_str(), name.c_str()) == 0 ? 0 : errno_or_eio();
}

}  // namespace

int OutputFile::commit() {
  if (fd_ < 0) return 0;
  errno = 0;
  int err = ::close(fd_) != 0 ? errno_or_eio() : 0;
  fd_ = -1;
  if (err == 0) err = take_name(temp_, name_);
  if (err != 0) ::unlink(temp_.c_str());
  return forget(err);
}

int OutputFile::forget(int err) noexcept {
  forget_temporary(signal_slot_);
  signal_slot_ = -1;
  return err;
}

void OutputFile::discard() noexcept {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  forget(0);
}

}  // namespace wpp
