#include "network/rank_grids.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "common/directions.hpp"
#include "common/stop.hpp"

namespace wpp {

namespace {

// An INTEGER conversion of a REAL truncates toward zero. Values beyond the INTEGER
// range and not-a-number give the most negative INTEGER, as the x86 conversion does,
// rather than undefined behaviour.
std::int32_t truncate_to_int(float v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<std::int32_t>(v);
  return std::numeric_limits<std::int32_t>::min();
}

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The ranking order is elevation descending, then row ascending, then column
// ascending. Every ranked cell gets one 64-bit key: the inverted bits of its
// elevation in the high half (the bits of positive floats order like their values,
// so inverting them puts the highest cell first) and its storage index in the low
// half (row-major with row 1 first, so the index orders by row, then column). Keys
// are built in storage order; a stable sort on the high half alone then leaves equal
// elevations in row-then-column order.
struct RankKeys {
  std::unique_ptr<std::uint64_t[]> keys, scratch;
  std::size_t n = 0;
  std::uint32_t lowest = 0, highest = 0;  // range of the high halves
};

// Copies elv into work_grid and collects the keys of the cells that are ranked: those
// whose elevation is above 0 (0, negative and not-a-number cells never are).
RankKeys collect_keys(Store& st, std::size_t cells) {
  const float* elv = st.elv.data();
  float* work = st.work_grid.data();
  RankKeys rk;
  for (std::size_t k = 0; k < cells; ++k) {
    const float v = elv[k];
    work[k] = v;
    if (v > 0.0f) ++rk.n;
  }
  if (rk.n == 0) return rk;
  rk.keys.reset(new (std::nothrow) std::uint64_t[rk.n]);
  rk.scratch.reset(new (std::nothrow) std::uint64_t[rk.n]);
  if (!rk.keys || !rk.scratch) stop("**Allocation failed for the ranking keys in rank_grids**");
  std::uint32_t lo = std::numeric_limits<std::uint32_t>::max(), hi = 0;
  std::uint64_t* out = rk.keys.get();
  for (std::size_t k = 0; k < cells; ++k) {
    const float v = elv[k];
    if (!(v > 0.0f)) continue;
    const std::uint32_t h = ~bits_of(v);
    lo = h < lo ? h : lo;
    hi = h > hi ? h : hi;
    *out++ = (static_cast<std::uint64_t>(h) << 32) | static_cast<std::uint32_t>(k);
  }
  rk.lowest = lo;
  rk.highest = hi;
  return rk;
}

// Least-significant-digit radix sort of the keys on their high half, stable. Only
// the bits in which the high halves differ are sorted on, in at most three passes of
// up to 11 bits; a pass whose digit all keys share is skipped. Returns the buffer
// that holds the sorted keys (the keys or the scratch array).
const std::uint64_t* sort_by_elevation(RankKeys& rk) {
  const std::size_t n = rk.n;
  const std::uint32_t lo = rk.lowest;
  const int bits = std::bit_width(rk.highest - lo);
  if (n == 0 || bits == 0) return rk.keys.get();
  const int passes = (bits + 10) / 11;
  const int width = (bits + passes - 1) / passes;
  const std::uint32_t mask = (1u << width) - 1u;
  const std::size_t buckets = std::size_t{1} << width;

  std::array<std::unique_ptr<std::size_t[]>, 3> count;
  for (int p = 0; p < passes; ++p) {
    count[p] = std::make_unique<std::size_t[]>(buckets);  // zeroed; at most 2048 entries
  }
  const std::uint64_t* keys = rk.keys.get();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t d = static_cast<std::uint32_t>(keys[k] >> 32) - lo;
    for (int p = 0; p < passes; ++p) ++count[p][(d >> (p * width)) & mask];
  }

