/*
 * Protects the working folder and the user's files by checks that return when the run may go on
 * and stop it with an explanation when it may not. The folder is locked and probed with a file of
 * its own. The inputs are then compared with the names from files_the_run_writes, by device and
 * inode rather than by spelling. That comparison is as good as the list: an output missing from it
 * is not protected against, so a new output name has to be added there.
 */
#include "builder/input_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "builder/parameter_file.hpp"
#include "builder/responses.hpp"
#include "common/signals.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

// name is a trimmed copy, while role is a view and must point to text that outlives the entry;
// string literals do.
struct Input {
  std::string name;
  std::string_view role;
};

// stat follows symbolic links, so a link yields the identity of its target. An empty name and any
// failure of stat, not just a missing file, give false.
bool stat_of(const std::string& name, struct stat& st) {
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// The two wordings separate an input spelled exactly like the output from one that reaches the
// same file by a link or another spelling, such as ./new.shd.
[[noreturn]] void refuse_output_name(Io& io, const Input& in, const std::string& output) {
  io.print(kConsole, {in.role, " ", in.name});
  if (in.name == output)
    io.print(kConsole, {"has the name of a file that this run writes or deletes"});
  else
    io.print(kConsole, {"is the file ", output, ", which this run writes or deletes"});
  io.print(kConsole, {"Please rename it, and give its new name to the program,"});
  io.print(kConsole, {"so that it is not lost"});
  io.print(kConsole, {});
  stop("Program aborted: " + std::string(in.role) + " " + in.name +
       " would be overwritten or deleted by this run - please rename it");
}

// The error_code form does not throw: on failure the path is empty and the message simply lacks
// the folder name.
std::string working_folder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

}  // namespace

void lock_working_folder(Io& io) {
  int err = 0;
  const FolderLock::Result r = io.lock_folder(err);
  if (r == FolderLock::Result::taken) return;
  const std::string folder = working_folder();
  if (r == FolderLock::Result::not_supported) {
    io.err() << "wpp: the folder " << folder << " cannot be locked (" << std::strerror(err)
             << "): make sure that no other run of wpp uses it at the same time\n";
    return;
  }
  if (r == FolderLock::Result::cannot_open) {
    // Copied at once, because the text strerror returns may be overwritten by a later call.
    const std::string reason = std::strerror(err);
    io.print(kConsole, {"The folder " + folder + " cannot be locked: " + reason});
    io.print(kConsole, {"A run locks its folder so that no second run there spoils its outputs"});
    // The advice about reading rights fits permission errors alone; for others the reason text has
    // to do.
    if (err == EACCES || err == EPERM) {
      io.print(kConsole, {"and opens the folder for reading to lock it: please run it in a"});
      io.print(kConsole, {"folder you can read as well as write to"});
    }
    io.print(kConsole, {});
    stop("Program aborted: the folder " + folder + " cannot be locked (" + reason + ")");
  }
  // Reached when the result is none of those handled above.
  io.print(kConsole, {"Another run of wpp is using the folder ", folder});
  io.print(kConsole, {"Two runs in one folder would spoil each other's outputs:"});
  io.print(kConsole, {"wait until that run has ended, or run this one in another folder"});
  io.print(kConsole, {});
  stop("Program aborted: another run of wpp is using the folder " + folder);
}

void require_writable_folder(Io& io) {
  // a file of this process's own, created and removed at once
  const std::string probe = ".wpp_folder_check_" + std::to_string(::getpid());
  // The name is registered before the file exists and released after it is unlinked, so there is
  // no moment at which the probe exists unregistered.
  const int slot = remember_temporary(probe);
  // O_EXCL makes the call fail if the name is taken, so an existing file is neither opened nor
  // truncated, and a link of that name is not followed.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    forget_temporary(slot);
    return;
  }
  forget_temporary(slot);
  const std::string reason = std::strerror(errno);
  const std::string folder = working_folder();
  io.print(kConsole, {"No file can be created in the folder ", folder});
  io.print(kConsole, {reason});
  io.print(kConsole,
           {"The run writes its outputs there: please run it in a folder you can write to"});
  io.print(kConsole, {});
  stop("Program aborted: no file can be created in the folder " + folder + " (" + reason + ")");
}

