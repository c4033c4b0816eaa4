/*
 * Writes one grid file over a series of write_r2c calls, whose frame and class numbers select the
 * work: both zero opens the unit and writes the header, a positive one writes the current contents
 * of outarray, and the last data call closes the unit. The unit stays open between calls, so the
 * header call has to come first and later calls must use the same unit number. The caller refills
 * outarray, and for a file of several frames the date fields of the header record, before each
 * data call. Writing the header also clears the record's attribute count.
 */
#include "gridio/write_r2c.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "gridio/r2c_writer.hpp"

namespace wpp {

namespace {

// Reports to both the side log and the console. The check that leads here comes before any open,
// so the call that breaks the rule does not touch the grid file.
void stop_on_protocol_error(Io& io) {
  io.print(kUnitSideLog, {"Error: Programming error"});
  io.print(kUnitSideLog, {"Error: no_frames > 1  and  no_classes > 1"});
  io.print(kUnitSideLog, {"Error: This is not allowed"});
  io.print(kUnitSideLog, {"Error: Program aborted due to programming error"});
  io.print(kConsole, {"Programming error"});
  io.print(kConsole, {"no_frames > 1  and  no_classes > 1"});
  io.print(kConsole, {"This is not allowed"});
  io.print(kConsole, {});
  stop("Program aborted due to programming error");
}

void stop_on_open_failure(Io& io, int unit_no, const Text& name, int ios) {
  const std::string name40 = name.first(40);
  io.print(kUnitSideLog, {"Error: Unable to open file ", name40});
  io.print(kUnitSideLog, {"Error: On unit ", unit_no});
  io.print(kUnitSideLog, {"Error: ios = ", ios});
  io.print(kUnitSideLog, {"Error: Possible cause(s):"});
  io.print(kUnitSideLog, {"Error: file in use by another application"});
  io.print(kUnitSideLog, {"Error: or target directory does not exist"});
  io.print(kUnitSideLog, {"Error: or New event files req`d for the new"});
  io.print(kUnitSideLog, {"Error: wind and temp. difference files"});
  io.print(kUnitSideLog, {"Error: Program aborted in write_r2c @ L83"});
  io.print(kConsole, {});
  io.print(kConsole, {"Unable to open file ", name40});
  io.print(kConsole, {"On unit ", unit_no});
  io.print(kConsole, {"ios = ", ios});
  io.print(kConsole, {"Possible cause(s):"});
  io.print(kConsole, {"file in use by another application"});
  io.print(kConsole, {"or target directory does not exist"});
  io.print(kConsole, {"or New event files req`d for the new"});
  io.print(kConsole, {"wind and temp. difference files"});
  stop("in write_r2c @ L83");
}

// Writes the header records in file order. hdr is not const because the attribute count is used up
// here.
void write_header(R2cWriter& out, const Store& st, GridHeader& hdr, int no_frames,
                  int no_classes) {
  // The static references are set on the first call and reused by later ones, so the formats are
  // not looked up again for each header.
  static const Format& class_line = format_of("(A14, I5, A6, I5)");
  static const Format& attribute = format_of("(A20, I5, 5X, A40)");
  static const Format& comment = format_of("(A40, F16.7)");
  Io& io = out.io();
  const int unit_no = out.unit();

  out.file_type();
  out.line(":Application             RILLMARK");
  out.line(":Version                 2.1.23");
  out.text(":WrittenBy", hdr.WrittenBy, 40, 10);
  out.integer(":Weight used", hdr.Weight, 16);
  out.creation_date(":CreationDate", io.now());
  out.blank_comment();
  out.line("#" + std::string(39, '-'));
  out.blank_comment();
  out.text(":Name", hdr.Name, 40, 10);
  out.blank_comment();

  const std::string_view projection = hdr.Projection.view();
  // Only the leading characters count, and case matters: "UTM" brings both the ellipsoid and the
  // zone, "LatLong" the ellipsoid alone, and other projections neither.
  const bool utm = projection.substr(0, 3) == "UTM";
  out.text(":Projection", hdr.Projection, 10);
  if (projection.substr(0, 7) == "LatLong" || utm) out.text(":Ellipsoid", hdr.Ellipsoid, 10);
  if (utm) out.integer(":Zone", hdr.Zone, 16);
  out.blank_comment();
  out.real(":xOrigin", hdr.xOrigin, 16, 6);
  out.real(":yOrigin", hdr.yOrigin, 16, 6);
  out.blank_comment();
  // SourceFile holds 30 characters: under A40 it stands right-aligned
  out.text(":SourceFile", hdr.SourceFile, 40, 10);
  out.blank_comment();

  // Class 2 gives ":AttributeName    2 Class    2": the label fills its 14 columns and both
  // numbers are right-aligned in five.
  for (int j = 1; j <= no_classes; ++j)
    io.write(unit_no, class_line, {":AttributeName", j, " Class", j});
  // every repetition carries the count itself, not a running index: files written by
  // earlier versions have it so
  for (int k = 1; k <= hdr.nattributes; ++k) {
    // The label is padded to the full field width to keep it at the left edge; A20 would push the
    // bare 14 characters to the right.
    io.write(unit_no, attribute, {padded(":AttributeName", 20), hdr.nattributes, hdr.AttributeName});
    io.write(unit_no, attribute, {padded(":AttributeUnits", 20), hdr.nattributes, hdr.AttributeUnits});
  }
  // The count serves one header only: a caller that reuses the record must set it again, or the
  // next header has no attribute lines from it.
  hdr.nattributes = 0;
  out.blank_comment();

  out.integer(":xCount", hdr.xCount, 16);
  out.integer(":yCount", hdr.yCount, 16);
  out.real(":xDelta", hdr.xDelta, 16, 6);
  out.real(":yDelta", hdr.yDelta, 16, 6);
  // With several frames the time stands on each frame line instead, so the label is left out.
  if (no_frames <= 1) {
    out.blank_comment();
    out.record(padded(":SampleTime", 20));  // the label alone: no value follows
  }
  out.blank_comment();
  // Zero means that no conversion is given, and the line is omitted.
  if (hdr.UnitConversion != 0.0f) out.real(":UnitConversion", hdr.UnitConversion, 16, 6);
  if (hdr.Name == "Snow Water Equivalent")
    out.real(":InitHeatDeficit", hdr.InitHeatDeficit, 16, 6);
  if (hdr.nhdrcomments > 0) {
    out.blank_comment();
    // the tables hold entries 1..size-1; a count beyond them has nothing to write
    const int n = std::min<int>(hdr.nhdrcomments,
                                static_cast<int>(std::min(hdr.hdrcomments.size(),
                                                          hdr.hdrvalues.size())) - 1);
    // With a count of 12 and tables of 10 entries, n is 9. An empty table makes n equal to -1 and
    // the loop does not run.
    for (int k = 1; k <= n; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      io.write(unit_no, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
      if (st.iopt > 0) io.write(kConsole, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
    }
  }
  out.blank_comment();
  out.line(":endHeader");
}

// The field of the data values for each format_no; any other number takes E12.6.
const RowLayout& row_layout(int format_no) {
  using rows::one_record, rows::x_F, rows::x_E;
  // The position in the array is the format_no, so entries must not be reordered. Static storage
  // keeps the returned reference valid after the function ends.
  static constexpr std::array<RowLayout, 13> layouts = {
      one_record(x_F(5, 0)),   one_record(x_F(5, 1)), one_record(x_F(5, 2)),
      one_record(x_F(6, 3)),   one_record(x_F(7, 4)), one_record(x_F(8, 5)),
      one_record(x_F(9, 6)),   one_record(x_E(12, 6)), one_record(x_E(10, 3)),
      one_record(x_F(6, 2)),   one_record(x_F(10, 0)), one_record(x_F(8, 3)),
      one_record(x_F(8, 2)),
  };
  if (format_no < 0 || format_no >= static_cast<int>(layouts.size())) return layouts[7];
  return layouts[static_cast<std::size_t>(format_no)];
}

void write_rows(R2cWriter& out, const Store& st, const GridHeader& hdr, int format_no) {
  const int ny = hdr.yCount, nx = hdr.xCount;
  // Returns before outarray is looked at, so a grid without rows puts no demand on its size.
  if (ny < 1) return;
  // the record's counts come from the builder; outarray must hold that window
  if (ny > st.outarray.rows() || (nx > 0 && nx > st.outarray.cols()))
    stop("Program aborted in write_r2c: a grid of " + std::to_string(ny) + " rows and " +
         std::to_string(nx) + " columns is larger than outarray");
  const RowLayout& f = row_layout(format_no);
  for (int r = 1; r <= ny; ++r) {
    // Without columns each row still gets an empty record, which keeps the number of records equal
    // to yCount.
    if (nx < 1) {
      out.record({});
      continue;
    }
    // Takes the first nx values of the row, as outarray may be wider than the grid being written.
    out.row(st.outarray.row(r, nx), f);
  }
}

void write_frame_line(Io& io, const GridHeader& hdr, int unit_no, int frame_no) {
  // the record ends at the closing quote: no items follow for the fields after it
  static const Format& frame =
      format_of("(A6, 2I10, 3X, '\"', I4, '/', I2.2, '/', I2.2, 1X, I2.2, ':00:00.000\"', I5)");
  // Year 2005, month 7, day 4 and hour 6 give "2005/07/04 06:00:00.000". Minutes and seconds are
  // fixed text, so frames within the same hour differ only in their number, which is written
  // twice.
  io.write(unit_no, frame,
           {":Frame", frame_no, frame_no, hdr.frame_year, hdr.frame_month, hdr.frame_day,
            hdr.frame_hour});
}

void close_file(Io& io, const Text& name, int unit_no, int no_frames, int no_classes,
                int frame_no, int class_no) {
  // Closed before any message is written, so a failing message cannot leave the grid file open.
  io.close(unit_no);
  // A frame count below 1 marks a file of classes, and the message then counts those: with
  // no_frames 0, no_classes 5 and class_no 5 it reports 5 and 5.
  const int done = no_frames < 1 ? class_no : frame_no;
  const int total = no_frames < 1 ? no_classes : no_frames;
  const std::string name72 = name.first(72);
  try {
    io.print(kUnitInfo, {"Closed unit ", unit_no, " Filename=  ", name72, "fr #", done, total});
  } catch (const IoFailure&) {
    // the info record is a courtesy: the grid file itself is complete
  }
  io.print(kUnitSideLog,
           {"Info: Closed unit ", unit_no, " Filename= ", name72, "fr #", done, total});
}

}  // namespace

void write_r2c(Io& io, const Store& st, GridHeader& hdr, int unit_no, int fln_no, int no_frames,
               int no_classes, int frame_no, int class_no, int format_no) {
  if (no_frames > 1 && no_classes > 1) stop_on_protocol_error(io);
  const Text& name = st.fln_slot(fln_no);

  // The header call ends here without writing rows; the unit is left open for the data calls.
  if (frame_no == 0 && class_no == 0) {
    int ios = 0;
    io.open(unit_no, name.view(), OpenStatus::unknown, &ios);
    if (ios != 0) stop_on_open_failure(io, unit_no, name, ios);
    if (st.iopt > 0) {
      io.print(kConsole, {});
      io.print(kUnitSideLog, {"Info: In write_r2c opened unit=", unit_no});
      io.print(kUnitSideLog, {"Info: filename=", name.first(50)});
    }
    R2cWriter out(io, unit_no);
    write_header(out, st, hdr, no_frames, no_classes);
    return;
  }

  static const Format& end_frame = format_of("(A9)");
  // The frame line has to precede the rows it dates. It is written only for files of several
  // frames, and a data call for a class skips it.
  if (class_no == 0 && frame_no > 0 && no_frames > 1) write_frame_line(io, hdr, unit_no, frame_no);
  if (frame_no >= 1 || class_no >= 1) {
    R2cWriter out(io, unit_no);
    write_rows(out, st, hdr, format_no);
  }
  if (class_no == 0 && frame_no > 0) io.write(unit_no, end_frame, {":EndFrame"});
  // Both tests must hold, so pass 0 as the count of the kind not in use. With no_frames 0,
  // frame_no 0 and no_classes 3, the frame test is met on each call and the file closes at class
  // 3.
  if (frame_no >= no_frames && class_no >= no_classes)
    close_file(io, name, unit_no, no_frames, no_classes, frame_no, class_no);
}

}  // namespace wpp