  std::uint64_t* src = rk.keys.get();
  std::uint64_t* dst = rk.scratch.get();
  for (int p = 0; p < passes; ++p) {
    std::size_t* c = count[p].get();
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

// Gives the sorted cells their element numbers, row and col, marks them in work_grid,
// and reports and counts the outlet cells among them.
void number_elements(Io& io, Store& st, const std::uint64_t* keys, std::size_t n) {
  static const Format& outlet_record = format_of("(A30, 4I5)");
  const std::uint32_t nx = static_cast<std::uint32_t>(st.xcount);
  const std::size_t rank_stride = static_cast<std::size_t>(st.rank.cols());
  std::int32_t* rank = st.rank.data();
  float* work = st.work_grid.data();
  const float* frac = st.frac_2d.data();
  std::int32_t* row = st.row.data();
  std::int32_t* col = st.col.data();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t idx = static_cast<std::uint32_t>(keys[k]);
    const std::int32_t i = static_cast<std::int32_t>(k + 1);
    const std::uint32_t r0 = idx / nx, c0 = idx % nx;
    row[k] = static_cast<std::int32_t>(r0 + 1);
    col[k] = static_cast<std::int32_t>(c0 + 1);
    rank[r0 * rank_stride + c0] = i;
    work[idx] = 0.0f;
    // not-a-number is not 0 or less: such a cell is no outlet
    if (frac[idx] <= 0.0f) {
      ++st.outlet_count;
      io.write(kConsole, outlet_record,
               {"outlet grid rank,row,col,frac", i, row[k], col[k], truncate_to_int(frac[idx])});
    }
  }
  st.na = static_cast<int>(n);
}

void report_outlets(Io& io, const Store& st) {
  io.print(kConsole, {"We have found ", st.outlet_count, "outlets"});
  io.print(kConsole, {"If this is not correct, check that all receiving grids"});
  io.print(kConsole, {"have the same elv &  > 0.0  (e.g.0.001) and frac = 0"});
  io.pause("Hit enter to continue or Ctrl C to quit");
  io.print(kConsole, {});
  io.print(kConsole, {"Arrange grids for // computing y/n ?"});
  io.print(kConsole, {});
}

// Drainage area of elements 1..naa in element order, so that every element is
// visited after all higher ones: the cell's own area in km² plus the total of each
// neighbour that drains into it, in direction-code order. A neighbour ranked later,
// or not at all, still holds 0. Elements on the outer rows or columns have no full
// set of neighbours and keep their own area.
void accumulate_drainage_areas(Io& io, const Store& st, const Grid<float>& area,
                               Grid<float>& total) {
  const int ny = st.ycount, nx = st.xcount;
  // the neighbour that drains into a cell along code d lies one step against d
  std::array<std::ptrdiff_t, kDirections + 1> from{};
  for (int d = 1; d <= kDirections; ++d)
    from[static_cast<std::size_t>(d)] =
        -static_cast<std::ptrdiff_t>(kRowStep[static_cast<std::size_t>(d)]) * nx -
        kColStep[static_cast<std::size_t>(d)];
  const std::int32_t* ddir = st.ddir.data();
  const float* own = area.data();
  float* da = total.data();
  const std::int32_t* row = st.row.data();
  const std::int32_t* col = st.col.data();
  for (int n = 0; n < st.naa; ++n) {
    const int r = row[n], c = col[n];
    const std::ptrdiff_t idx = static_cast<std::ptrdiff_t>(r - 1) * nx + (c - 1);
    float v = own[idx] * 1.0e-6f;
    if (r == 1 || c == 1 || r == ny || c == nx) {
      da[idx] = v;
      io.print(kConsole, {"WARNING: missing blank edge(s) - crash possible"});
      continue;
    }
    for (int d = 1; d <= kDirections; ++d) {
      const std::ptrdiff_t nb = idx + from[static_cast<std::size_t>(d)];
      if (ddir[nb] == d) v += da[nb];
    }
    da[idx] = v;
  }
}

}  // namespace

void rank_grids(Io& io, Store& st) {
  const int ny = st.ycount < 1 ? 0 : st.ycount;
  const int nx = st.xcount < 1 ? 0 : st.xcount;
  const std::size_t cells = static_cast<std::size_t>(ny) * static_cast<std::size_t>(nx);
  assert(cells == 0 || (st.elv.rows() == ny && st.elv.cols() == nx && st.rank.rows() == ny + 1 &&
                        st.rank.cols() == nx + 1));
  st.rank.fill(0, ny, nx);
  st.next.fill(0, ny, nx);
  st.outlet_count = 0;
  st.na = 0;
  {
    // the two key arrays are the ranking's only work memory; they go at the block's end
    RankKeys rk = collect_keys(st, cells);
    number_elements(io, st, sort_by_elevation(rk), rk.n);
  }
  st.naa = st.na - st.outlet_count;
  report_outlets(io, st);
  accumulate_drainage_areas(io, st, st.frac_2d, st.da);
  if (st.nca_subtract) accumulate_drainage_areas(io, st, st.ncaarea, st.da_nca);
}

}  // namespace wpp
