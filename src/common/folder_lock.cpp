/*
 * Opens the working directory and takes an exclusive flock on it without waiting; the descriptor
 * kept in fd_ carries the lock until the destructor closes it.
 */
#include "common/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace wpp {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::take(int& err) {
  err = 0;
  if (fd_ >= 0) return Result::taken;
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return Result::cannot_open;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal interrupted the call, so it is tried again.
    if (errno == EINTR) continue;
    err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::held_elsewhere : Result::not_supported;
  }
  fd_ = fd;
  return Result::taken;
}

}  // namespace wpp
