#include "network/rank_grids.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "common/directions.hpp"

namespace wpp {

namespace {

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A cell counts as ranked when its elevation is above 0: 0, negative and
// not-a-number elevations never are.
bool ranked(float elevation) { return elevation > 0.0f; }

// The ranking order is elevation descending, then row ascending, then column
// ascending. Every ranked cell gets one 64-bit key: the inverted bits of its
// elevation in the high half (the bits of positive floats order like their values,
// so inverting them puts the highest cell first) and its storage index in the low
// half (row-major with row 1 first, so the index orders by row, then column). Keys
// are built in storage order; a stable sort on the high half alone then leaves equal
// elevations in row-then-column order.
//
// A basin has fewer than 2^31 cells (its element vectors are indexed by INTEGER), so
// bit 31 of the low half is free: it marks the outlet cells (frac_2d 0 or less).
constexpr std::uint64_t kOutletBit = std::uint64_t{1} << 31;
constexpr std::uint64_t kIndexMask = kOutletBit - 1;

struct RankKeys {
  std::unique_ptr<std::uint64_t[]> keys, scratch;
  std::size_t n = 0;
  std::uint32_t lowest = 0, highest = 0;  // range of the high halves
};

// The keys of the ranked cells, in storage order; empty keys when the memory cannot
// be had for them.
RankKeys collect_keys(const float* elv, const float* frac, std::size_t cells, bool& out_of_memory) {
  RankKeys rk;
  for (std::size_t k = 0; k < cells; ++k) rk.n += ranked(elv[k]);
  if (rk.n == 0) return rk;
  rk.keys.reset(new (std::nothrow) std::uint64_t[rk.n]);
  rk.scratch.reset(new (std::nothrow) std::uint64_t[rk.n]);
  if (!rk.keys || !rk.scratch) {
    out_of_memory = true;
    return {};
  }
  std::uint32_t lo = std::numeric_limits<std::uint32_t>::max(), hi = 0;
  std::uint64_t* out = rk.keys.get();
  for (std::size_t k = 0; k < cells; ++k) {
    const float v = elv[k];
    if (!ranked(v)) continue;
    const std::uint32_t h = ~bits_of(v);
    lo = h < lo ? h : lo;
    hi = h > hi ? h : hi;
    // not-a-number is not 0 or less: such a cell is no outlet
    const std::uint64_t outlet = frac[k] <= 0.0f ? kOutletBit : 0;
    *out++ = (static_cast<std::uint64_t>(h) << 32) | outlet | k;
  }
  rk.lowest = lo;
  rk.highest = hi;
  return rk;
}

// Least-significant-digit radix sort of the keys on their high half, stable. Only
// the bits in which the high halves differ are sorted on, in at most three passes of
// up to 11 bits; a pass whose digit all keys share is skipped. Returns the buffer
// that holds the sorted keys (the keys or the scratch array).
std::uint64_t* sort_by_elevation(RankKeys& rk) {
  const std::size_t n = rk.n;
  const std::uint32_t lo = rk.lowest;
  const int bits = static_cast<int>(std::bit_width(rk.highest - lo));
  if (n == 0 || bits == 0) return rk.keys.get();
  const int passes = (bits + 10) / 11;
  const int width = (bits + passes - 1) / passes;
  const std::uint32_t mask = (1u << width) - 1u;
  const std::size_t buckets = std::size_t{1} << width;

  std::array<std::unique_ptr<std::size_t[]>, 3> count;
  for (std::size_t p = 0; p < static_cast<std::size_t>(passes); ++p) {
    count[p] = std::make_unique<std::size_t[]>(buckets);  // zeroed; at most 2048 entries
  }
  const std::uint64_t* keys = rk.keys.get();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t d = static_cast<std::uint32_t>(keys[k] >> 32) - lo;
    for (int p = 0; p < passes; ++p)
      ++count[static_cast<std::size_t>(p)][(d >> (p * width)) & mask];
  }

