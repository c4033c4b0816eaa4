#pragma once
// One run at a time in a folder. Two runs in one folder would write the same outputs
// under the same temporary names, each taking the other's temporary for one that a
// killed run left behind: their outputs would be cut or mixed. A run therefore holds
// an exclusive lock on the folder itself (flock on the folder, no file of its own)
// from before it creates or removes any file until its process ends; the system
// drops the lock of a process that is killed.
//
// The lock needs the folder open, and the system opens a folder only for reading:
// write and search permission alone (a drop folder, mode 0733) are not enough, and an
// open that takes no permission (O_PATH) takes no lock either. A lock file of the
// run's own would need only write permission, but it would leave a file behind, and a
// run by a user who may read the folder must still exclude a run by one who may not:
// so a folder that cannot be opened is not run in at all (input_files.hpp).

namespace wpp {

class FolderLock {
 public:
  enum class Result {
    taken,
    held_elsewhere,  // another process holds it: another run of the program
    not_supported,   // the file system takes no such lock (some network file systems)
    cannot_open,     // the folder cannot be opened (no read permission): no lock was tried
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on the working directory without waiting for it. `err` is the
  // errno of a failure.
  Result take(int& err);

 private:
  int fd_ = -1;
};

}  // namespace wpp
