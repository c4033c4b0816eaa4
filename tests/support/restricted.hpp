#pragma once
// Conditions that a user meets and a test has to make: files that cannot be written
// and writes that fail. The tests may run as root, for whom no permission bit holds,
// so a test takes the identity of an unprivileged user while it needs permissions.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace wpp::test {

// Acts as an unprivileged user (the effective user and group "nobody") while it lives,
// when the process runs as root; otherwise changes nothing. Files and folders that the
// test uses meanwhile must be open to that user (open_to_everyone).
class AsUnprivilegedUser {
 public:
  AsUnprivilegedUser() {
    if (::geteuid() != 0) return;
    if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)
      throw std::runtime_error("cannot act as an unprivileged user");
    dropped_ = true;
  }
  ~AsUnprivilegedUser() {
    if (!dropped_) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool dropped_ = false;
};

inline void open_to_everyone(const std::filesystem::path& p) {
  std::filesystem::permissions(p, std::filesystem::perms::all);
}

inline void make_read_only(const std::filesystem::path& p) {
  std::filesystem::permissions(p, std::filesystem::perms::owner_read |
                                      std::filesystem::perms::group_read |
                                      std::filesystem::perms::others_read);
}

// Files of this process cannot grow beyond `bytes` while it lives: a write past the
// limit fails with "File too large" instead of raising a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit failed");
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace wpp::test
