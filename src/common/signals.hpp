#pragma once
// The signals that can end a run, and what they leave behind.
//
// A closed standard output (SIGPIPE) and a file-size limit (SIGXFSZ) are ignored: the
// write then fails with its error and ends the run as any failed write does, with its
// message and the outputs whole. An interrupt, a termination or a hang-up (SIGINT,
// SIGTERM, SIGHUP) removes the temporaries of the files still being written and
// ends the process by the same signal, so that its parent sees the usual status
// (128 + the signal's number): every output is as it was before the run or complete.
// Only SIGKILL, which no program can catch, leaves a temporary; the next run that
// writes that file removes it.
//
// The handler runs on the thread that creates, renames and removes the files (the
// threads that form blocks of records do not take these signals), so it never meets a
// temporary half registered; it calls unlink() alone, which is async-signal-safe.

#include <string_view>

namespace wpp {

// Sets the handling above for the whole process; called once, first thing.
void handle_signals();

// A temporary that a signal removes while it is remembered: the slot to forget it by,
// or -1 when it cannot be remembered (a name longer than a path, or more temporaries
// at once than the program ever holds), in which case a signal leaves it behind.
int remember_temporary(std::string_view name) noexcept;
void forget_temporary(int slot) noexcept;

}  // namespace wpp