  std::uint64_t* src = rk.keys.get();
  std::uint64_t* dst = rk.scratch.get();
  for (int p = 0; p < passes; ++p) {
    std::size_t* c = count[static_cast<std::size_t>(p)].get();
    bool shared = false;
    std::size_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      const std::size_t t = c[b];
      shared = shared || t == n;
      c[b] = sum;
      sum += t;
    }
    if (shared) continue;
    const int shift = p * width;
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t key = src[k];
      const std::uint32_t d = ((static_cast<std::uint32_t>(key >> 32) - lo) >> shift) & mask;
      dst[c[d]++] = key;
    }
    std::swap(src, dst);
  }
  return src;
}

// Gives the sorted cells their row and col in element order, and lists the outlet
// cells among them.
void number_elements(const std::uint64_t* sorted, std::size_t n, std::uint32_t nx,
                     std::span<std::int32_t> row, std::span<std::int32_t> col,
                     std::vector<std::int32_t>& outlets) {
  assert(row.size() >= n && col.size() >= n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t idx = static_cast<std::uint32_t>(sorted[k] & kIndexMask);
    row[k] = static_cast<std::int32_t>(idx / nx + 1);
    col[k] = static_cast<std::int32_t>(idx % nx + 1);
    if (sorted[k] & kOutletBit) outlets.push_back(static_cast<std::int32_t>(k + 1));
  }
}

// Writes each element's number into the rank grid. In element order the cells are
// spread over the whole grid, and on a large grid nearly every write would miss the
// caches; so the (number, cell) pairs are first grouped into blocks of neighbouring
// cells (one radix pass on the cell index into the free buffer) and then written
// block by block.
void write_ranks(const std::uint64_t* sorted, std::uint64_t* spare, std::size_t n,
                 std::size_t cells, std::uint32_t nx, Grid<std::int32_t>& rank) {
  // a rank grid with a spare column has rows longer than the basin's
  const std::uint32_t extra = static_cast<std::uint32_t>(rank.cols()) - nx;
  std::int32_t* out = rank.data();
  const int shift = std::max(0, static_cast<int>(std::bit_width(cells)) - 10);
  const std::size_t blocks = (cells >> shift) + 1;
  auto start = std::make_unique<std::size_t[]>(blocks + 1);  // zeroed
  for (std::size_t k = 0; k < n; ++k) ++start[((sorted[k] & kIndexMask) >> shift) + 1];
  for (std::size_t b = 1; b <= blocks; ++b) start[b] += start[b - 1];
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint64_t idx = sorted[k] & kIndexMask;
    spare[start[idx >> shift]++] = (static_cast<std::uint64_t>(k + 1) << 32) | idx;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t idx = static_cast<std::uint32_t>(spare[k]);
    out[idx + idx / nx * extra] = static_cast<std::int32_t>(spare[k] >> 32);
  }
}