std::vector<std::string> files_the_run_writes(bool writes_responses) {
  // outputs of earlier versions, deleted at start, and every output of a fixed name
  std::vector<std::string> names = {"new.map", "new.shd"};
  for (std::string& name : fixed_output_names()) names.push_back(std::move(name));
  if (writes_responses) names.emplace_back(kResponseFile);
  // each file is written under its temporary name first
  const std::size_t files = names.size();
  // The count is taken before the loop because the loop appends to the same vector; testing
  // names.size() here would not end. Ten names become twenty.
  for (std::size_t k = 0; k < files; ++k) names.push_back(temporary_name(names[k]));
  return names;
}

void require_regular_file(Io& io, std::string_view name, std::string_view role) {
  const std::string n(trim_right(name));
  struct stat st {};
  // A name that does not exist passes, and a link is judged by what it leads to.
  if (!stat_of(n, st) || S_ISREG(st.st_mode)) return;
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe"
                                            : "a device or socket";
  io.print(kConsole, {role, " ", n});
  io.print(kConsole, {"is not a regular file: it is ", kind});
  io.print(kConsole, {"Please give the name of a file"});
  io.print(kConsole, {});
  stop("Program aborted: " + std::string(role) + " " + n + " is not a regular file (" + kind + ")");
}

// Inputs that depend on an answer are listed when the run is to read them; the class tables and
// the impervious table are listed regardless, since a missing file is skipped below.
void check_input_files(Run& run, bool writes_responses) {
  Io& io = run.io;
  std::vector<Input> inputs;
  inputs.push_back({std::string(trim_right(run.ans.mapfile.view())), "The map file"});
  const Text& par = run.st.files.fln_slot(kSlotParameterFile);
  if (names_a_parameter_file(par)) {
    inputs.push_back({std::string(trim_right(par.view())), "The parameter file"});
    inputs.push_back({"ddsflg_override.txt", "The optimiser switch file"});
  }
  // The response file is an input or an output, depending on the same flag that is passed to
  // files_the_run_writes. With differing flags it would clash with itself or be left out.
  if (!writes_responses) inputs.push_back({std::string(kResponseFile), "The response file"});
  inputs.push_back({"class_combine.csv", "The class table"});
  inputs.push_back({"class_combine.txt", "The class table"});
  inputs.push_back({"SubBasinImpPc.txt", "The impervious table"});
  if (run.ans.adjust_frac.yes()) inputs.push_back({"nca.r2s", "The non-contributing area grid"});
  if (run.ans.answer_dem.yes()) inputs.push_back({"dem.r2s", "The DEM grid"});

  const std::vector<std::string> outputs = files_the_run_writes(writes_responses);
  // Outputs are examined once and kept if they exist; one that does not exist yet cannot be the
  // same file as an input.
  std::vector<std::pair<std::string, struct stat>> present;
  for (const std::string& o : outputs) {
    struct stat st {};
    if (stat_of(o, st)) present.emplace_back(o, st);
  }
  for (const Input& in : inputs) {
    struct stat st {};
    if (!stat_of(in.name, st)) continue;  // a missing input is the reading step's concern
    // Must precede the look at the contents, since opening a named pipe for reading can block.
    require_regular_file(io, in.name, in.role);
    // before anything is written: a file saved as UTF-16 (Windows' "Unicode") is no text
    // that the run can read
    if (const std::string_view why = file_text_problem(in.name); !why.empty())
      stop_not_text(in.name, why);
    // Inode numbers repeat across file systems, so the device has to match too. Hard links share
    // both and are caught.
    for (const auto& [name, ost] : present)
      if (ost.st_dev == st.st_dev && ost.st_ino == st.st_ino) refuse_output_name(io, in, name);
  }
}

}  // namespace wpp
