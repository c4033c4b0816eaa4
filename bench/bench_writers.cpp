// The two writers that carry most of a run's output, each against a plain
// std::to_chars loop that produces the same bytes into a buffer flushed to a file in
// 1 MiB pieces, measured in the same run:
//  - the free-form writer on the point files next.xyz and rank_n2.xyz of a
//    2000 x 2000 basin (five values a record: two reals, three integers), through the
//    units of the record layer, and on its own, forming the records of next.xyz
//    straight into the baseline's buffer;
//  - the fixed-format grid echo of a real 4000 x 4000 grid on the info file
//    ((2I4, 999F5.0) records and their continuations).
// Before timing, each writer's file is compared with its baseline's byte for byte.
// Counter "ratio" is the writer's time over the baseline's; the writers through the
// units run on one thread and on eight (the second argument), the baseline on one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "builder/map_blocks.hpp"
#include "builder/network_reports.hpp"
#include "common/io.hpp"
#include "common/list_io.hpp"
#include "common/store.hpp"
#include "quiet_console.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace wpp;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

using bench::QuietConsole;

// Output as the baseline writes it: a buffer handed to the file in 1 MiB pieces.
class PlainFile {
 public:
  explicit PlainFile(const char* name) : f_(std::fopen(name, "wb")) { buf_.reserve(2 << 20); }
  ~PlainFile() {
    std::fwrite(buf_.data(), 1, buf_.size(), f_);
    std::fclose(f_);
  }
  // room for one record of up to n characters
  char* room(std::size_t n) {
    if (buf_.size() + n > (1u << 20)) {
      std::fwrite(buf_.data(), 1, buf_.size(), f_);
      buf_.clear();
    }
    const std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  void done(char* end) { buf_.resize(static_cast<std::size_t>(end - buf_.data())); }

 private:
  std::FILE* f_;
  std::string buf_;
};

char* right_aligned(char* p, const char* s, std::size_t n, std::size_t w) {
  if (n > w) return static_cast<char*>(std::memset(p, '*', w)) + w;
  std::memset(p, ' ', w - n);
  std::memcpy(p + (w - n), s, n);
  return p + w;
}

char* plain_int(char* p, std::int32_t v, std::size_t w) {
  char b[16];
  auto r = std::to_chars(b, b + sizeof b, v);
  return right_aligned(p, b, static_cast<std::size_t>(r.ptr - b), w);
}

// A free-form real from 0.1 up to below 10 000 000 whose rounding does not carry
// into an eighth digit (the values of the point files are all of this kind): seven
// significant digits in 11 columns and four blanks.
char* plain_list_real(char* p, float v) {
  static constexpr double kDecade[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  const double a = std::fabs(static_cast<double>(v));
  int decimals = 7;
  for (double m : kDecade) decimals -= a >= m;
  char b[48];
  auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
  if (decimals == 0) *r.ptr++ = '.';
  p = right_aligned(p, b, static_cast<std::size_t>(r.ptr - b), 11);
  std::memset(p, ' ', 4);
  return p + 4;
}

// A real under F5.0: the rounded whole number and a point.
char* plain_f50(char* p, float v) {
  char b[48];
  auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 0);
  *r.ptr++ = '.';
  return right_aligned(p, b, static_cast<std::size_t>(r.ptr - b), 5);
}

// A basin with ranks and receiving ranks, as the network leaves them.
struct PointBasin {
  Store st;
  explicit PointBasin(int n) {
    st.geometry.xcount = st.geometry.ycount = n;
    QuietConsole con;
    create_basin_grids(con.io, st);
    st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
    st.geometry.xorigin = 300000.0f;
    st.geometry.yorigin = 5000000.0f;
    int e = 0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        ++e;
        st.network.row(e) = i;
        st.network.col(e) = j;
        st.network.rank(i, j) = e;
        st.network.next(i, j) = e + n <= n * n ? e + n : 0;
      }
    st.network.na = e;
    st.network.naa = e - n;
  }
};

float point_x(const Store& st, int j) {
  return (static_cast<float>(j - 1) + 0.5f) * st.geometry.xdelta + st.geometry.xorigin;
}
float point_y(const Store& st, int i) {
  return (static_cast<float>(i - 1) + 0.25f) * st.geometry.ydelta + st.geometry.yorigin;
}

