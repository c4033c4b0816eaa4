#pragma once
// An r2c grid file whose header is the grid-header record: the side grids, and any
// grid file of frames or classes that follows the suite's general layout. The header
// is written when the file is opened; then come its layers, each the rows of one
// window under a row layout the caller chooses, and the last layer closes the file.
// Every record goes through R2cWriter.
//
//   R2cGridFile f(io, unit, "elv_max.r2c", hdr, R2cLayers::classes(1), iopt > 0);
//   f.layer(1, window, rows::one_record(rows::x_F(8, 2)), elv_max);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "common/io.hpp"
#include "gridio/grid_header.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

// What the layers of a grid file are, and how many it holds. A file holds one kind:
//  - frames (time steps), each closed by ":EndFrame" and, when the file has more than
//    one, opened by a ":Frame" line with the record's frame date; a file of one frame
//    keeps the ":SampleTime" label in its header;
//  - classes (attributes), one ":AttributeName" line each in the header and nothing
//    between the rows of one class and the next.
struct R2cLayers {
  enum class Kind : std::uint8_t { frames, classes };
  Kind kind;
  int count;
  static constexpr R2cLayers frames(int n) { return {Kind::frames, n}; }
  static constexpr R2cLayers classes(int n) { return {Kind::classes, n}; }
};

class R2cGridFile {
 public:
  // Opens `name` on `unit` (created or replaced) and writes the header from `hdr`,
  // using up hdr.nattributes. A file that cannot be opened stops the run with the
  // texts that name it, its unit and the status, on the console and the side log.
  // `debug` (a debug level above 0) adds the open's lines on the side log and echoes
  // the header comment lines on the console.
  R2cGridFile(Io& io, int unit, std::string_view name, GridHeader& hdr, R2cLayers layers,
              bool debug);
  R2cGridFile(const R2cGridFile&) = delete;
  R2cGridFile& operator=(const R2cGridFile&) = delete;

  // Layer n (1..): the rows of the window of `g`, or rows whose values fill(i, values)
  // computes for each window row i, south first, under the layout. The window must
  // have the header's counts. The layer whose number reaches the count closes the
  // file and reports it on the info file and the side log.
  void layer(int n, const Window& w, const RowLayout& f, const Grid<float>& g);
  void layer(int n, const Window& w, const RowLayout& f,
             FunctionRef<void(int, std::span<float>)> fill);

  bool is_open() const { return open_; }

 private:
  void begin_layer(int n, const Window& w);
  void end_layer(int n);

  R2cWriter out_;
  const GridHeader& hdr_;
  std::string name_;
  R2cLayers layers_;
  bool open_ = true;
};

}  // namespace wpp