// Drainage areas of elements 1..naa. Taken element by element in rank order, an
// element's area is its own area in km² plus, in direction-code order, the da of
// each neighbour that drains into it: the total of a neighbour ranked earlier, 0 for
// a neighbour ranked later or not at all. Elements on the outer rows or columns have
// no full set of neighbours and keep their own area.
//
// Each element thus depends only on the earlier-ranked neighbours that drain into it,
// so any order that takes an element after those gives the same sums, bit for bit. In
// rank order the cells jump across the whole grid; here they are taken along the flow
// paths instead (each element waits for the count of its earlier-ranked inflows,
// and the walk from a finished element goes on downstream once its receiver has no
// inflow left to wait for), which keeps the grid accesses close together.
class AreaWalk {
 public:
  AreaWalk(const Grid<std::int32_t>& ddir, const Grid<std::int32_t>& rank, int naa,
           const Grid<float>& frac_2d, Grid<float>& da, const Grid<float>* ncaarea,
           Grid<float>* da_nca)
      : ny_(ddir.rows()),
        nx_(ddir.cols()),
        stride_(rank.cols()),
        naa_(naa),
        ddir_(ddir.data()),
        rank_(rank.data()),
        frac_(frac_2d.data()),
        nca_area_(ncaarea ? ncaarea->data() : nullptr),
        da_(da.data()),
        da_nca_(ncaarea ? da_nca->data() : nullptr) {
    assert(rank.rows() >= ny_ && rank.cols() >= nx_);
    assert(frac_2d.rows() == ny_ && frac_2d.cols() == nx_ && da.rows() == ny_ && da.cols() == nx_);
    assert((ncaarea == nullptr) == (da_nca == nullptr));
    assert(!ncaarea || (ncaarea->rows() == ny_ && ncaarea->cols() == nx_ && da_nca->rows() == ny_ &&
                        da_nca->cols() == nx_));
    for (int d = 1; d <= kDirections; ++d) {
      const std::size_t k = static_cast<std::size_t>(d);
      // the neighbour that drains into a cell along code d lies one step against d
      from_cell_[k] = -static_cast<std::ptrdiff_t>(kRowStep[k]) * nx_ - kColStep[k];
      from_rank_[k] = -static_cast<std::ptrdiff_t>(kRowStep[k]) * stride_ - kColStep[k];
    }
  }

  DrainageAreas run() {
    DrainageAreas result;
    const std::size_t cells = static_cast<std::size_t>(ny_) * static_cast<std::size_t>(nx_);
    waiting_.reset(new (std::nothrow) std::uint8_t[cells]);
    if (!waiting_) {
      result.out_of_memory = true;
      return result;
    }
    for (int r = 1; r <= ny_; ++r)
      for (int c = 1; c <= nx_; ++c) {
        const Cell x = cell(r, c);
        const bool computed = x.element >= 1 && x.element <= naa_;
        waiting(x.g) = computed ? 0 : kNotComputed;
        result.edge_elements += computed && on_edge(r, c);
      }
    int tr, tc;
    for (int r = 1; r <= ny_; ++r)
      for (int c = 1; c <= nx_; ++c) {
        const Cell x = cell(r, c);
        if (x.element >= 1 && x.element <= naa_ && receiver_waiting_on(r, c, x, tr, tc))
          ++waiting(cell_index(tr, tc));
      }
    for (int r = 1; r <= ny_; ++r)
      for (int c = 1; c <= nx_; ++c)
        if (waiting(cell_index(r, c)) == 0) walk_downstream(r, c);
    return result;
  }

 private:
  static constexpr std::uint8_t kNotComputed = 0xFF;  // done, or no element 1..naa

  struct Cell {
    std::ptrdiff_t g;  // index in the basin grids
    std::ptrdiff_t q;  // index in the rank grid
    std::int32_t element;
  };

  std::uint8_t& waiting(std::ptrdiff_t g) { return waiting_[static_cast<std::size_t>(g)]; }
  std::ptrdiff_t cell_index(int r, int c) const {
    return static_cast<std::ptrdiff_t>(r - 1) * nx_ + (c - 1);
  }
  std::ptrdiff_t rank_index(int r, int c) const {
    return static_cast<std::ptrdiff_t>(r - 1) * stride_ + (c - 1);
  }
  Cell cell(int r, int c) const {
    const std::ptrdiff_t q = rank_index(r, c);
    return {cell_index(r, c), q, rank_[q]};
  }
  bool on_edge(int r, int c) const { return r == 1 || c == 1 || r == ny_ || c == nx_; }

  // Whether the element x at (r, c) is an earlier-ranked inflow of the element its
  // direction points at, (tr, tc): the one case in which that element reads x's area.
  bool receiver_waiting_on(int r, int c, const Cell& x, int& tr, int& tc) const {
    const int d = ddir_[x.g];
    if (!is_direction(d)) return false;
    tr = r + kRowStep[static_cast<std::size_t>(d)];
    tc = c + kColStep[static_cast<std::size_t>(d)];
    if (tr < 2 || tr > ny_ - 1 || tc < 2 || tc > nx_ - 1)
      return false;  // edge cells take no inflow
    const std::int32_t e = rank_[rank_index(tr, tc)];
    return e <= naa_ && e > x.element;
  }

