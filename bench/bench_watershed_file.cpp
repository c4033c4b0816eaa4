// The frames of new_shd.r2c and the rows of both listings for a generated basin of
// n x n cells with six land-cover classes, on one thread and on eight, each against a
// plain loop that writes the same numbers with std::to_chars into a buffer and to a
// file on one thread.
//
// At n = 4000 the basin takes about 2 GB and each pass writes about 4 GB of text;
// run it under the machine's lock for large runs:
//   flock /work/bigrun.lock build-bench/bench_watershed_file

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>

#include "builder/listings.hpp"
#include "builder/run.hpp"
#include "builder/watershed_file.hpp"
#include "common/io.hpp"
#include "common/store.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr int kClasses = 6;  // ntype 5 and the impervious class

// A scratch folder for the files of the run, removed at the end.
struct Scratch {
  Scratch() { std::filesystem::current_path(folder.path()); }
  ~Scratch() { std::filesystem::current_path(old); }
  // Member order matters: old is set before the folder is made, and the destructor body goes back
  // to old before the folder member is destroyed, so the process never stands in a folder being
  // removed.
  std::filesystem::path old = std::filesystem::current_path();
  wpp::bench::ScratchFolder folder{"watershed-file"};
};

// A cheap deterministic spread of values.
struct Noise {
  // The state must not be zero, as the shifts and exclusive-ors would then return zero for ever.
  // The fixed seed gives the same basin on each run.
  std::uint64_t s = 88172645463325252ull;
  float next() {  // 0 <= x < 1
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // The top 24 bits are at most 2^24 - 1, which a float holds exactly, so the quotient cannot
    // round up to 1.
    return static_cast<float>(s >> 40) / static_cast<float>(1ull << 24);
  }
};

