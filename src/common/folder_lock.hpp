#pragma once
// One run at a time in a folder. Two runs in one folder would write the same outputs
// under the same temporary names, each taking the other's temporary for one that a
// killed run left behind: their outputs would be cut or mixed. A run therefore holds
// an exclusive lock on the folder itself (flock on the folder, no file of its own)
// from before it creates or removes any file until its process ends; the system
// drops the lock of a process that is killed.

namespace wpp {

class FolderLock {
 public:
  enum class Result {
    taken,
    held_elsewhere,  // another process holds it: another run of the program
    not_supported,   // the file system takes no such lock (some network file systems)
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