  void compute(const Cell& x, bool edge) {
    float v = frac_[x.g] * 1.0e-6f;
    float w = nca_area_ ? nca_area_[x.g] * 1.0e-6f : 0.0f;
    if (!edge) {
      for (int d = 1; d <= kDirections; ++d) {
        const std::size_t k = static_cast<std::size_t>(d);
        const std::ptrdiff_t nb = x.g + from_cell_[k];
        if (ddir_[nb] != d) continue;
        // A neighbour ranked later, or not at all, adds 0: in rank order its area
        // would not be summed yet, while in this order it may be.
        const std::int32_t e = rank_[x.q + from_rank_[k]];
        const bool earlier = e >= 1 && e < x.element;
        v += earlier ? da_[nb] : 0.0f;
        if (nca_area_) w += earlier ? da_nca_[nb] : 0.0f;
      }
    }
    da_[x.g] = v;
    if (nca_area_) da_nca_[x.g] = w;
  }

  void walk_downstream(int r, int c) {
    int tr, tc;
    for (;;) {
      const Cell x = cell(r, c);
      compute(x, on_edge(r, c));
      waiting(x.g) = kNotComputed;
      if (!receiver_waiting_on(r, c, x, tr, tc)) return;
      std::uint8_t& t = waiting(cell_index(tr, tc));
      assert(t > 0 && t != kNotComputed);
      if (--t != 0) return;
      r = tr;
      c = tc;
    }
  }

  const int ny_, nx_, stride_, naa_;
  const std::int32_t* ddir_;
  const std::int32_t* rank_;
  const float* frac_;
  const float* nca_area_;
  float* da_;
  float* da_nca_;
  std::array<std::ptrdiff_t, kDirections + 1> from_cell_{}, from_rank_{};
  std::unique_ptr<std::uint8_t[]> waiting_;
};

}  // namespace

Ranking rank_grids(const Grid<float>& elv, const Grid<float>& frac_2d, Grid<std::int32_t>& rank,
                   std::span<std::int32_t> row, std::span<std::int32_t> col) {
  const int ny = elv.rows(), nx = elv.cols();
  const std::size_t cells = elv.size();
  assert(cells == 0 ||
         (frac_2d.rows() == ny && frac_2d.cols() == nx && rank.rows() >= ny && rank.cols() >= nx));
  assert(cells <= kIndexMask);
  Ranking result;
  // the two key arrays are the ranking's only work memory; they go at the function's end
  RankKeys rk = collect_keys(elv.data(), frac_2d.data(), cells, result.out_of_memory);
  if (result.out_of_memory) return result;
  rank.fill(0, ny, nx);
  std::uint64_t* sorted = sort_by_elevation(rk);
  std::uint64_t* spare = sorted == rk.keys.get() ? rk.scratch.get() : rk.keys.get();
  number_elements(sorted, rk.n, static_cast<std::uint32_t>(nx), row, col, result.outlets);
  write_ranks(sorted, spare, rk.n, cells, static_cast<std::uint32_t>(nx), rank);
  result.na = static_cast<int>(rk.n);
  result.naa = result.na - static_cast<int>(result.outlets.size());
  return result;
}

DrainageAreas drainage_areas(const Grid<std::int32_t>& ddir, const Grid<std::int32_t>& rank,
                             int naa, const Grid<float>& frac_2d, Grid<float>& da,
                             const Grid<float>* ncaarea, Grid<float>* da_nca) {
  if (naa < 1) return {};
  return AreaWalk(ddir, rank, naa, frac_2d, da, ncaarea, da_nca).run();
}

}  // namespace wpp
