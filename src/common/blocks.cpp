#include "common/blocks.hpp"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstring>
#include <new>
#include <system_error>

#include "common/signals.hpp"

namespace wpp {

char* BlockBuffer::room(std::size_t n) {
  const std::size_t need = size_ + n + 2;
  if (need > cap_) {
    const std::size_t cap = std::max({need, 2 * cap_, std::size_t{1} << 16});
    std::unique_ptr<char[]> d(new char[cap]);
    if (size_ > 0) std::memcpy(d.get(), data_.get(), size_);
    data_ = std::move(d);
    cap_ = cap;
  }
  return data_.get() + size_;
}

void BlockBuffer::end(char* p) {
  last_start_ = size_;
  *p++ = '\r';
  *p++ = '\n';
  size_ = static_cast<std::size_t>(p - data_.get());
  if (watch_ && edit::new_fields()) [[unlikely]]
    take_fields();
  ++records_;
}

// out of the way of end(), which every record of every block passes
[[gnu::noinline]] void BlockBuffer::take_fields() {
  const edit::NewFields f = edit::take_new_fields();
  note_unusable(f.count, records_, f.first);
}

void BlockBuffer::record(std::string_view rec) {
  char* p = room(rec.size());
  if (!rec.empty()) std::memcpy(p, rec.data(), rec.size());
  end(p + rec.size());
}

void BlockBuffer::note_unusable(std::uint64_t count, std::uint64_t record,
                                const edit::RunTogether& first) {
  if (count == 0) return;
  if (unusable_ == 0 || record < first_unusable_) {
    first_unusable_ = record;
    first_run_together_ = first;
  }
  unusable_ += count;
}

int default_thread_count() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

int thread_count_from(const char* text, bool& valid) {
  valid = true;
  if (text == nullptr) return default_thread_count();
  const std::string_view t(text);
  int n = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || n < 1 ||
      n > kMaxThreads) {
    valid = false;
    return default_thread_count();
  }
  return n;
}

Workers::Workers(int threads) : threads_(std::max(1, threads)) {
  if (threads_ == 1) return;
  int asked = threads_;
  int started = start(asked);
  // A limit on threads or on address space was reached: what the started threads
  // hold (a stack each) is then missing for the run itself, so half of them are kept
  // (none when fewer than two started: the calling thread forms every block then).
  while (started < asked && started >= 2) {
    stop_all();
    asked = started / 2;
    started = asked < 2 ? 0 : start(asked);
  }
  if (started < 2) stop_all();
  threads_ = std::max(1, static_cast<int>(pool_.size()));
}

int Workers::start(int count) {
  // two blocks in flight per former: one being formed, one waiting to be taken
  slots_.resize(static_cast<std::size_t>(2 * count));
  quit_ = false;
  // The formers take no signal that ends a run: its handler must run on the thread
  // that creates and renames the files (signals.hpp). A thread keeps the mask of the
  // thread that starts it.
  const sigset_t ending = ending_signals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  try {
    pool_.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) pool_.emplace_back([this] { work(); });
  } catch (const std::system_error& e) {
    if (start_failure_.empty()) start_failure_ = e.what();
  } catch (const std::bad_alloc&) {
    if (start_failure_.empty()) start_failure_ = "out of memory";
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return static_cast<int>(pool_.size());
}

void Workers::stop_all() {
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
  }
  to_workers_.notify_all();
  for (std::thread& t : pool_) t.join();
  pool_.clear();
  slots_.clear();
}

Workers::~Workers() { stop_all(); }

void Workers::run(std::size_t count, std::size_t outputs, FormBlock form, TakeBlock take) {
  if (count == 0) return;
  if (pool_.empty()) {
    own_.resize(outputs);
    for (std::size_t b = 0; b < count; ++b) {
      for (BlockBuffer& o : own_) o.clear();
      form(b, BlockOutputs(own_.data(), outputs));
      take(b, BlockOutputs(own_.data(), outputs));
    }
    return;
  }
  for (Slot& s : slots_) {
    s.out.resize(outputs);
    s.ready = false;
    s.error = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    form_ = &form;
    count_ = count;
    next_ = 0;
    taken_ = 0;
    cancelled_ = false;
    running_ = true;
    ++job_;
  }
  to_workers_.notify_all();

  // Whatever way this ends, no worker may still touch the job (its former and the
  // buffers) when run() returns.
  struct Finish {
    Workers& w;
    ~Finish() {
      std::unique_lock<std::mutex> lock(w.m_);
      w.cancelled_ = true;
      w.to_taker_.wait(lock, [this] { return w.busy_ == 0; });
      w.running_ = false;
      w.form_ = nullptr;
    }
  } finish{*this};

  const std::size_t k = slots_.size();
  for (std::size_t b = 0; b < count; ++b) {
    Slot& s = slots_[b % k];
    {
      std::unique_lock<std::mutex> lock(m_);
      to_taker_.wait(lock, [&] { return s.ready; });
    }
    if (s.error) std::rethrow_exception(s.error);
    take(b, BlockOutputs(s.out.data(), outputs));
    {
      std::lock_guard<std::mutex> lock(m_);
      s.ready = false;
      ++taken_;
    }
    // one more block may be formed now: one worker is enough
    to_workers_.notify_one();
  }
}

void Workers::work() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    to_workers_.wait(lock, [this] {
      return quit_ || (running_ && !cancelled_ && next_ < count_ && next_ < taken_ + slots_.size());
    });
    if (quit_) return;
    const std::size_t b = next_++;
    Slot& s = slots_[b % slots_.size()];
    const FormBlock& form = *form_;
    ++busy_;
    lock.unlock();
    try {
      for (BlockBuffer& o : s.out) o.clear();
      form(b, BlockOutputs(s.out.data(), s.out.size()));
    } catch (...) {
      s.error = std::current_exception();
    }
    lock.lock();
    --busy_;
    s.ready = true;
    // only the taking thread waits here
    to_taker_.notify_one();
  }
}

}  // namespace wpp