// Only the grids the watershed file reads, every cell an element.
void make_basin(wpp::Run& run, int n) {
  wpp::Store& st = run.st;
  st.geometry.xcount = st.geometry.ycount = n;
  st.geometry.xdelta = st.geometry.ydelta = 90.0f;
  st.geometry.al = 1.0f;  // the fetch frames multiply in place: keep them the same every pass
  st.map.cintv = 10.0f;
  st.map.elvconv = 1.0f;
  st.channel.nrvr = 5;
  st.classes.ntype = kClasses - 1;
  name_projection(st.geometry, "UTM");
  st.geometry.datum1 = "NAD83";
  st.geometry.zone = "11";
  // Widened before the multiplication, so the product is formed in 64 bits.
  const std::int64_t cells = std::int64_t{n} * n;
  // The chain stops at the first create that fails; ok is tested below, before any cell is filled.
  bool ok = st.network.rank.create(n + 1, n + 1) && st.network.next.create(n, n) &&
            st.network.da.create(n, n) && st.grids.bankfull.create(n, n) &&
            st.network.ChnlSlope.create(n, n) && st.grids.elv.create(n, n) &&
            st.network.ChnlLength.create(n, n) && st.grids.rivclass.create(n, n) &&
            st.grids.channels.create(n, n) && st.grids.ireach.create(n, n) &&
            st.grids.frac_2d.create(n, n) && st.network.row.create(cells) &&
            st.network.col.create(cells) && st.network.int_slope.create(cells) &&
            st.classes.classfrac.create(n, n, kClasses) && st.network.newnum.create(cells) &&
            st.network.newnext.create(cells) && st.grids.cellarea.create(n, n) &&
            st.grids.contours.create(n, n);
  wpp::create_lastgrid(st);
  st.grids.ftch = wpp::Fetch{n, n, {}, {}};
  if (!ok) std::abort();
  // Classes count from 1, so names go into slots 1 to 6 of the eight; slots 0 and 7 keep their
  // initial text.
  st.classes.classname.assign(kClasses + 2, wpp::Text(20));
  for (int k = 1; k <= kClasses; ++k)
    st.classes.classname[static_cast<std::size_t>(k)] = "class_" + std::to_string(k);
  Noise r;
  int e = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      ++e;
      st.network.row(e) = i;
      st.network.col(e) = j;
      st.network.int_slope(e) = 0.001f + 0.05f * r.next();
      st.network.rank(i, j) = e;
      // Each cell drains to the one in the next row, same column, n elements further on. With n =
      // 4000, element 1 goes to 4001, while element 15996001, the first of the last row, would
      // pass 16000000 and gets 0.
      st.network.next(i, j) = e + n <= cells ? e + n : 0;
      // New numbers equal the old ranks, so newnext can be taken straight from next.
      st.network.newnum(e) = e;
      st.network.newnext(e) = st.network.next(i, j);
      // 8100 is 90 by 90, in step with the cell sides set above. frac_2d gets the same value, so
      // the listings show a fraction of 1.00 for every cell.
      st.grids.cellarea(i, j) = 8100.0f;
      st.grids.contours(i, j) = e % 5;
      // The product of two draws leans towards small values, so most areas are small and a few
      // reach towards 81.
      st.network.da(i, j) = 0.0081f * (1.0f + 10000.0f * r.next() * r.next());
      st.grids.bankfull(i, j) = 5.0f * r.next();
      st.network.ChnlSlope(i, j) = 0.0001f + 0.1f * r.next();
      st.grids.elv(i, j) = 300.0f + 2500.0f * r.next();
      // Half the cells get the straight length of 90, the others about 90 times the root of two, a
      // diagonal.
      st.network.ChnlLength(i, j) = r.next() < 0.5f ? 90.0f : 127.278f;
      st.grids.rivclass(i, j) = 1 + e % 5;
      st.grids.channels(i, j) = e % 7 == 0;
      // One element in 97 gets a reach number from 1 to 3: element 97 gets 1 + 97 % 3 = 2.
      st.grids.ireach(i, j) = e % 97 == 0 ? 1 + e % 3 : 0;
      st.grids.frac_2d(i, j) = 8100.0f;
      if (st.grids.ireach(i, j)) {
        // Only reach cells get fetch values. cells holds the zero-based row-major index, (2, 3)
        // with n = 4000 being 4002, and values holds the eight directions at the same position, so
        // the two must grow together. The loop order leaves the indices ascending.
        st.grids.ftch.cells.push_back(std::int64_t{i - 1} * n + (j - 1));
        wpp::Fetch::Directions& f = st.grids.ftch.values.emplace_back();
        for (float& v : f) v = 40.0f * r.next();
      }
      // Each class takes a random share of what is left and the last takes the remainder, so the
      // fractions of a cell add up to 1 apart from rounding. Draws of 0.5 and 0.5 would give 0.5
      // and 0.25, leaving 0.25 for the rest.
      float left = 1.0f;
      for (int k = 1; k < kClasses; ++k) {
        const float f = left * r.next();
        st.classes.classfrac(i, j, k) = f;
        left -= f;
      }
      st.classes.classfrac(i, j, kClasses) = left;
    }
  // Every cell counts as an element in all three totals, including the last row, which has no
  // receiving cell.
  st.network.na = st.network.naa = st.network.na_new = static_cast<int>(cells);
  run.ans.mapfile = "generated.map";
  run.hdr.WrittenBy = "bench";
}

struct Basin {
  // Members are built in the order declared, not the order written here: io needs the three
  // streams and run needs io, so the declarations below must stay in this order.
  explicit Basin(int n) : io(in, out, err), run(io) { make_basin(run, n); }
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io;
  wpp::Run run;
};

// The basin is built on the first call and kept until the program ends. A later call with another
// n still gets the first one, so all benchmarks in this program must use the same side.
Basin& basin(int n) {
  static Basin b(n);
  return b;
}

void BM_watershed_file_frames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Basin& b = basin(n);
  // The io is shared between benchmarks, so the thread count is set at each entry rather than left
  // from the one before.
  b.io.set_threads(static_cast<int>(state.range(1)));
  Scratch dir;
  for (auto _ : state) {
    wpp::write_watershed_file(b.run);
    b.out.str({});
  }
  // Read while dir still exists: the size of the last pass's file stands for every pass.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size("new_shd.r2c")));
}