void plain_point(PlainFile& f, float x, float y, std::int32_t r, std::int32_t nx) {
  char* p = f.room(1 + 30 + 36 + 2);
  *p++ = ' ';
  p = plain_list_real(p, x);
  p = plain_list_real(p, y);
  p = plain_int(p, r, 12);
  p = plain_int(p, nx, 12);
  p = plain_int(p, 0, 12);
  *p++ = '\r';
  *p++ = '\n';
  f.done(p);
}

void plain_next_points(const Store& st) {
  PlainFile f("plain_next.xyz");
  for (int i = 1; i <= st.geometry.ycount; ++i) {
    const float y = point_y(st, i);
    for (int j = 1; j <= st.geometry.xcount; ++j)
      plain_point(f, point_x(st, j), y, st.network.rank(i, j), st.network.next(i, j));
  }
}

void plain_points(const Store& st) {
  plain_next_points(st);
  PlainFile f("plain_rank_n2.xyz");
  for (int n = 1; n <= st.network.naa; ++n) {
    const int r = st.network.row(n), c = st.network.col(n);
    plain_point(f, point_x(st, c), point_y(st, r), st.network.rank(r, c), st.network.next(r, c));
  }
}

std::string contents(const char* name) {
  std::ifstream f(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// "" when the two files hold the same bytes, else where they first differ.
std::string difference(const char* a, const char* b) {
  const std::string x = contents(a), y = contents(b);
  if (x == y) return {};
  const auto m = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  const std::size_t at = static_cast<std::size_t>(m.first - x.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  std::string msg = std::string(a) + " and " + b + " differ at byte " + std::to_string(at) + ": [" +
                    x.substr(from, 80) + "] [" + y.substr(from, 80) + "]";
  std::replace(msg.begin(), msg.end(), '\r', '|');
  std::replace(msg.begin(), msg.end(), '\n', '|');
  return msg;
}

void BM_point_files(benchmark::State& state) {
  static std::map<int, std::unique_ptr<PointBasin>> made;
  auto& made_b = made[static_cast<int>(state.range(0))];
  if (!made_b) made_b = std::make_unique<PointBasin>(static_cast<int>(state.range(0)));
  PointBasin& b = *made_b;
  QuietConsole con;
  con.io.set_threads(static_cast<int>(state.range(1)));
  write_network_points(con.io, b.st);
  plain_points(b.st);
  for (std::string d :
       {difference("next.xyz", "plain_next.xyz"), difference("rank_n2.xyz", "plain_rank_n2.xyz")})
    if (!d.empty()) {
      state.SkipWithError(d.c_str());
      return;
    }
  double writer = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain_points(b.st);
    plain += seconds_since(t0);
    t0 = Clock::now();
    write_network_points(con.io, b.st);
    const double w = seconds_since(t0);
    writer += w;
    state.SetIterationTime(w);
  }
  const double records =
      static_cast<double>(b.st.geometry.xcount) * b.st.geometry.ycount + b.st.network.naa;
  state.counters["ns_per_record"] =
      writer * 1e9 / static_cast<double>(state.iterations()) / records;
  state.counters["plain_ns_per_record"] =
      plain * 1e9 / static_cast<double>(state.iterations()) / records;
  state.counters["ratio"] = writer / plain;
}
// side, threads
BENCHMARK(BM_point_files)
    ->Args({2000, 1})
    ->Args({2000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The free-form writer alone: the records of next.xyz formed in the file's buffer.
class ListFile final : public RecordRoom {
 public:
  explicit ListFile(const char* name) : f_(name) {}
  char* room(std::size_t n) override { return f_.room(n + 2); }
  void end(char* p) override {
    *p++ = '\r';
    *p++ = '\n';
    f_.done(p);
  }

 private:
  PlainFile f_;
};

void list_next_points(const Store& st) {
  ListFile f("list_next.xyz");
  for (int i = 1; i <= st.geometry.ycount; ++i) {
    const float y = point_y(st, i);
    for (int j = 1; j <= st.geometry.xcount; ++j) {
      const Arg items[] = {point_x(st, j), y, st.network.rank(i, j), st.network.next(i, j), 0};
      print_into(f, items, kWrapConsole);
    }
  }
}

void BM_list_records(benchmark::State& state) {
  static std::map<int, std::unique_ptr<PointBasin>> made;
  auto& made_b = made[static_cast<int>(state.range(0))];
  if (!made_b) made_b = std::make_unique<PointBasin>(static_cast<int>(state.range(0)));
  const Store& st = made_b->st;
  list_next_points(st);
  plain_next_points(st);
  if (std::string d = difference("list_next.xyz", "plain_next.xyz"); !d.empty()) {
    state.SkipWithError(d.c_str());
    return;
  }
  double writer = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain_next_points(st);
    plain += seconds_since(t0);
    t0 = Clock::now();
    list_next_points(st);
    const double w = seconds_since(t0);
    writer += w;
    state.SetIterationTime(w);
  }
  const double records = static_cast<double>(st.geometry.xcount) * st.geometry.ycount;
  state.counters["ns_per_record"] =
      writer * 1e9 / static_cast<double>(state.iterations()) / records;
  state.counters["plain_ns_per_record"] =
      plain * 1e9 / static_cast<double>(state.iterations()) / records;
  state.counters["ratio"] = writer / plain;
}
BENCHMARK(BM_list_records)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// A real grid like elevations: whole metres to a few thousand, some negative.
struct EchoGrid {
  Store st;
  explicit EchoGrid(int n) {
    st.geometry.xcount = st.geometry.ycount = n;
    st.geometry.echo_step = 1;
    QuietConsole con;
    create_basin_grids(con.io, st);
    std::uint32_t seed = 7;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        seed = seed * 1664525u + 1013904223u;
        st.grids.elv(i, j) = static_cast<float>(static_cast<int>(seed >> 20) - 200) * 0.73f;
      }
  }
};

void plain_echo(const Store& st) {
  PlainFile f("plain_info.txt");
  const int nx = st.geometry.xcount;
  auto head = [&](std::int32_t a, std::int32_t b, auto value, std::size_t w) {
    // (2I4, 999x) and (999x) continuations
    for (int start = 0; start < nx || start == 0; start += 999) {
      const int n = std::min(999, nx - start);
      char* p = f.room(8 + static_cast<std::size_t>(n) * w + 2);
      if (start == 0) {
        p = plain_int(p, a, 4);
        p = plain_int(p, b, 4);
      }
      for (int k = 0; k < n; ++k) p = value(p, start + k);
      *p++ = '\r';
      *p++ = '\n';
      f.done(p);
    }
  };
  {
    char* p = f.room(4);
    std::memcpy(p, " t\r\n", 4);  // the title as echo_grid writes it
    f.done(p + 4);
  }
  const std::int32_t lead = nx + 1;
  head(
      lead, lead, [](char* p, int k) { return plain_int(p, k + 1, 5); }, 5);
  const int step = st.geometry.echo_step;
  head(
      lead, lead, [&](char* p, int k) { return plain_int(p, k * step, 5); }, 5);
  for (int i = st.geometry.ycount; i >= 1; --i) {
    const float* row = st.grids.elv.row(i).data();
    head((i - 1) * st.geometry.echo_step, i, [row](char* p, int k) { return plain_f50(p, row[k]); },
         5);
  }
}

void BM_grid_echo(benchmark::State& state) {
  static EchoGrid g(static_cast<int>(state.range(0)));
  QuietConsole con;
  con.io.set_threads(static_cast<int>(state.range(1)));
  auto echo = [&] {
    con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
    echo_grid(con.io, g.st.geometry, g.st.grids.elv, {" t"}, g.st.geometry.xcount + 1);
    con.io.close(kUnitInfo);
  };
  echo();
  plain_echo(g.st);
  if (std::string d = difference("wpp_info.txt", "plain_info.txt"); !d.empty()) {
    state.SkipWithError(d.c_str());
    return;
  }
  double writer = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain_echo(g.st);
    plain += seconds_since(t0);
    t0 = Clock::now();
    echo();
    const double w = seconds_since(t0);
    writer += w;
    state.SetIterationTime(w);
  }
  const double cells = static_cast<double>(g.st.geometry.xcount) * g.st.geometry.ycount;
  state.counters["ns_per_cell"] = writer * 1e9 / static_cast<double>(state.iterations()) / cells;
  state.counters["plain_ns_per_cell"] =
      plain * 1e9 / static_cast<double>(state.iterations()) / cells;
  state.counters["ratio"] = writer / plain;
}
// side, threads
BENCHMARK(BM_grid_echo)
    ->Args({4000, 1})
    ->Args({4000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return wpp::bench::run_in_scratch_folder(argc, argv, "writers"); }
