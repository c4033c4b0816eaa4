// The sub-watershed extraction on a generated basin of 4000 x 4000 cells, once with
// one outlet and once with 100 outlets and 99 inlets: its time must not grow with
// the number of outlets and inlets. The yardstick is one plain gather of every
// element's receiving element from the next grid, the least any extraction does.
//
// The basin: rivers run south in the valley columns 200, 600, ..., 3800; every other
// cell drains east or west along its row into the nearest valley, every valley cell
// south to the next; the valley cells of row 1 are the receiving elements. The
// elevation 2 i + |j - valley| falls along every flow path, and the elements are
// numbered as the ranking numbers them (highest first, ties row by row from the
// south, west to east).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "builder/extraction.hpp"
#include "common/store.hpp"

namespace {

using namespace wpp;

constexpr int kSize = 4000;
constexpr int kValleySpacing = 400;

int valley_of(int j) { return (j - 1) / kValleySpacing * kValleySpacing + kValleySpacing / 2; }
int height(int i, int j) { return 2 * i + std::abs(j - valley_of(j)); }

struct Basin {
  Store st;
  std::vector<std::int32_t> rank, next;  // the grids as the map checks leave them
  std::vector<std::int32_t> one_outlet, outlets, inlets;
};

// The element at the valley cell of river k (0, 1, ...) in row i.
std::int32_t valley_element(const Store& st, int k, int i) {
  return st.network.rank(i, k * kValleySpacing + kValleySpacing / 2);
}

std::unique_ptr<Basin> make_basin() {
  auto b = std::make_unique<Basin>();
  Store& st = b->st;
  const int n = kSize;
  st.geometry.xcount = st.geometry.ycount = n;
  const bool made = st.network.rank.create(n + 1, n + 1) && st.network.next.create(n, n) &&
                    st.grids.frac_2d.create(n, n) && st.network.row.create(std::int64_t{n} * n) &&
                    st.network.col.create(std::int64_t{n} * n) &&
                    st.network.newnum.create(std::int64_t{n} * n) &&
                    st.network.newnext.create(std::int64_t{n} * n);
  if (!made) std::abort();

  // number the cells by falling height, ties in storage order (a counting sort)
  const int top = height(n, 1) + kValleySpacing;
  std::vector<std::int64_t> start(static_cast<std::size_t>(top + 2), 0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) ++start[static_cast<std::size_t>(top - height(i, j) + 1)];
  for (std::size_t h = 1; h < start.size(); ++h) start[h] += start[h - 1];
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const auto e =
          static_cast<std::int32_t>(++start[static_cast<std::size_t>(top - height(i, j))]);
      st.network.rank(i, j) = e;
      st.network.row(e) = i;
      st.network.col(e) = j;
    }
  st.network.na = n * n;
  st.network.naa = st.network.na - n / kValleySpacing;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const int v = valley_of(j);
      st.grids.frac_2d(i, j) = 1.0f;
      if (j != v)
        st.network.next(i, j) = st.network.rank(i, j < v ? j + 1 : j - 1);
      else if (i > 1)
        st.network.next(i, j) = st.network.rank(i - 1, j);
      else
        st.grids.frac_2d(i, j) = 0.0f;  // a receiving element
    }
  b->rank.assign(st.network.rank.data(), st.network.rank.data() + st.network.rank.size());
  b->next.assign(st.network.next.data(), st.network.next.data() + st.network.next.size());

  // one outlet low on a river; then ten outlets down each river, and 99 inlets on
  // side branches, each a little above one of the outlets
  b->one_outlet = {valley_element(st, 4, 2)};
  const int rivers = n / kValleySpacing;
  for (int k = 0; k < rivers; ++k)
    for (int m = 0; m < 10; ++m) {
      const int i = 2 + m * (n / 10);
      b->outlets.push_back(valley_element(st, k, i));
      const int j = k * kValleySpacing + kValleySpacing / 2 - 50;
      if (b->inlets.size() < 99) b->inlets.push_back(st.network.rank(i + 100, j));
    }
  return b;
}

Basin& basin() {
  static std::unique_ptr<Basin> b = make_basin();
  return *b;
}

void restore(Basin& b) {
  std::copy(b.rank.begin(), b.rank.end(), b.st.network.rank.data());
  std::copy(b.next.begin(), b.next.end(), b.st.network.next.data());
}

// The extraction as the step runs it, without its listings and messages.
int extract(Store& st, const std::vector<std::int32_t>& outlets,
            const std::vector<std::int32_t>& inlets) {
  const std::vector<std::int32_t> receiver =
      receivers(st.network.next, st.network.row.all(), st.network.col.all(), st.network.na);
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(st.network.na), 0);
  mark_kept(receiver, st.network.naa, outlets, marks);
  for (std::int32_t g : inlets)
    if (!(marks[static_cast<std::size_t>(g - 1)] & kKept)) std::abort();
  cut_above_inlets(receiver, inlets, marks);
  write_marks(marks, st.network.row.all(), st.network.col.all(), st.network.rank, st.network.next);
  const int na_new =
      renumber(receiver, st.network.naa, marks, st.network.newnum.all(), st.network.newnext.all());
  write_new_numbers(st.network.row.all(), st.network.col.all(), st.network.naa, st.network.na,
                    st.network.newnum.all(), st.network.newnext.all(), st.network.rank,
                    st.network.next, st.grids.frac_2d);
  return na_new;
}

void BM_GatherReceivers(benchmark::State& state) {
  Basin& b = basin();
  for (auto _ : state) {
    std::vector<std::int32_t> r = receivers(b.st.network.next, b.st.network.row.all(),
                                            b.st.network.col.all(), b.st.network.na);
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["na"] = b.st.network.na;
}

void run_extraction(benchmark::State& state, bool many) {
  Basin& b = basin();
  const std::vector<std::int32_t>& outlets = many ? b.outlets : b.one_outlet;
  const std::vector<std::int32_t> none;
  const std::vector<std::int32_t>& inlets = many ? b.inlets : none;
  int na_new = 0;
  for (auto _ : state) {
    state.PauseTiming();
    restore(b);
    state.ResumeTiming();
    na_new = extract(b.st, outlets, inlets);
  }
  state.counters["outlets"] = static_cast<double>(outlets.size());
  state.counters["inlets"] = static_cast<double>(inlets.size());
  state.counters["na_new"] = na_new;
}

void BM_ExtractOneOutlet(benchmark::State& state) { run_extraction(state, false); }
void BM_Extract100Outlets99Inlets(benchmark::State& state) { run_extraction(state, true); }

BENCHMARK(BM_GatherReceivers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractOneOutlet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Extract100Outlets99Inlets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