// The same numbers, one blank before each and a line end after each row, formatted
// with std::to_chars into one buffer that goes to the file in large blocks.
class PlainWriter {
 public:
  explicit PlainWriter(const char* name) : f_(std::fopen(name, "wb")) {
    buf_.reserve(kBlock + 4096);
  }
  // Writes what is left below a full block and closes the file, so a pass that ends the writer's
  // life includes the whole output in its time.
  ~PlainWriter() {
    flush();
    std::fclose(f_);
  }
  // The element type picks the put overload; for integer grids fmt and precision are passed but
  // ignored.
  template <class Grid>
  void frame(const Grid& g, int n, std::chars_format fmt, int precision) {
    for (int i = 1; i <= n; ++i) {
      for (const auto v : g.row(i, n)) put(v, fmt, precision);
      end_row();
    }
  }
  // Fetch keeps values for listed cells only, so f.row first lays out a full row for direction d
  // in a buffer reused from row to row.
  void fetch_plane(const wpp::Fetch& f, int d, int n, std::chars_format fmt, int precision) {
    std::vector<float> row(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      f.row(i, 1, d, row);
      for (const float v : row) put(v, fmt, precision);
      end_row();
    }
  }
  void plane(const wpp::Grid3<float>& g, int k, int n, std::chars_format fmt, int precision) {
    for (int i = 1; i <= n; ++i) {
      for (const float v : g.row(i, k)) put(v, fmt, precision);
      end_row();
    }
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  // An int32 takes at most 11 characters with its sign, so 32 are ample with the blank.
  void put(std::int32_t v, std::chars_format, int) {
    char s[32];
    s[0] = ' ';
    auto r = std::to_chars(s + 1, s + sizeof s, v);
    buf_.append(s, r.ptr);
  }
  // The longest float in fixed form has 39 digits before the point; with sign, point, blank and
  // the 7 decimals used here that is 49 characters, within the 64.
  void put(float v, std::chars_format fmt, int precision) {
    char s[64];
    s[0] = ' ';
    auto r = std::to_chars(s + 1, s + sizeof s, v, fmt, precision);
    buf_.append(s, r.ptr);
  }
  void end_row() {
    buf_.append("\r\n");
    // Tested only at row ends, so blocks hold whole rows and may run past 1 MiB by up to one row.
    if (buf_.size() >= kBlock) flush();
  }
  void flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), f_);
    buf_.clear();
  }
  std::FILE* f_;
  std::string buf_;
};

void BM_plain_to_chars_frames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const wpp::Store& st = basin(n).run.st;
  Scratch dir;
  const auto fixed = std::chars_format::fixed;
  for (auto _ : state) {
    // Made inside the loop, so each pass truncates the file, and its closing is timed too.
    PlainWriter w("plain.txt");
    // rank was created with one more row and column than the rest; only the n by n part is
    // written.
    w.frame(st.network.rank, n, fixed, 0);
    w.frame(st.network.next, n, fixed, 0);
    w.frame(st.network.da, n, std::chars_format::scientific, 6);
    w.frame(st.grids.bankfull, n, fixed, 3);
    w.frame(st.network.ChnlSlope, n, fixed, 7);
    w.frame(st.grids.elv, n, fixed, 1);
    w.frame(st.network.ChnlLength, n, fixed, 0);
    w.frame(st.grids.rivclass, n, fixed, 0);
    wpp::Grid<float> int_slope;  // the program forms this frame on each write too
    if (!int_slope.create(n, n)) std::abort();
    // Values stored by element go to their cell through row and col. Since every cell is an
    // element, no cell of the new grid stays unset.
    for (int e = 1; e <= st.network.naa; ++e)
      int_slope(st.network.row(e), st.network.col(e)) = st.network.int_slope(e);
    w.frame(int_slope, n, fixed, 7);
    w.frame(st.grids.channels, n, fixed, 0);
    w.frame(st.grids.ireach, n, fixed, 0);
    w.frame(st.grids.frac_2d, n, std::chars_format::scientific, 6);
    // Eight directions and six classes follow the twelve single frames: 26 planes of n x n values
    // in all.
    for (int d = 1; d <= 8; ++d) w.fetch_plane(st.grids.ftch, d, n, fixed, 0);
    for (int k = 1; k <= kClasses; ++k) w.plane(st.classes.classfrac, k, n, fixed, 3);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size("plain.txt")));
}

// The element rows of both listings (new_format.shd, old_format.shd) with their
// headers, on one thread and on eight.
void BM_listings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Basin& b = basin(n);
  b.io.set_threads(static_cast<int>(state.range(1)));
  Scratch dir;
  for (auto _ : state) {
    b.io.open(wpp::kUnitNewFormatShd, "new_format.shd", wpp::OpenStatus::unknown, nullptr,
              wpp::kWrapListing);
    b.io.open(wpp::kUnitOldFormatShd, "old_format.shd", wpp::OpenStatus::unknown, nullptr,
              wpp::kWrapListing);
    wpp::write_listings(b.run);
    b.out.str({});
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size("new_format.shd") +
                                                    std::filesystem::file_size("old_format.shd")));
}

