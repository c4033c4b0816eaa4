#pragma once
// Basin grids and element vectors: one contiguous buffer each, indexed in the
// program's 1-based convention. A grid is (row i, column j) with row 1 the southern
// row and column 1 the western column, stored row after row (row-major), so a row
// is a contiguous span and a loop over all cells in storage order runs i outer, j inner.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace wpp {

namespace detail {
// Element count of an extent, or -1 when the product overflows what can be addressed.
inline std::int64_t extent_count(std::int64_t a, std::int64_t b, std::int64_t c, std::size_t elem) {
  if (a <= 0 || b <= 0 || c <= 0) return 0;
  const std::int64_t limit = static_cast<std::int64_t>(PTRDIFF_MAX / elem);
  if (a > limit / b) return -1;
  std::int64_t ab = a * b;
  if (ab > limit / c) return -1;
  return ab * c;
}

// The buffer of a grid or vector. Its memory comes zeroed from the system (calloc:
// large blocks are fresh pages that the kernel zeroes when they are first touched), so
// a grid starts at 0 in every cell and one that nothing writes takes no memory.
template <class T>
struct FreeBuffer {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Buffer = std::unique_ptr<T[], FreeBuffer<T>>;

template <class T>
bool allocate(Buffer<T>& buf, std::int64_t n) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "grids hold plain numbers, whose all-zero bytes are the value 0");
  if (n < 0) return false;
  buf.reset();
  if (n == 0) return true;
  buf.reset(static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T))));
  return buf != nullptr;
}
}  // namespace detail

template <class T>
class Vec {
 public:
  Vec() = default;
  // Creates n entries 1..n, all 0 (a count below 1 gives an empty vector); false
  // when the memory cannot be had.
  bool create(std::int64_t n) {
    std::int64_t count = detail::extent_count(n, 1, 1, sizeof(T));
    if (count > INT32_MAX || !detail::allocate(buf_, count)) return false;
    n_ = static_cast<int>(count);
    exists_ = true;
    return true;
  }
  bool exists() const { return exists_; }
  int size() const { return n_; }
  T& operator()(int n) {
    assert(n >= 1 && n <= n_);
    return buf_[static_cast<std::size_t>(n - 1)];
  }
  const T& operator()(int n) const {
    assert(n >= 1 && n <= n_);
    return buf_[static_cast<std::size_t>(n - 1)];
  }
  T* data() { return buf_.get(); }
  const T* data() const { return buf_.get(); }
  std::span<T> all() { return {buf_.get(), static_cast<std::size_t>(n_)}; }
  std::span<const T> all() const { return {buf_.get(), static_cast<std::size_t>(n_)}; }
  void fill(const T& v) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(n_); ++k) buf_[k] = v;
  }
  void release() {
    buf_.reset();
    n_ = 0;
    exists_ = false;
  }

 private:
  detail::Buffer<T> buf_;
  int n_ = 0;
  bool exists_ = false;
};

template <class T>
class Grid {
 public:
  Grid() = default;
  // Creates rows x cols cells, all 0 (a count below 1 gives an empty extent); false
  // when the product overflows or the memory cannot be had.
  bool create(std::int64_t rows, std::int64_t cols) {
    std::int64_t count = detail::extent_count(rows, cols, 1, sizeof(T));
    if (!detail::allocate(buf_, count)) return false;
    rows_ = std::max<std::int64_t>(0, rows);
    cols_ = std::max<std::int64_t>(0, cols);
    exists_ = true;
    return true;
  }
  bool exists() const { return exists_; }
  int rows() const { return static_cast<int>(rows_); }
  int cols() const { return static_cast<int>(cols_); }
  std::size_t size() const { return static_cast<std::size_t>(rows_ * cols_); }

