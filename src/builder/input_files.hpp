#pragma once
// The user's files stay as they are: no run deletes, truncates or overwrites a file
// that it reads. Before the run writes or deletes anything, its inputs are compared
// with every file it writes or deletes (by the file a name leads to, so that links
// and other spellings of one name are caught), and an input that is not a regular
// file (a named pipe, a device, a folder) is refused before it could block the run.

#include <string>
#include <string_view>
#include <vector>

#include "builder/run.hpp"

namespace wpp {

// Takes the working directory for this run alone, before any file is created or
// removed, and stops the run (touching nothing) when another run of the program holds
// it, or when the folder cannot be opened to lock it (a folder the user may write to
// but not read): a run never goes on unlocked for want of a permission. A file system
// that takes no lock is said so on standard error; the run goes on.
void lock_working_folder(Io& io);

// Stops the run, before it writes anything, when the working directory takes no new
// file (a read-only folder or file system): every output is written there.
void require_writable_folder(Io& io);

// The files that a run writes or deletes in the working directory; with
// `writes_responses` also the response file that a dialogue writes.
std::vector<std::string> files_the_run_writes(bool writes_responses);

// Stops the run when `name` exists and is not a regular file.
void require_regular_file(Io& io, std::string_view name, std::string_view role);

// Stops the run when one of its inputs (the map file, the parameter file, the
// response file when it was replayed, the class tables, nca.r2s and dem.r2s when
// they are to be read) is not a regular file, is no ASCII or UTF-8 text (a file saved as
// UTF-16), or is one of the files that the run writes or deletes: the user is asked to
// rename it.
void check_input_files(Run& run, bool writes_responses);

}  // namespace wpp