// The same values of every element written with std::to_chars right-aligned in the
// fields of the two rows, into two buffers and files.
void BM_plain_to_chars_listings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const wpp::Store& st = basin(n).run.st;
  Scratch dir;
  // Pads on the left to width w; a longer value is written whole and widens the row instead of
  // being cut. The value 3.14159 with w = 10 and d = 3 becomes five blanks and 3.142. For integers
  // d is ignored.
  auto field = [](std::string& out, auto v, int w, int d) {
    char b[64];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<decltype(v)>)
      r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, d);
    else
      r = std::to_chars(b, b + sizeof b, v);
    const auto len = static_cast<std::size_t>(r.ptr - b);
    if (static_cast<int>(len) < w) out.append(static_cast<std::size_t>(w) - len, ' ');
    out.append(b, len);
  };
  for (auto _ : state) {
    std::FILE* fn = std::fopen("plain_new.shd", "wb");
    std::FILE* fo = std::fopen("plain_old.shd", "wb");
    std::string a, o;
    for (int e = 1; e <= st.network.na; ++e) {
      const int i = st.network.row(e), j = st.network.col(e);
      const float fr = st.grids.frac_2d(i, j) / st.grids.cellarea(i, j);
      for (std::string* out : {&a, &o}) {
        // One loop body forms both rows; nf marks the new format, and the tests on it choose the
        // columns and widths that differ.
        const bool nf = out == &a;
        field(*out, st.network.newnum(e), 5, 0);
        if (nf) field(*out, st.network.newnext(e), 5, 0);
        field(*out, i, 5, 0);
        field(*out, j, 5, 0);
        field(*out, st.network.da(i, j), 10, 3);
        field(*out, st.grids.bankfull(i, j), 10, 5);
        field(*out, st.network.ChnlSlope(i, j), 10, 7);
        field(*out, st.grids.elv(i, j), nf ? 10 : 7, nf ? 3 : 1);
        if (nf) field(*out, st.network.ChnlLength(i, j), 7, 0);
        field(*out, st.grids.rivclass(i, j), 5, 0);
        if (nf) field(*out, st.network.int_slope(e), 10, 5);
        if (!nf) field(*out, st.grids.contours(i, j), 5, 0);
        field(*out, st.grids.channels(i, j), 5, 0);
        if (!nf) field(*out, st.network.newnext(e), 5, 0);
        field(*out, st.grids.ireach(i, j), 5, 0);
        if (nf) out->append(3, ' ');
        field(*out, fr, 5, 2);
        for (int k = 1; k <= kClasses; ++k) field(*out, st.classes.classfrac(i, j, k), 5, 2);
        out->append("\r\n");
      }
      // Testing a alone is enough: while values fit their fields a new-format row takes 132 bytes
      // and an old one 114, and wide element numbers lengthen both alike, so o is never the
      // larger.
      if (a.size() >= (1u << 20)) {
        std::fwrite(a.data(), 1, a.size(), fn);
        std::fwrite(o.data(), 1, o.size(), fo);
        a.clear();
        o.clear();
      }
    }
    // The rows since the last full block are still in the buffers.
    std::fwrite(a.data(), 1, a.size(), fn);
    std::fwrite(o.data(), 1, o.size(), fo);
    std::fclose(fn);
    std::fclose(fo);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size("plain_new.shd") +
                                                    std::filesystem::file_size("plain_old.shd")));
}

// The same basin for all, built once: each writer first (side, threads), then its
// plain loop on one thread.
BENCHMARK(BM_watershed_file_frames)
    ->Args({4000, 1})
    ->Args({4000, 8})
    ->Iterations(2)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_plain_to_chars_frames)->Arg(4000)->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_listings)->Args({4000, 1})->Args({4000, 8})->Iterations(2)->Unit(benchmark::kSecond);
// The plain loops read only the side, so they take a single argument and no thread count.
BENCHMARK(BM_plain_to_chars_listings)->Arg(4000)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
