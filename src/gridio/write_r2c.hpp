#pragma once
// The r2c grid-file writer (EnSim ASCII "2D Rect Cell"). Its header comes from the
// grid-header record, its values from the store's `outarray`, its file name from slot
// `fln_no` of the file-name table.
//
// Call protocol: one header call (frame_no = class_no = 0), then data calls, each
// with the frame_no or class_no it writes; the data call with frame_no >= no_frames
// and class_no >= no_classes also closes the file. A file holds either several frames
// or several classes, never both.
//
// format_no selects the field of the data values (each preceded by one blank):
//   0 F5.0   1 F5.1   2 F5.2   3 F6.3   4 F7.4   5 F8.5   6 F9.6
//   7 E12.6  8 E10.3  9 F6.2  10 F10.0 11 F8.3  12 F8.2  other E12.6

#include "common/io.hpp"
#include "common/store.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

void write_r2c(Io& io, const Store& st, GridHeader& hdr, int unit_no, int fln_no, int no_frames,
               int no_classes, int frame_no, int class_no, int format_no);

}  // namespace wpp
