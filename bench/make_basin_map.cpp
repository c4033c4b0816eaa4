// Writes a generated basin of n x n cells (basin_map.hpp) into a folder, for timing
// whole runs on large maps:
//
//   build-bench/make_basin_map 4000 /tmp/basin4000
//   cd /tmp/basin4000 && /usr/bin/time -v wpp </dev/null

#include <cstdio>
#include <cstdlib>

#include "basin_map.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_basin_map <cells per side, 8 to 20000> <folder>\n");
    return 1;
  }
  const int n = std::atoi(argv[1]);
  if (n < 8 || n > 20000) return 1;
  return wpp::bench::write_basin(n, argv[2]) ? 0 : 1;
}
