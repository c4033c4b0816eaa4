/*
 * Reads three whole-number blocks of the map file, one after another, through a single routine
 * driven by a table. Each table entry names the grid to fill, the texts for a failure and, where
 * there is one, the watershed-file frame whose layout the values must fit.
 */
#include "builder/channel_blocks.hpp"

#include <cstdint>
#include <string>

#include "builder/map_blocks.hpp"
#include "builder/watershed_file.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

struct IntegerBlock {
  Grid<std::int32_t> Grids::*grid;
  const char* copy;  // the legacy copy template
  const char* message;
  const char* block;
  int frame;         // the frame of new_shd.r2c that gives the values as they are, or 0
  const char* what;  // a value of the block, in the message on one that the frame cannot take
};

// The separator line has to be consumed before the rows, which the file gives from the north
// (highest i) down to row 1. It is kept for the echo of the grid.
void read_integer_block(Run& run, const IntegerBlock& b) {
  Io& io = run.io;
  Store& st = run.st;
  const LegacyRowFormat legacy{format_of("(999I2)"), format_of(b.copy)};
  Grid<std::int32_t>& g = st.grids.*b.grid;
  MapBlockReader reader(io, st, legacy, b.block);
  const std::string separator = reader.read_separator();
  for (int i = g.rows(); i >= 1; --i) {
    if (const int status = reader.read_row(i, g.row(i)); status != 0) {
      io.print(kConsole, {b.message, i});
      reader.stop_on_row(i, status);
    }
    // Contours have frame 0 and skip this check; channel counts and reach numbers are tested row
    // by row against the field that will print them.
    if (b.frame != 0)
      check_frame_values(io, reader, i, g.row(i), st.grids.elv.row(i),
                         network_frame_layout(b.frame), network_frame_name(b.frame), b.what);
  }
  reader.long_rows_warning();
  echo_grid(io, st.geometry, g, {separator}, st.geometry.xcount + 1);
}

}  // namespace

void read_channel_blocks(Run& run) {
  // The order of the entries is the order of the blocks in the map file, so it cannot be changed
  // freely.
  static const IntegerBlock blocks[] = {
      {&Grids::contours, "(999(\" \", I2))", " Problems reading the no countours on line",
       "contour block", 0, ""},
      {&Grids::channels, "(999I2)", " Problems reading the no channels on line", "channel block",
       kChannelFrame, "the channel count"},
      {&Grids::ireach, "(999(\" \", I2))", " Problems reading the reach no on line",
       "reach number block", kReachFrame, "the reach number"},
  };
  for (const IntegerBlock& b : blocks) read_integer_block(run, b);
}

}  // namespace wpp
