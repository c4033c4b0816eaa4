#include "common/thread_scratch.hpp"

#include <pthread.h>

#include <memory>
#include <new>

namespace wpp {

namespace {

extern "C" void free_scratch(void* p) { delete static_cast<ThreadScratch*>(p); }

pthread_key_t scratch_key() {
  static const pthread_key_t key = [] {
    pthread_key_t k{};
    if (::pthread_key_create(&k, free_scratch) != 0) throw std::bad_alloc();
    return k;
  }();
  return key;
}

// a pointer: nothing to register for the end of the thread
thread_local ThreadScratch* mine = nullptr;

}  // namespace

ThreadScratch& thread_scratch() {
  if (mine != nullptr) return *mine;
  auto s = std::make_unique<ThreadScratch>();
  if (::pthread_setspecific(scratch_key(), s.get()) != 0) throw std::bad_alloc();
  mine = s.release();
  return *mine;
}

}  // namespace wpp
