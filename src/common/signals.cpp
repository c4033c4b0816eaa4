#include "common/signals.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace wpp {

namespace {

// Names kept ready for the handler: it may neither allocate nor take a lock.
struct Slot {
  std::atomic<bool> used{false};
  char name[4096];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

// More than the files a run ever writes at once.
std::array<Slot, 64> slots;

extern "C" void remove_temporaries_and_end(int sig) {
  for (Slot& s : slots)
    if (s.used.load(std::memory_order_acquire)) ::unlink(s.name);
  // Every ending signal is blocked while the handler runs: raised again with its
  // default action, this one ends the process as soon as the handler returns, with
  // the status (and the core dump) that the signal gives by itself.
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  ::sigaction(sig, &by_default, nullptr);
  ::raise(sig);
}

}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXCPU, SIGALRM, SIGVTALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&set, sig);
  }
  // signals of some systems only (SIGPOLL is SIGIO's other name where both exist)
#ifdef SIGIO
  sigaddset(&set, SIGIO);
#endif
#ifdef SIGPOLL
  sigaddset(&set, SIGPOLL);
#endif
#ifdef SIGPWR
  sigaddset(&set, SIGPWR);
#endif
#ifdef SIGSTKFLT
  sigaddset(&set, SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  // the C library keeps the real-time signals it uses itself below SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
#endif
  return set;
}

void handle_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const sigset_t ending = ending_signals();
  struct sigaction action {};
  action.sa_handler = remove_temporaries_and_end;
  // one handler at a time: the others wait until the process has ended
  action.sa_mask = ending;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&ending, sig) != 1) continue;
    // a signal that the caller ignores (nohup, a background job) stays ignored
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

int remember_temporary(std::string_view name) noexcept {
  if (name.empty() || name.size() >= sizeof(Slot::name)) return -1;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    Slot& s = slots[k];
    if (s.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(s.name, name.data(), name.size());
    s.name[name.size()] = '\0';
    s.used.store(true, std::memory_order_release);
    return static_cast<int>(k);
  }
  return -1;
}

void forget_temporary(int slot) noexcept {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  slots[static_cast<std::size_t>(slot)].used.store(false, std::memory_order_release);
}

}  // namespace wpp
