#include "builder/channel_blocks.hpp"

#include <cstdint>
#include <string>

#include "builder/map_blocks.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

struct IntegerBlock {
  Grid<std::int32_t> Grids::*grid;
  const char* copy;  // the legacy copy template
  const char* message;
  const char* block;
};

void read_integer_block(Run& run, const IntegerBlock& b) {
  Io& io = run.io;
  Store& st = run.st;
  const LegacyRowFormat legacy{format_of("(999I2)"), format_of(b.copy)};
  int status = 0;
  std::string separator;
  const int i = read_map_block(io, st, st.grids.*b.grid, legacy, b.block, status, &separator);
  if (i != 0) {
    io.print(kConsole, {b.message, i});
    stop_on_map_row(io, b.block, i, status, true);
  }
  echo_grid(io, st.geometry, st.grids.*b.grid, {separator}, st.geometry.xcount + 1);
}

}  // namespace

void read_channel_blocks(Run& run) {
  static const IntegerBlock blocks[] = {
      {&Grids::contours, "(999(\" \", I2))", " Problems reading the no countours on line",
       "contour block"},
      {&Grids::channels, "(999I2)", " Problems reading the no channels on line", "channel block"},
      {&Grids::ireach, "(999(\" \", I2))", " Problems reading the reach no on line",
       "reach number block"},
  };
  for (const IntegerBlock& b : blocks) read_integer_block(run, b);
}

}  // namespace wpp
