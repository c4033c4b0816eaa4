// The land-cover class steps of a generated 4000 x 4000 basin with six classes
// (class combining with the six-line table of the example basins, the impervious
// share of the header, the wetland split, the class fractions), against reading the
// same six class blocks from text in the same run. Both write their echoes to the
// info file as a run does (a file in the temporary folder, rewritten for every run).
// echo_baselines writes the bytes of the class steps' echoes by a plain std::to_chars
// loop (its time is the benchmark's), and the same number of bytes already formed
// (counter bytes_only_s): the floor that the disk sets.
// Takes about 2.3 GB: run it under flock /work/bigrun.lock.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/class_blocks.hpp"
#include "builder/class_combine.hpp"
#include "builder/class_fractions.hpp"
#include "builder/class_planes.hpp"
#include "builder/impervious.hpp"
#include "builder/run.hpp"
#include "builder/wetland_split.hpp"
#include "common/units.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr int kSide = 4000;
constexpr int kClasses = 6;
const char* const kNames[kClasses] = {"grass", "crops", "forest", "wetland", "water", "impervious"};

// Six whole percentages that add up to 100, varying from cell to cell.
void cell_classes(int i, int j, int (&v)[kClasses]) {
  std::uint32_t h =
      static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(j) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  v[0] = static_cast<int>(h % 40);
  v[1] = static_cast<int>((h >> 6) % 30);
  v[2] = static_cast<int>((h >> 11) % 20);
  v[3] = static_cast<int>((h >> 16) % 5);
  v[4] = (i / 100 + j / 100) % 7 == 0 ? static_cast<int>((h >> 20) % 3) : 0;
  v[5] = 100 - v[0] - v[1] - v[2] - v[3] - v[4];
}

struct Folder {
  Folder() {
    std::ofstream f(dir / "classes.map", std::ios::binary);
    std::string row;
    char buf[16];
    int v[kClasses];
    for (int c = 0; c < kClasses; ++c) {
      f << kNames[c] << "\r\n";
      for (int i = kSide; i >= 1; --i) {
        row.clear();
        for (int j = 1; j <= kSide; ++j) {
          cell_classes(i, j, v);
          auto r = std::to_chars(buf, buf + sizeof buf, v[c]);
          row.append(buf, r.ptr);
          row.push_back(' ');
        }
        row.append("\r\n");
        f << row;
      }
    }
    std::ofstream t(dir / "class_combine.csv", std::ios::binary);
    t << "class_combine_version,2\r\nold_class_name,new_class_name,old_class,new_class,new_class_"
         "name\r\n";
    for (int c = 0; c < kClasses; ++c)
      t << kNames[c] << ',' << kNames[c] << ',' << c + 1 << ',' << c + 1 << ',' << kNames[c]
        << "\r\n";
  }
  wpp::bench::ScratchFolder scratch{"land-cover"};
  std::filesystem::path dir = scratch.path();
};

Folder& folder() {
  static Folder f;
  return f;
}

// A store with the grids the class steps read: every cell an element (in storage
// order), a few small lakes, 8100 m2 cells wholly in the basin.
struct Basin {
  std::istringstream in;
  std::ostringstream out, err;
  wpp::Io io{in, out, err};
  wpp::Run run{io};
  bool ok = true;
  Basin() {
    wpp::Store& st = run.st;
    st.geometry.xcount = st.geometry.ycount = kSide;
    st.classes.ntype = kClasses - 1;
    st.map.map_mode = wpp::MapLayout::keyword;
    ok = st.grids.rivclass.create(kSide, kSide) && st.grids.ireach.create(kSide, kSide) &&
         st.network.rank.create(kSide + 1, kSide + 1) && st.grids.frac_2d.create(kSide, kSide) &&
         st.grids.cellarea.create(kSide, kSide) && st.network.row.create(kSide * kSide) &&
         st.network.col.create(kSide * kSide);
    if (!ok) return;
    int n = 0;
    for (int i = 1; i <= kSide; ++i)
      for (int j = 1; j <= kSide; ++j) {
        ++n;
        st.network.row(n) = i;
        st.network.col(n) = j;
        st.network.rank(i, j) = n;
        st.grids.rivclass(i, j) = 1 + (i / 500) * 8 + j / 500;
        st.grids.frac_2d(i, j) = 8100.0f;
        st.grids.cellarea(i, j) = 8100.0f;
        if (i % 400 < 3 && j % 400 < 3) st.grids.ireach(i, j) = 1 + i / 400;
      }
    st.network.na = n;
    st.network.naa = n - kSide;
    create_class_arrays(run);
  }
  void open_info() {
    io.open(wpp::kUnitInfo, (folder().dir / "wpp_info.txt").string(), wpp::OpenStatus::unknown,
            nullptr, wpp::kWrapListing);
  }
};

