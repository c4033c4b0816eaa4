#pragma once
// The signals that can end a run, and what they leave behind.
//
// A closed standard output (SIGPIPE) and a file-size limit (SIGXFSZ) are ignored: the
// write then fails with its error and ends the run as any failed write does, with its
// message and the outputs whole. Every other signal whose default action ends the
// process removes the temporaries of the files still being written and then ends the
// process by its own default action, so that its parent sees the usual status (128 +
// the signal's number), a core dump included where the signal makes one and core dumps
// are on: every output is as it was before the run or complete. Those are an interrupt,
// a quit, a termination, a hang-up (SIGINT, SIGQUIT, SIGTERM, SIGHUP), a CPU-time limit
// (SIGXCPU, what a batch system sends before it kills a job), the timers and the user
// signals (SIGALRM, SIGVTALRM, SIGUSR1, SIGUSR2), the asynchronous-I/O, power-failure
// and stack-fault signals (SIGIO, SIGPWR, SIGSTKFLT) and the real-time signals
// (SIGRTMIN..SIGRTMAX): no part of the program uses any of them, so whoever sends one
// means to end the run. Left alone are the signals that report a fault of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), whose state is
// then not to be trusted and whose core dump must show the fault where it happened,
// and SIGPROF, which belongs to a profiler. A signal that the caller ignores (nohup, a
// background job) stays ignored. Only SIGKILL, which no program can catch, leaves a
// temporary; the next run that writes that file removes it.
//
// The handler runs on the thread that creates, renames and removes the files (the
// threads that form blocks of records block every signal of ending_signals()), so it
// never meets a temporary half registered; it calls unlink() alone, which is
// async-signal-safe.

#include <signal.h>

#include <string_view>

namespace wpp {

// Sets the handling above for the whole process; called once, first thing.
void handle_signals();

// The signals whose handler removes the temporaries (those that the caller ignores
// included): a thread that must never run the handler blocks them all.
sigset_t ending_signals();

// A temporary that a signal removes while it is remembered: the slot to forget it by,
// or -1 when it cannot be remembered (a name longer than a path, or more temporaries
// at once than the program ever holds), in which case a signal leaves it behind.
int remember_temporary(std::string_view name) noexcept;
void forget_temporary(int slot) noexcept;

}  // namespace wpp