  T& operator()(int i, int j) {
    assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
    return buf_[static_cast<std::size_t>((i - 1) * cols_ + (j - 1))];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_);
    return buf_[static_cast<std::size_t>((i - 1) * cols_ + (j - 1))];
  }
  // Row i, columns 1..cols, contiguous.
  std::span<T> row(int i) {
    assert(i >= 1 && i <= rows_);
    return {buf_.get() + (i - 1) * cols_, static_cast<std::size_t>(cols_)};
  }
  std::span<const T> row(int i) const {
    assert(i >= 1 && i <= rows_);
    return {buf_.get() + (i - 1) * cols_, static_cast<std::size_t>(cols_)};
  }
  // Row i, columns 1..n (n may be below the column count, as for the spare column of rank).
  std::span<T> row(int i, int n) { return row(i).first(static_cast<std::size_t>(n)); }
  std::span<const T> row(int i, int n) const { return row(i).first(static_cast<std::size_t>(n)); }

  T* data() { return buf_.get(); }
  const T* data() const { return buf_.get(); }
  void fill(const T& v) {
    for (std::size_t k = 0, n = size(); k < n; ++k) buf_[k] = v;
  }
  // Sets rows 1..nrows, columns 1..ncols to v, leaving any spare row or column alone.
  void fill(const T& v, int nrows, int ncols) {
    for (int i = 1; i <= nrows; ++i)
      for (T& x : row(i, ncols)) x = v;
  }
  void release() {
    buf_.reset();
    rows_ = cols_ = 0;
    exists_ = false;
  }

 private:
  detail::Buffer<T> buf_;
  std::int64_t rows_ = 0, cols_ = 0;
  bool exists_ = false;
};

// A block of rows and columns of a grid: rows first_row..last_row (south to north),
// columns first_col..last_col (west to east). An empty window has last < first.
struct Window {
  int first_row = 1, last_row = 0;
  int first_col = 1, last_col = 0;
  int rows() const { return std::max(0, last_row - first_row + 1); }
  int cols() const { return std::max(0, last_col - first_col + 1); }
  // Columns first_col..last_col of a whole grid row.
  template <class T>
  std::span<T> columns(std::span<T> whole_row) const {
    if (cols() == 0) return {};
    assert(first_col >= 1 && last_col <= static_cast<int>(whole_row.size()));
    return whole_row.subspan(static_cast<std::size_t>(first_col - 1),
                             static_cast<std::size_t>(cols()));
  }
};

// A stack of grids of one shape: the class planes and the fetch planes, indexed
// (row, column, plane). Each plane is contiguous and laid out like a Grid.
template <class T>
class Grid3 {
 public:
  Grid3() = default;
  // Creates rows x cols x planes cells, all 0; false as for Grid::create.
  bool create(std::int64_t rows, std::int64_t cols, std::int64_t planes) {
    std::int64_t count = detail::extent_count(rows, cols, planes, sizeof(T));
    if (!detail::allocate(buf_, count)) return false;
    rows_ = std::max<std::int64_t>(0, rows);
    cols_ = std::max<std::int64_t>(0, cols);
    planes_ = std::max<std::int64_t>(0, planes);
    exists_ = true;
    return true;
  }
  bool exists() const { return exists_; }
  int rows() const { return static_cast<int>(rows_); }
  int cols() const { return static_cast<int>(cols_); }
  int planes() const { return static_cast<int>(planes_); }
  std::size_t size() const { return static_cast<std::size_t>(rows_ * cols_ * planes_); }

  T& operator()(int i, int j, int k) {
    assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_ && k >= 1 && k <= planes_);
    return buf_[static_cast<std::size_t>(((k - 1) * rows_ + (i - 1)) * cols_ + (j - 1))];
  }
  const T& operator()(int i, int j, int k) const {
    assert(i >= 1 && i <= rows_ && j >= 1 && j <= cols_ && k >= 1 && k <= planes_);
    return buf_[static_cast<std::size_t>(((k - 1) * rows_ + (i - 1)) * cols_ + (j - 1))];
  }
  // Row i of plane k, contiguous.
  std::span<T> row(int i, int k) { return {&(*this)(i, 1, k), static_cast<std::size_t>(cols_)}; }
  std::span<const T> row(int i, int k) const {
    return {&(*this)(i, 1, k), static_cast<std::size_t>(cols_)};
  }
  T* data() { return buf_.get(); }
  void fill(const T& v) {
    for (std::size_t k = 0, n = size(); k < n; ++k) buf_[k] = v;
  }
  void release() {
    buf_.reset();
    rows_ = cols_ = planes_ = 0;
    exists_ = false;
  }

 private:
  detail::Buffer<T> buf_;
  std::int64_t rows_ = 0, cols_ = 0, planes_ = 0;
  bool exists_ = false;
};

}  // namespace wpp
