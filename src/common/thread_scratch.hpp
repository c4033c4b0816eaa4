#pragma once
// Buffers that a thread keeps from one record to the next, so that forming a record
// allocates only while a buffer still grows.
//
// They are not thread_local objects with destructors: the C library registers such a
// destructor, on the thread's first use, with memory of its own, and ends the process
// when it cannot get it. A thread's buffers are freed when it ends through a key of the
// threads library instead, whose first keys need no memory; a thread that cannot get
// its buffers meets std::bad_alloc like any other allocation that fails.

#include <cstdint>
#include <string>
#include <vector>

namespace wpp {

struct ThreadScratch {
  std::string record;  // a fixed-format record being formed
  std::string rows;    // rows formed in place for a sink
  std::string field;   // an input field padded to its width
  std::vector<std::int32_t> ints;
};

// This thread's buffers.
ThreadScratch& thread_scratch();

}  // namespace wpp
