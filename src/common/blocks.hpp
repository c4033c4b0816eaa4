#pragma once
// Large outputs formed on several threads and written in order. An output of many
// records (the rows of a grid, one record per element) is cut into blocks; worker
// threads form blocks into buffers of their own, and the calling thread hands the
// finished blocks to the file strictly in block order, so the bytes are the same for
// any number of threads. At most a fixed number of blocks is in flight, so the memory
// they take is bounded by the size of a block, never by the size of the grid.
//
// The workers are the standard library's threads, started once and kept for the run:
// the work is a plain loop over independent blocks with an ordered hand-over, which
// needs nothing from a task library, and a thread count of 1 runs every block on the
// calling thread without any thread at all.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/edit.hpp"
#include "common/format.hpp"
#include "common/function_ref.hpp"
#include "common/row_writer.hpp"

namespace wpp {

// The records of one block, each ended by carriage return and line feed. Its memory
// is kept from block to block.
class BlockBuffer final : public RecordRoom {
 public:
  char* room(std::size_t n) override;
  void end(char* p) override;
  // One record as it stands.
  void record(std::string_view rec);
  void clear() {
    size_ = 0;
    last_start_ = 0;
    records_ = 0;
    unusable_ = 0;
    first_run_together_ = {};
    watch_ = false;
  }
  std::string_view bytes() const { return {data_.get(), size_}; }
  std::uint64_t records() const { return records_; }
  // Where the last record begins.
  std::size_t last_start() const { return last_start_; }

  // Fields that no reader can take as a number (edit::unusable_fields) formed into this
  // block. Once watched (until the next clear), each record that ends takes those formed
  // on this thread since the record before it, in any buffer (edit::take_new_fields).
  void watch_fields() { watch_ = true; }
  bool checks_fields() const override { return watch_; }
  // `count` such fields in record `record` (0 = the block's first).
  void note_unusable(std::uint64_t count, std::uint64_t record, const edit::RunTogether& first);
  std::uint64_t unusable() const { return unusable_; }
  // The record of the first such field, and where two fields ran together in it when
  // that is what it holds.
  std::uint64_t first_unusable() const { return first_unusable_; }
  const edit::RunTogether& first_run_together() const { return first_run_together_; }

 private:
  void take_fields();

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, cap_ = 0, last_start_ = 0;
  std::uint64_t records_ = 0;
  bool watch_ = false;
  std::uint64_t unusable_ = 0, first_unusable_ = 0;
  edit::RunTogether first_run_together_;
};

// The buffers a block is formed into: one for each output the blocks go to.
using BlockOutputs = std::span<BlockBuffer>;
// Forms block `b` into its outputs (called on any thread; it may only read shared data).
using FormBlock = FunctionRef<void(std::size_t b, BlockOutputs out)>;
// Takes block `b`, formed, on the calling thread, in block order.
using TakeBlock = FunctionRef<void(std::size_t b, BlockOutputs out)>;

// Blocks of about this much text keep the threads busy and the memory in flight small.
inline constexpr std::size_t kBlockChars = std::size_t{1} << 18;
// Records of single elements (a line of a few values each), so many to a block.
inline constexpr int kElementsPerBlock = 4096;
// Rows of `row_chars` characters each to a block.
inline int rows_per_block(std::size_t row_chars) {
  return static_cast<int>(std::max<std::size_t>(1, kBlockChars / (row_chars + 2)));
}

// The number of threads a run forms its outputs on by default: one per core.
int default_thread_count();

// The largest number of threads a run takes.
inline constexpr int kMaxThreads = 1024;

// The number of threads given by the text of the environment variable WPP_THREADS
// (null when it is not set), or one per core: false in `valid` when the text is not a
// whole number from 1 to kMaxThreads (one per core then too).
int thread_count_from(const char* text, bool& valid);

class Workers {
 public:
  // `threads` formers (at least 1); 1 forms every block on the calling thread. When
  // the system cannot start them all, half of those that started form the blocks
  // (the calling thread when fewer than two did), leaving the room that the others
  // took to the run: threads() tells how many, start_failure() why.
  explicit Workers(int threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  int threads() const { return threads_; }
  // The threads started for the pool (0 when every block is formed on the calling thread).
  int started() const { return static_cast<int>(pool_.size()); }
  // Why fewer threads than asked for form the blocks; empty when all started.
  const std::string& start_failure() const { return start_failure_; }

  // Forms blocks 0..count-1, each into `outputs` buffers, and takes them in order.
  // An exception of a former or of `take` ends the job once every block in flight is
  // done, and is thrown again here; blocks after it are not taken.
  void run(std::size_t count, std::size_t outputs, FormBlock form, TakeBlock take);

 private:
  struct Slot {
    std::vector<BlockBuffer> out;
    bool ready = false;
    std::exception_ptr error;
  };
  void work();
  // Starts `count` formers: how many started (the first failure in start_failure_).
  int start(int count);
  // Ends every former and lets it go.
  void stop_all();

  int threads_;
  std::string start_failure_;
  std::vector<std::thread> pool_;
  std::mutex m_;
  std::condition_variable to_workers_, to_taker_;
  // the job, valid while running_
  bool running_ = false, quit_ = false, cancelled_ = false;
  std::uint64_t job_ = 0;
  std::size_t count_ = 0, next_ = 0, taken_ = 0;
  int busy_ = 0;
  const FormBlock* form_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<BlockBuffer> own_;  // the calling thread's buffers (one thread)
};

}  // namespace wpp
