#pragma once
// A file that is written whole or not at all. Its records go to a temporary file in
// the same folder, which is renamed over the file's own name once every record is
// written; until then the file under its own name is as it was before the run. A run
// that fails or is killed half way therefore never leaves an output cut short: each
// output is either the old one or the complete new one. A temporary left by a killed
// run is replaced by the next run that writes the same file.
//
// The rename replaces the name itself: an output that is a symbolic link becomes a
// plain file, and whatever the link pointed at is left alone. No fsync is done: after
// a crash of the machine (not of the run) the file system decides what is kept. A
// killed run may leave a temporary behind, holding either its part of a new file or,
// right after the exchange of a complete one, the old file; the next run removes it.
// An interrupt or a termination removes the temporaries first (signals.hpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wpp {

// What the name of a file takes on while the file is written. No output of the run
// ends in it (rmk_spec.new does end in ".new"), so that `rm *.wpp-tmp` after a killed
// run removes temporaries only.
inline constexpr std::string_view kTemporarySuffix = ".wpp-tmp";

// The name under which the file `name` is written until it is complete.
std::string temporary_name(std::string_view name);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the empty temporary of `name` (removing one that an earlier run left
  // behind): 0, or the errno of the failure.
  int create(const std::string& name);
  // Creates the temporary holding the first `size` bytes of the file `name` as it
  // stands (a unit that read some records of a file and then writes the rest).
  int create_keeping(const std::string& name, std::uint64_t size);
  bool pending() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  const std::string& temporary() const { return temp_; }
  // The temporary, for reading back what was written so far.
  int fd() const { return fd_; }

  // Appends `n` bytes: 0, or the errno of the failure.
  int write(const char* data, std::size_t n);
  // Cuts the temporary to `size` bytes; the next write appends there.
  int truncate(std::uint64_t size);

  // Renames the complete temporary over the name: 0, or the errno of the failure
  // (the temporary is then removed, and the file keeps what it held before).
  int commit();
  // Removes the temporary: the file keeps what it held before. Never fails.
  void discard() noexcept;

 private:
  // Forgets the temporary for the signal handler (signals.hpp); returns `err`.
  int forget(int err) noexcept;

  std::string name_;
  std::string temp_;
  int fd_ = -1;
  int signal_slot_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace wpp
