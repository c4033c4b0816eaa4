#pragma once
// The r2s grid-file reader (EnSim ASCII "2D Rect Cell", one frame). The header's
// projection and geometry go into the grid-header record, the values into the
// caller's grid, row 1 (the southern row) first as the file lists them.
//
// Header keywords are recognised by the leading characters of a line, case-sensitive,
// over the keyword's own length; the header ends at ":endHeader" (or ":EndHeader").
// Each grid row is one free-form read: it starts on a new line and may go on over as
// many lines as it needs.

#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.hpp"
#include "common/grid.hpp"
#include "common/header_checks.hpp"
#include "common/io.hpp"
#include "gridio/grid_header.hpp"

namespace wpp {

// Reads the header records of an r2s file from the unit's current record through its
// end line (":endHeader" or ":EndHeader"), each as an 80-character line, and fills
// the projection and geometry fields of `hdr` from the keyword lines (a later line
// for the same field wins). `on_line` sees each line as it is read. Returns the
// lines, the end line included. A record or value that cannot be read ends the run
// with a diagnostic naming `what`.
std::vector<std::string> read_r2s_header(Io& io, GridHeader& hdr, int unit_no,
                                         std::string_view what,
                                         FunctionRef<void(const Text&)> on_line);

// The text of a header value as the lines give it (the last line that begins with
// `keyword`), for the messages of the geometry checks; empty when no line has it.
HeaderValue r2s_header_value(const std::vector<std::string>& lines, std::string_view keyword);

// The geometry that sizes and places a grid (counts, cell sizes, origin), checked
// against the file named `name` before anything is created from it; a value that
// fails stops the run (header_checks.hpp).
void check_r2s_geometry(Io& io, const GridHeader& hdr, const std::vector<std::string>& lines,
                        std::string_view name);

// Ends the run on grid row r (1 = south) of the r2s file `name` open on `unit_no`,
// right after a read of that row met a value spelled as an infinity or not-a-number
// (which the cell statistics would carry into the side grids): the file, the row, the
// line and the value as written, on the console and in the stop text.
[[noreturn]] void stop_on_non_finite_cell(Io& io, int unit_no, std::string_view name, int r);

// Reads the file named by the first 30 characters of `filename1` on `unit_no` into
// `inarray`. The caller makes sure the file exists. A grid value spelled as an
// infinity or not-a-number stops the run, naming the file, the row, the line and the
// value. `inarray` is created with the file's counts unless it already has them.
void read_r2s(Io& io, Grid<float>& inarray, GridHeader& hdr, int unit_no,
              std::string_view filename1);

}  // namespace wpp
