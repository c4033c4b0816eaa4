/*
 * Writes a grid file in the order its reader needs: the constructor opens the file and writes the
 * whole header, then each layer() call checks its window, writes its rows through R2cWriter and
 * ends the layer. The header record is held by reference, so it must outlive the object, and
 * begin_layer reads its counts, name and frame date as they stand at each call. A caller with
 * several frames therefore sets the frame date before each layer.
 */
#include "gridio/r2c_grid_file.hpp"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "common/units.hpp"

namespace wpp {

namespace {

// The texts name the suite's routine and its line: users and their scripts know the
// failure by them. The side log has every line with its "Error: " tag, the console the
// same lines after an empty one.
[[noreturn]] void stop_on_open_failure(Io& io, int unit, std::string_view name, int ios) {
  static constexpr std::string_view kCauses[] = {
      "Possible cause(s):", "file in use by another application",
      "or target directory does not exist", "or New event files req`d for the new",
      "wind and temp. difference files"};
  const std::string name40 = padded(name, 40);
  const auto explain = [&](int to, const std::string& tag) {
    io.print(to, {tag + "Unable to open file ", name40});
    io.print(to, {tag + "On unit ", unit});
    io.print(to, {tag + "ios = ", ios});
    for (std::string_view cause : kCauses) io.print(to, {tag + std::string(cause)});
  };
  explain(kUnitSideLog, "Error: ");
  io.print(kUnitSideLog, {"Error: Program aborted in write_r2c @ L83"});
  io.print(kConsole, {});
  explain(kConsole, "");
  stop("in write_r2c @ L83");
}

// Takes the record as non-const because it sets nattributes back to 0 once the attribute lines are
// out.
void write_header(R2cWriter& out, GridHeader& hdr, R2cLayers layers, bool debug) {
  static const Format& class_line = format_of("(A14, I5, A6, I5)");
  static const Format& attribute = format_of("(A20, I5, 5X, A40)");
  static const Format& comment = format_of("(A40, F16.7)");
  Io& io = out.io();
  const int unit = out.unit();
  const bool classes = layers.kind == R2cLayers::Kind::classes;

  out.file_type();
  out.line(":Application             RILLMARK");
  out.line(":Version                 2.1.23");
  // The label takes 20 columns and the gap 10, so the value starts in column 31.
  out.text(":WrittenBy", hdr.WrittenBy, 40, 10);
  out.integer(":Weight used", hdr.Weight, 16);
  out.creation_date(":CreationDate", io.now());
  out.blank_comment();
  out.line("#" + std::string(39, '-'));
  out.blank_comment();
  out.text(":Name", hdr.Name, 40, 10);
  out.blank_comment();

  const std::string_view projection = hdr.Projection.view();
  const bool utm = projection.substr(0, 3) == "UTM";
  out.text(":Projection", hdr.Projection, 10);
  // Prefixes decide: UTM gets both the ellipsoid and the zone, LatLong the ellipsoid alone, and
  // other projections neither.
  if (projection.substr(0, 7) == "LatLong" || utm) out.text(":Ellipsoid", hdr.Ellipsoid, 10);
  if (utm) out.integer(":Zone", hdr.Zone, 16);
  out.blank_comment();
  out.real(":xOrigin", hdr.xOrigin, 16, 6);
  out.real(":yOrigin", hdr.yOrigin, 16, 6);
  out.blank_comment();
  // SourceFile holds 30 characters: under A40 it stands right-aligned
  out.text(":SourceFile", hdr.SourceFile, 40, 10);
  out.blank_comment();

  // Class 3 gives ":AttributeName    3 Class    3".
  if (classes)
    for (int j = 1; j <= layers.count; ++j)
      io.write(unit, class_line, {":AttributeName", j, " Class", j});
  // every repetition carries the count itself, not a running index: files written by
  // earlier versions have it so
  for (int k = 1; k <= hdr.nattributes; ++k) {
    // With nattributes at 2, two identical pairs of lines come out, each numbered 2.
    io.write(unit, attribute, {padded(":AttributeName", 20), hdr.nattributes, hdr.AttributeName});
    io.write(unit, attribute, {padded(":AttributeUnits", 20), hdr.nattributes, hdr.AttributeUnits});
  }
  // The count is used up here: another file opened from the same record has no such lines unless
  // the caller sets it again.
  hdr.nattributes = 0;
  out.blank_comment();

  out.integer(":xCount", hdr.xCount, 16);
  out.integer(":yCount", hdr.yCount, 16);
  out.real(":xDelta", hdr.xDelta, 16, 6);
  out.real(":yDelta", hdr.yDelta, 16, 6);
  // A file of several frames leaves this label out, since each of its frames has a ":Frame" line
  // with the date.
  if (classes || layers.count <= 1) {
    out.blank_comment();
    out.record(padded(":SampleTime", 20));  // the label alone: no value follows
  }
  out.blank_comment();
  if (hdr.UnitConversion != 0.0f) out.real(":UnitConversion", hdr.UnitConversion, 16, 6);
  if (hdr.Name == "Snow Water Equivalent") out.real(":InitHeatDeficit", hdr.InitHeatDeficit, 16, 6);
  if (hdr.nhdrcomments > 0) {
    out.blank_comment();
    // the tables hold entries 1..size-1; a count beyond them has nothing to write
    const int n =
        std::min<int>(hdr.nhdrcomments,
                      static_cast<int>(std::min(hdr.hdrcomments.size(), hdr.hdrvalues.size())) - 1);
    // Full tables of 1001 entries allow n up to 1000; empty ones make n -1, and the loop does not
    // run.
    for (int k = 1; k <= n; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      io.write(unit, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
      if (debug) io.write(kConsole, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
    }
  }
  out.blank_comment();
  out.line(":endHeader");
}

// The frame number is written twice, in ten columns each. Frame 2 at hour 9 of 1 June 2005 ends in
// "2005/06/01 09:00:00.000" within its quotes.
void write_frame_line(Io& io, const GridHeader& hdr, int unit, int frame_no) {
  // the record ends at the closing quote: no items follow for the fields after it
  static const Format& frame =
      format_of("(A6, 2I10, 3X, '\"', I4, '/', I2.2, '/', I2.2, 1X, I2.2, ':00:00.000\"', I5)");
  io.write(unit, frame,
           {":Frame", frame_no, frame_no, hdr.frame_year, hdr.frame_month, hdr.frame_day,
            hdr.frame_hour});
}

}  // namespace

R2cGridFile::R2cGridFile(Io& io, int unit, std::string_view name, GridHeader& hdr, R2cLayers layers,
                         bool debug)
    : out_(io, unit), hdr_(hdr), name_(name), layers_(layers) {
  assert(layers.kind == R2cLayers::Kind::classes || layers.count >= 1);
  int ios = 0;
  io.open(unit, name_, OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios != 0) stop_on_open_failure(io, unit, name_, ios);
  if (debug) {
    io.print(kConsole, {});
    io.print(kUnitSideLog, {"Info: In write_r2c opened unit=", unit});
    io.print(kUnitSideLog, {"Info: filename=", padded(name_, 50)});
  }
  write_header(out_, hdr, layers, debug);
}

// Both layer() overloads call this before any row is written, so a window that does not match the
// header stops the run before its layer begins. Negative header counts are taken as 0, and without
// rows the columns are not compared.
void R2cGridFile::begin_layer(int n, const Window& w) {
  assert(open_ && n >= 1);
  // the header has told the reader how many rows and columns follow
  const int rows = std::max(0, hdr_.yCount), cols = rows > 0 ? std::max(0, hdr_.xCount) : 0;
  if (w.rows() != rows || (rows > 0 && w.cols() != cols))
    stop("Program aborted writing " + name_ + ": a window of " + std::to_string(w.rows()) +
         " rows and " + std::to_string(w.cols()) + " columns under a header of " +
         std::to_string(hdr_.yCount) + " rows and " + std::to_string(hdr_.xCount) + " columns");
  if (layers_.kind == R2cLayers::Kind::frames && layers_.count > 1)
    write_frame_line(out_.io(), hdr_, out_.unit(), n);
  const std::string layer = layers_.count > 1
                                ? (layers_.kind == R2cLayers::Kind::frames ? "frame " : "class ") +
                                      std::to_string(n) + " of "
                                : std::string();
  // Gives later reports the place in the file, such as "frame 6 of 12 Elevation"; a file of one
  // layer has the name alone.
  out_.part(layer + std::string(hdr_.Name.trimmed()));
}

// The number alone decides when the file closes: with a count of 3, layers 1 and 2 return early
// and 3 closes it. The count must therefore be given to the layer written last.
void R2cGridFile::end_layer(int n) {
  static const Format& end_frame = format_of("(A9)");
  Io& io = out_.io();
  const int unit = out_.unit();
  if (layers_.kind == R2cLayers::Kind::frames) io.write(unit, end_frame, {":EndFrame"});
  if (n < layers_.count) return;
  io.close(unit);
  // From here on the assertion in begin_layer rejects further layers.
  open_ = false;
  const std::string name72 = padded(name_, 72);
  try {
    io.print(kUnitInfo, {"Closed unit ", unit, " Filename=  ", name72, "fr #", n, layers_.count});
  } catch (const IoFailure&) {
    // the info record is a courtesy: the grid file itself is complete
  }
  io.print(kUnitSideLog,
           {"Info: Closed unit ", unit, " Filename= ", name72, "fr #", n, layers_.count});
}

// The bounds are tested before begin_layer, so a refused window leaves no ":Frame" line behind.
// Grid rows and columns count from 1; a window without rows passes untested, and one without
// columns has only its rows tested.
void R2cGridFile::layer(int n, const Window& w, const RowLayout& f, const Grid<float>& g) {
  // a window beyond the grid would read past its rows
  if (w.rows() > 0 && (w.first_row < 1 || w.last_row > g.rows() ||
                       (w.cols() > 0 && (w.first_col < 1 || w.last_col > g.cols()))))
    stop("Program aborted writing " + name_ + ": its window lies outside the grid of " +
         std::to_string(g.rows()) + " rows and " + std::to_string(g.cols()) + " columns");
  begin_layer(n, w);
  out_.rows(w, f, g);
  end_layer(n);
}

// There is no grid to test the window against, so only the header's counts bind it. The rows are
// formed on several threads, so fill must not change anything that its calls share.
void R2cGridFile::layer(int n, const Window& w, const RowLayout& f,
                        FunctionRef<void(int, std::span<float>)> fill) {
  begin_layer(n, w);
  out_.computed_rows(w, f, fill);
  end_layer(n);
}

}  // namespace wpp
