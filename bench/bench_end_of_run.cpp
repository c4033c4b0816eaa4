// The last steps of a run on a generated 4000 x 4000 basin (16 M elements): the
// templates and the end of the run (reach locations, chainage, the ten river walks
// and their files, the summary) and the side grids, beside the writing of the
// watershed file new_shd.r2c of the same basin (26 frames), which they should take
// less time than, and a plain std::to_chars loop that writes one frame of the basin
// grid.
//
// The basin: valleys every 400 columns drain south to row 2, which drains east to
// the one receiving element in its last interior column; the cells between the
// valleys drain sideways into them. Elements are numbered from the highest down, so
// every receiver carries a higher number. Reaches cut the valleys into stretches of
// 100 rows (about 400 reaches), or, with the second argument, of one row (40 000).
//
// It needs about 2 GB: run it under flock /work/bigrun.lock on a shared machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "builder/end_of_run.hpp"
#include "builder/river_walks.hpp"
#include "builder/side_grids.hpp"
#include "builder/templates.hpp"
#include "builder/watershed_file.hpp"
#include "common/store.hpp"
#include "quiet_console.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace wpp;

constexpr int kCells = 4000;
constexpr int kValley = 400;

using wpp::bench::QuietConsole;

int valley_of(int j) { return (j - 1) / kValley * kValley + kValley / 2; }

struct GeneratedBasin {
  QuietConsole con;
  Run run{con.io};
  explicit GeneratedBasin(int reach_rows) {
    Store& st = run.st;
    const int n = kCells;
    st.geometry.xcount = st.geometry.ycount = n;
    create_fln(st);
    create_basin_grids(con.io, st);
    st.geometry.al = st.geometry.xdelta = st.geometry.ydelta = 1000.0f;
    st.geometry.xorigin = 300000.0f;
    st.geometry.yorigin = 5000000.0f;
    name_projection(st.geometry, "UTM");
    st.geometry.datum1 = "NAD83";
    st.geometry.zone = "11";
    st.classes.ntype = 5;
    st.outlets.no_outlets = 1;

    // the height order of the interior cells: rows 3.. by row, then by distance from
    // their valley; row 2 falls to the east; the receiving element is lowest
    struct Cell {
      std::int64_t key;
      std::int32_t i, j;
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(n - 2) * static_cast<std::size_t>(n - 2));
    for (int i = 2; i < n; ++i)
      for (int j = 2; j < n; ++j) {
        const std::int64_t key = i >= 3 ? std::int64_t{i} * n + std::abs(j - valley_of(j)) : n - j;
        cells.push_back({key, i, j});
      }
    // higher first; equal heights row by row from the south, west to east
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.key > b.key; });
    st.network.na = static_cast<int>(cells.size());
    st.network.naa = st.network.na - 1;
    st.network.na_new = st.network.na;
    for (int e = 1; e <= st.network.na; ++e) {
      const Cell& c = cells[static_cast<std::size_t>(e - 1)];
      st.network.row(e) = c.i;
      st.network.col(e) = c.j;
      st.network.rank(c.i, c.j) = e;
      st.grids.elv(c.i, c.j) = static_cast<float>(c.key) * 0.01f;
      st.grids.frac_2d(c.i, c.j) = e == st.network.na ? 0.0f : 1.0e6f;
      st.network.ChnlSlope(c.i, c.j) = 0.001f;  // no negative-slope question
      st.network.newnum(e) = e;
    }
    std::vector<Cell>().swap(cells);
    for (int e = 1; e <= st.network.naa; ++e) {
      const int i = st.network.row(e), j = st.network.col(e);
      const int v = std::min(valley_of(j), n - 1);
      int ri = i, rj = j;
      if (i == 2)
        rj = j + 1;
      else if (j == v)
        ri = i - 1;
      else
        rj = j < v ? j + 1 : j - 1;
      st.network.next(i, j) = st.network.rank(ri, rj);
      st.network.newnext(e) = st.network.next(i, j);
      if (j == v && i >= 3) st.grids.ireach(i, j) = (j / kValley) * 10000 + i / reach_rows + 1;
    }
    st.grids.ftch = Fetch{n, n, {}, {}};
    st.classes.classname.assign(static_cast<std::size_t>(st.classes.ntype) + 3, Text(20));
    for (int k = 1; k <= st.classes.ntype + 2; ++k)
      st.classes.classname[static_cast<std::size_t>(k)] = "class_" + std::to_string(k);
    run.ans.mapfile = "generated.map";
    st.classes.classfrac.create(n, n, st.classes.ntype + 2);
    for (int k = 1; k <= st.classes.ntype + 1; ++k)
      for (int i = 2; i < n; ++i)
        for (float& f : st.classes.classfrac.row(i, k))
          f = 1.0f / static_cast<float>(st.classes.ntype + 1);
  }
};

GeneratedBasin& basin(int reach_rows) {
  static std::unique_ptr<GeneratedBasin> made;
  static int made_for = 0;
  if (!made || made_for != reach_rows) {
    made.reset();
    made = std::make_unique<GeneratedBasin>(reach_rows);
    made_for = reach_rows;
  }
  return *made;
}

void BM_PlainFrame(benchmark::State& state) {
  GeneratedBasin& b = basin(100);
  const Store& st = b.run.st;
  std::string buf;
  for (auto _ : state) {
    std::FILE* f = std::fopen("plain_frame.txt", "wb");
    for (int i = 1; i <= st.geometry.ycount; ++i) {
      buf.clear();
      char num[32];
      for (float v : st.grids.elv.row(i)) {
        auto r = std::to_chars(num, num + sizeof num, v, std::chars_format::fixed, 3);
        buf.append(10 - std::min<std::ptrdiff_t>(10, r.ptr - num), ' ');
        buf.push_back(' ');
        buf.append(num, r.ptr);
      }
      buf.append("\r\n");
      std::fwrite(buf.data(), 1, buf.size(), f);
    }
    std::fclose(f);
  }
  state.counters["cells"] = static_cast<double>(st.grids.elv.size());
}

void BM_EndOfRun(benchmark::State& state) {
  GeneratedBasin& b = basin(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    write_templates(b.run);
    end_of_run(b.run);
    b.con.io.close_all();
  }
  const wpp::Grid<std::int32_t>& ireach = b.run.st.grids.ireach;
  state.counters["na"] = b.run.st.network.na;
  state.counters["nreach"] = *std::max_element(ireach.data(), ireach.data() + ireach.size());
}

void BM_ReachEnds(benchmark::State& state) {
  GeneratedBasin& b = basin(static_cast<int>(state.range(0)));
  const Store& st = b.run.st;
  const std::vector<std::int32_t> old = old_numbers(
      st.network.newnum.all().first(static_cast<std::size_t>(st.network.na)), st.network.na_new);
  std::size_t ends = 0;
  for (auto _ : state) ends = reach_ends(st, old).size();
  state.counters["ends"] = static_cast<double>(ends);
}

void BM_SideGrids(benchmark::State& state) {
  GeneratedBasin& b = basin(100);
  for (auto _ : state) write_side_grids(b.run);
}

void BM_WatershedFile(benchmark::State& state) {
  GeneratedBasin& b = basin(100);
  for (auto _ : state) write_watershed_file(b.run);
}

BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EndOfRun)
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ReachEnds)
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_SideGrids)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WatershedFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return wpp::bench::run_in_scratch_folder(argc, argv, "end"); }
