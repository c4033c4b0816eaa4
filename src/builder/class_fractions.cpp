#include "builder/class_fractions.hpp"

#include <algorithm>
#include <array>

#include "builder/class_planes.hpp"

namespace wpp {

void normalise_class_fractions(Grid3<float>& classfrac, int classes) {
  // The planes are walked a stretch of cells at a time, plane after plane, so that
  // every pass runs over contiguous memory; the sums keep the order of the planes.
  constexpr std::size_t kStretch = 4096;
  std::array<float, kStretch> factor;
  const std::size_t cells =
      static_cast<std::size_t>(classfrac.rows()) * static_cast<std::size_t>(classfrac.cols());
  if (cells == 0 || classes < 1) return;
  float* base = classfrac.data();
  for (std::size_t at = 0; at < cells; at += kStretch) {
    const std::size_t n = std::min(kStretch, cells - at);
    float* f = factor.data();
    std::copy_n(base + at, n, f);
    for (int k = 2; k <= classes; ++k) {
      const float* p = base + static_cast<std::size_t>(k - 1) * cells + at;
      for (std::size_t m = 0; m < n; ++m) f[m] = f[m] + p[m];
    }
    // multiplying by 1 leaves a cell whose sum is 0 as it is
    for (std::size_t m = 0; m < n; ++m) f[m] = f[m] != 0.0f ? 1.0f / f[m] : 1.0f;
    for (int k = 1; k <= classes; ++k) {
      float* p = base + static_cast<std::size_t>(k - 1) * cells + at;
      for (std::size_t m = 0; m < n; ++m) p[m] = p[m] * f[m];
    }
  }
}

std::vector<std::int32_t> water_without_reach(const Store& st, int water) {
  // The elements lie scattered over the grid in element order: the cells are scanned
  // in storage order instead (rank gives a cell's element number), and the few found
  // are then put in element order.
  std::vector<std::int32_t> found;
  for (int i = 1; i <= st.geometry.ycount; ++i) {
    std::span<const float> w = st.classes.classfrac.row(i, water);
    std::span<const std::int32_t> reach = st.grids.ireach.row(i);
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (!(w[k] >= 0.99999f) || reach[k] != 0) continue;
      const int j = static_cast<int>(k) + 1;
      const std::int32_t n = st.network.rank(i, j);
      if (n >= 1 && n <= st.network.na && st.network.row(n) == i && st.network.col(n) == j)
        found.push_back(n);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::int32_t> elements_without_cover(const Store& st, int classes) {
  std::vector<std::int32_t> found;
  std::vector<float> sum(static_cast<std::size_t>(std::max(st.geometry.xcount, 0)));
  for (int i = 1; i <= st.geometry.ycount; ++i) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int k = 1; k <= classes; ++k) {
      std::span<const float> p = st.classes.classfrac.row(i, k);
      for (std::size_t m = 0; m < sum.size(); ++m) sum[m] += p[m] < 0.0f ? -p[m] : p[m];
    }
    for (std::size_t m = 0; m < sum.size(); ++m) {
      if (sum[m] != 0.0f) continue;
      const int j = static_cast<int>(m) + 1;
      const std::int32_t n = st.network.rank(i, j);
      if (n >= 1 && n <= st.network.naa && st.network.row(n) == i && st.network.col(n) == j)
        found.push_back(n);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void class_fractions(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  const int water = st.classes.ntype;
  normalise_class_fractions(st.classes.classfrac, st.classes.ntype + 1);
  io.print(kUnitInfo, {"passed line 1375"});
  const std::vector<std::int32_t> cells = water_without_reach(st, water);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::int32_t n = cells[k];
    const int i = st.network.row(n), j = st.network.col(n);
    if (k == 0) {
      io.say(kConsole, {"A grid with 100% water has not been assigned ",
                        "a reach number. Program will crash if you try", "to use a resume file"});
      io.say(kUnitInfo,
             {"A grid with 100% water has not been assigned",
              "(a) reach number. Program will crash ", "if you try to use a resume file"});
      io.pause("Hit enter to continue but you have been warned");
    }
    io.print(kUnitInfo, {"grid,row,col", n, i, j});
    io.print(kConsole, {"grid,row,col", n, i, j});
    st.classes.classfrac(i, j, 1) = 0.01f;
    st.classes.classfrac(i, j, water) = 0.99f;
  }
  if (!cells.empty()) {
    io.print(kConsole,
             {static_cast<std::int32_t>(cells.size()), " grid(s) with 100% water has(ve)"});
    io.say(kConsole, {" not been assigned ", "a reach number(s). The water class has been changed",
                      "99% and class 1 has been changed to 1%"});
    io.pause("Hit enter to continue but you have been warned AGAIN!");
  }
  // A cell of the basin without any land cover keeps fractions that sum to 0, which
  // the model cannot use: say so once, with the first such element.
  const std::vector<std::int32_t> empty = elements_without_cover(st, st.classes.ntype + 1);
  if (!empty.empty()) {
    const std::int32_t n = empty.front();
    io.print(kConsole, {"Warning:", static_cast<std::int32_t>(empty.size()),
                        "basin grid(s) without land cover"});
    io.print(kConsole,
             {"all classes 0; first grid,row,col", n, st.network.row(n), st.network.col(n)});
    io.print(kUnitInfo,
             {"Warning: grid(s) without land cover:", static_cast<std::int32_t>(empty.size())});
  }
}

}  // namespace wpp
