#pragma once
// A generated basin of n x n cells in the keyword layout, with its response file and
// class table, written into a folder: for timing whole runs on large maps.
//
// The terrain slopes to the south with valleys every 400 columns and centimetre
// noise smaller than the slope, so every cell has a strictly lower neighbour: the
// southern interior row is the row of outlets (fraction 0, the lowest elevations) and
// nothing is a drain error. A few small lakes carry reach numbers; six land-cover
// classes (the last three wetland, water, impervious) share each cell. Every cell
// has a river class, contours and channels, so the map checks find nothing to report.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wpp::bench {

namespace basin_detail {

struct Out {
  std::FILE* f;
  std::string buf;
  void put(std::string_view s) {
    buf.append(s);
    if (buf.size() > (1u << 22)) flush();
  }
  void num(long v) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    buf.append(b, static_cast<std::size_t>(r.ptr - b));
    buf.push_back(' ');
  }
  void real(float v) {
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
    buf.append(b, static_cast<std::size_t>(r.ptr - b));
    buf.push_back(' ');
  }
  void end_row() {
    buf.append("\r\n");
    if (buf.size() > (1u << 22)) flush();
  }
  void flush() {
    std::fwrite(buf.data(), 1, buf.size(), f);
    buf.clear();
  }
};

inline constexpr int kRowStep[9] = {0, 1, 0, -1, -1, -1, 0, 1, 1};  // 1=NE 2=E ... 8=N
inline constexpr int kColStep[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};

}  // namespace basin_detail

// false when a file cannot be written.
inline bool write_basin(int n, const std::filesystem::path& dir) {
  using namespace basin_detail;
  std::filesystem::create_directories(dir);

  // elevations, row 1 south; margin 0
  std::vector<float> elv(static_cast<std::size_t>(n) * n, 0.0f);
  auto at = [n](int i, int j) { return static_cast<std::size_t>(i - 1) * n + (j - 1); };
  std::uint32_t seed = 12345;
  for (int i = 2; i < n; ++i)
    for (int j = 2; j < n; ++j) {
      seed = seed * 1664525u + 1013904223u;
      double h;
      if (i == 2) {
        h = 1.0 + 0.0001 * j;  // the outlets: the lowest positive elevations
      } else {
        const double valley = std::abs((j % 400) - 200) * 0.03;
        h = 10.0 + 0.05 * i + valley + static_cast<double>(seed >> 24) * (0.02 / 256.0);
      }
      elv[at(i, j)] = static_cast<float>(std::round(h * 100.0) / 100.0);
    }
  std::vector<std::int8_t> ddir(elv.size(), 0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const float h = elv[at(i, j)];
      int best = 0;
      float drop = 0.0f;
      if (h > 0.0f && i > 2) {
        for (int d = 1; d <= 8; ++d) {
          const int r = i + kRowStep[d], c = j + kColStep[d];
          const float t = elv[at(r, c)];
          if (t <= 0.0f) continue;
          float g = h - t;
          if (d % 2 == 1) g /= 1.4142f;
          if (g > drop) {
            drop = g;
            best = d;
          }
        }
      }
      ddir[at(i, j)] = static_cast<std::int8_t>(best == 0 ? 4 : best);
    }
  auto lake = [n](int i, int j) {
    // a 6 x 6 lake in each of a few places
    for (int k = 1; k <= 3; ++k) {
      const int ci = n * k / 4, cj = n * (4 - k) / 4;
      if (i > ci && i <= ci + 6 && j > cj && j <= cj + 6) return k;
    }
    return 0;
  };

  Out o{std::fopen((dir / "basin.map").c_str(), "wb"), {}};
  if (!o.f) return false;
  char head[2048];
  std::snprintf(
      head, sizeof head,
      "#########################################\r\n"
      "# generated basin of %d x %d cells\r\n"
      ":FileType map  ASCII  EnSim 1.0\r\n#\r\n"
      ":Projection          UTM\r\n:Ellipsoid           WGS84\r\n:Zone                11\r\n#\r\n"
      ":xOrigin             300000.000\r\n:yOrigin             5000000.000\r\n#\r\n"
      ":xCount              %d\r\n:yCount              %d\r\n"
      ":xDelta              1000.000\r\n:yDelta              1000.000\r\n#\r\n"
      ":contourInterval     10.000\r\n:imperviousArea      40.000\r\n"
      ":classCount          6\r\n:elevConversion      1.0\r\n#\r\n:endHeader\r\n",
      n, n, n, n);
  o.put(head);
  auto block = [&](const char* title, auto value) {
    o.put(title);
    o.put("\r\n");
    for (int i = n; i >= 1; --i) {
      for (int j = 1; j <= n; ++j) value(i, j);
      o.end_row();
    }
  };
  block("Elevation (m)", [&](int i, int j) { o.real(elv[at(i, j)]); });
  block("Basin fraction (%)",
        [&](int i, int j) { o.num(elv[at(i, j)] > 0.0f && i > 2 ? 100 : 0); });
  block("Drainage direction", [&](int i, int j) { o.num(ddir[at(i, j)]); });
  block("River class", [&](int i, int j) { o.num(elv[at(i, j)] > 0.0f ? 1 : 0); });
  block("Contours crossing the cell", [&](int i, int j) { o.num(1 + (i + j) % 3); });
  block("Channels", [&](int, int j) { o.num((j % 400) == 200 ? 2 : 1); });
  block("Reach number", [&](int i, int j) { o.num(lake(i, j)); });
  const char* names[6] = {"grass", "crops", "forest", "wetland", "water", "impervious"};
  for (int c = 0; c < 6; ++c)
    block(names[c], [&](int i, int j) {
      if (elv[at(i, j)] <= 0.0f) return o.num(0);
      const bool wet = lake(i, j) != 0;
      const int share[6] = {40 - (i + j) % 20, 30 + (i + j) % 20, 20, 5, 5, 0};
      o.num(wet ? (c == 4 ? 100 : 0) : share[c]);
    });
  block("Bankfull cross-section area (m2)", [&](int, int) { o.num(0); });
  o.flush();
  std::fclose(o.f);

  std::FILE* r = std::fopen((dir / "wpp_responses.txt").c_str(), "wb");
  if (!r) return false;
  std::fputs(
      "version_#                     4\r\n"
      "map_file_name                 basin.map                               \r\n"
      "par_file_name                 na                                      \r\n"
      "initial                       bench                                   \r\n"
      "no_outlets_&_locations        0\r\n"
      "no_inlets_&_locations         0\r\n"
      "wetland_split_%                  0.0000000\r\n"
      "split_type_1~2                1\r\n"
      "min_allowed_slope                0.0001000\r\n"
      "adjust_frac_y|n               n\r\n"
      "nca_choice_1|2                1\r\n"
      "%_to_use(choice_1)              50.0000000\r\n"
      "nca_classes(1-3)(choice_2)    0\r\n"
      "create_max|mean.r2c_y~n       n\r\n",
      r);
  std::fclose(r);

  // the classes are kept as they are
  std::FILE* c = std::fopen((dir / "class_combine.csv").c_str(), "wb");
  if (!c) return false;
  std::fputs(
      "class_combine_version,2\r\nold_class_name,new_class_name,old_class,new_class,new_class_"
      "name\r\n",
      c);
  for (int k = 0; k < 6; ++k)
    std::fprintf(c, "%s,%s,%d,%d,%s\r\n", names[k], names[k], k + 1, k + 1, names[k]);
  std::fclose(c);
  return true;
}

}  // namespace wpp::bench