void read_class_blocks(benchmark::State& state) {
  Folder& f = folder();
  Basin b;
  if (!b.ok) return state.SkipWithError("no memory for the basin");
  b.io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  for (auto _ : state) {
    b.open_info();
    b.io.rewind(wpp::kUnitMap);
    read_class_blocks(b.run);
    b.io.close(wpp::kUnitInfo);
    b.out.str({});
    benchmark::DoNotOptimize(b.run.st.classes.classpct.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

// The three class steps, timed together and one by one (counters, seconds per run).
void class_steps(benchmark::State& state) {
  Folder& f = folder();
  std::filesystem::current_path(f.dir);  // the steps look for their tables here
  Basin b;
  if (!b.ok) return state.SkipWithError("no memory for the basin");
  wpp::Store& st = b.run.st;
  b.io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  b.open_info();
  read_class_blocks(b.run);
  const std::vector<float> percentages(st.classes.classpct.data(),
                                       st.classes.classpct.data() + st.classes.classpct.size());
  const std::vector<wpp::Text> names = st.classes.classname;
  using Clock = std::chrono::steady_clock;
  double combine = 0, rules = 0, fractions = 0;
  std::uintmax_t info_bytes = 0;
  for (auto _ : state) {
    // the wetland split releases the percentages
    if (!st.classes.classpct.create(kSide, kSide, kClasses))
      return state.SkipWithError("no memory for the planes");
    std::copy(percentages.begin(), percentages.end(), st.classes.classpct.data());
    st.classes.classname = names;
    st.classes.ntype = kClasses - 1;
    st.map.aimpr = 40.0f;
    b.out.str({});
    b.open_info();
    const auto t0 = Clock::now();
    wpp::combine_classes(b.run);
    const auto t1 = Clock::now();
    wpp::impervious_share(b.run);
    wpp::wetland_split(b.run);
    const auto t2 = Clock::now();
    wpp::class_fractions(b.run);
    b.io.close(wpp::kUnitInfo);
    const auto t3 = Clock::now();
    info_bytes = std::filesystem::file_size(f.dir / "wpp_info.txt");
    benchmark::DoNotOptimize(st.classes.classfrac.data());
    combine += std::chrono::duration<double>(t1 - t0).count();
    rules += std::chrono::duration<double>(t2 - t1).count();
    fractions += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["combine_s"] = combine / n;
  state.counters["impervious_wetland_s"] = rules / n;
  state.counters["fractions_s"] = fractions / n;
  state.counters["info_bytes"] = static_cast<double>(info_bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

// Output as a plain baseline writes it: a buffer handed to the file in 1 MiB pieces.
class PlainFile {
 public:
  explicit PlainFile(const std::filesystem::path& name) : f_(std::fopen(name.c_str(), "wb")) {
    buf_.reserve(2 << 20);
  }
  ~PlainFile() {
    std::fwrite(buf_.data(), 1, buf_.size(), f_);
    std::fclose(f_);
  }
  char* room(std::size_t n) {
    if (buf_.size() + n > (1u << 20)) {
      std::fwrite(buf_.data(), 1, buf_.size(), f_);
      written_ += buf_.size();
      buf_.clear();
    }
    const std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  void done(char* end) { buf_.resize(static_cast<std::size_t>(end - buf_.data())); }
  std::uint64_t bytes() const { return written_ + buf_.size(); }

 private:
  std::FILE* f_;
  std::string buf_;
  std::uint64_t written_ = 0;
};

char* right_aligned(char* p, const char* s, std::size_t n, std::size_t w) {
  if (n > w) return static_cast<char*>(std::memset(p, '*', w)) + w;
  std::memset(p, ' ', w - n);
  std::memcpy(p + (w - n), s, n);
  return p + w;
}

// Rows of a plane as the echoes write them: 999 fields a record, `prefix` before each
// field, the prefix again after the last value of a record that is not full.
template <class Field>
void plain_rows(PlainFile& f, const float* plane, bool north_first, const char* prefix,
                std::size_t w, Field field) {
  const std::size_t pre = std::strlen(prefix);
  for (int n = 1; n <= kSide; ++n) {
    const int i = north_first ? kSide + 1 - n : n;
    const float* row = plane + static_cast<std::size_t>(i - 1) * kSide;
    for (int start = 0; start < kSide; start += 999) {
      const int count = std::min(999, kSide - start);
      char* p = f.room(static_cast<std::size_t>(count) * (pre + w) + pre + 2);
      for (int k = start; k < start + count; ++k) {
        std::memcpy(p, prefix, pre);
        p = field(p + pre, row[k]);
      }
      if (count < 999) p = std::copy(prefix, prefix + pre, p);
      *p++ = '\r';
      *p++ = '\n';
      f.done(p);
    }
  }
}

// The echoes of the class steps by a plain std::to_chars loop: the six planes under
// F5.0 twice (as read, and combined), and six frames under (" ", F8.3). Returns the
// bytes written.
std::uint64_t plain_echoes(const std::vector<float>& planes, const std::filesystem::path& name) {
  PlainFile f(name);
  auto f50 = [](char* p, float v) {
    char b[48];
    auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 0);
    *r.ptr++ = '.';
    return right_aligned(p, b, static_cast<std::size_t>(r.ptr - b), 5);
  };
  auto f83 = [](char* p, float v) {
    char b[48];
    auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 3);
    return right_aligned(p, b, static_cast<std::size_t>(r.ptr - b), 8);
  };
  const std::size_t cells = static_cast<std::size_t>(kSide) * kSide;
  for (bool north_first : {false, true})
    for (int c = 0; c < kClasses; ++c)
      plain_rows(f, planes.data() + c * cells, north_first, "", 5, f50);
  for (int c = 0; c < kClasses; ++c) plain_rows(f, planes.data() + c * cells, false, " ", 8, f83);
  return f.bytes();
}

// The same number of bytes, already formed, handed to the same kind of file in 1 MiB
// pieces: what the disk (or the page cache) takes.
void plain_bytes(std::uint64_t bytes, const std::filesystem::path& name) {
  std::string chunk(1u << 20, '7');
  std::FILE* f = std::fopen(name.c_str(), "wb");
  for (std::uint64_t left = bytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    std::fwrite(chunk.data(), 1, n, f);
    left -= n;
  }
  std::fclose(f);
}

// The two baselines for the bytes of the class steps' echoes.
void echo_baselines(benchmark::State& state) {
  Folder& f = folder();
  Basin b;
  if (!b.ok) return state.SkipWithError("no memory for the basin");
  b.io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  b.open_info();
  read_class_blocks(b.run);
  b.io.close(wpp::kUnitInfo);
  const std::vector<float> percentages(
      b.run.st.classes.classpct.data(),
      b.run.st.classes.classpct.data() + b.run.st.classes.classpct.size());
  using Clock = std::chrono::steady_clock;
  double formed = 0, raw = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    bytes = plain_echoes(percentages, f.dir / "plain_info.txt");
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    formed += t;
    t0 = Clock::now();
    plain_bytes(bytes, f.dir / "plain_bytes.txt");
    raw += std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["to_chars_loop_s"] = formed / n;
  state.counters["bytes_only_s"] = raw / n;
}

// The arithmetic of the three steps alone, without their messages and echoes: the
// sums of the combining table, the impervious share, the plane copies of the wetland
// step and the normalisation with the all-water check.
void class_arithmetic(benchmark::State& state) {
  Folder& f = folder();
  Basin b;
  if (!b.ok) return state.SkipWithError("no memory for the basin");
  wpp::Store& st = b.run.st;
  b.io.open(wpp::kUnitMap, (f.dir / "classes.map").string(), wpp::OpenStatus::old_file);
  b.open_info();
  read_class_blocks(b.run);
  b.io.close(wpp::kUnitInfo);
  const std::vector<float> percentages(st.classes.classpct.data(),
                                       st.classes.classpct.data() + st.classes.classpct.size());
  std::vector<wpp::ClassEntry> table(kClasses);
  for (int c = 1; c <= kClasses; ++c)
    table[static_cast<std::size_t>(c - 1)].old_class =
        table[static_cast<std::size_t>(c - 1)].new_class = c;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(percentages.begin(), percentages.end(), st.classes.classpct.data());
    wpp::Grid3<float> newclass;
    if (!newclass.create(kSide, kSide, kClasses))
      return state.SkipWithError("no memory for the work planes");
    state.ResumeTiming();
    wpp::add_class_planes(st.classes.classpct, newclass, table);
    std::swap(st.classes.classpct, newclass);
    newclass.release();
    wpp::impervious_uniform(wpp::plane(st.classes.classpct, 1),
                            wpp::plane(st.classes.classpct, kClasses), 0.4f);
    for (int c = 1; c <= kClasses; ++c)
      wpp::copy_plane(st.classes.classpct, c, st.classes.classfrac, c);
    wpp::normalise_class_fractions(st.classes.classfrac, kClasses);
    benchmark::DoNotOptimize(wpp::water_without_reach(st, kClasses - 1));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * kClasses);
}

}  // namespace

BENCHMARK(read_class_blocks)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(class_steps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(echo_baselines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(class_arithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
