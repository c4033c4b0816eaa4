#include "gridio/write_r2c.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

// A header label: 20 characters, the value field follows at column 21.
std::string label(std::string_view text) { return padded(text, 20); }

// A whole header line of 40 characters.
std::string line40(std::string_view text) { return padded(text, 40); }

const std::string& blank_comment() {
  static const std::string h = line40("#");
  return h;
}

void write_line(Io& io, int unit, std::string_view text) {
  static const Format& a40 = format_of("(A40)");
  io.write(unit, a40, {text});
}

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

void write_header(Io& io, const Store& st, GridHeader& hdr, int unit_no, int no_frames,
                  int no_classes) {
  static const Format& text_value = format_of("(A20, 10X, A40)");
  static const Format& int_value = format_of("(A20, I16)");
  static const Format& real_value = format_of("(A20, F16.6)");
  static const Format& short_text = format_of("(A20, A10, 2X, A10)");
  static const Format& date = format_of("(A20, A4, \"-\", A2, \"-\", A2, 2X, A2, \":\", A2)");
  static const Format& class_line = format_of("(A14, I5, A6, I5)");
  static const Format& attribute = format_of("(A20, I5, 5X, A40)");
  static const Format& comment = format_of("(A40, F16.7)");
  const std::string& H = blank_comment();

  write_line(io, unit_no, std::string(40, '#'));
  write_line(io, unit_no, line40(":FileType r2c  ASCII  EnSim 1.0"));
  write_line(io, unit_no, H);
  write_line(io, unit_no, line40("# DataType               2D Rect Cell"));
  write_line(io, unit_no, H);
  write_line(io, unit_no, line40(":Application             RILLMARK"));
  write_line(io, unit_no, line40(":Version                 2.1.23"));
  io.write(unit_no, text_value, {label(":WrittenBy"), hdr.WrittenBy});
  io.write(unit_no, int_value, {label(":Weight used"), hdr.Weight});
  const DateTime now = io.now();
  const std::string_view d = now.date, t = now.time;
  io.write(unit_no, date,
           {label(":CreationDate"), d.substr(0, 4), d.substr(4, 2), d.substr(6, 2), t.substr(0, 2),
            t.substr(2, 2)});
  write_line(io, unit_no, H);
  write_line(io, unit_no, "#" + std::string(39, '-'));
  write_line(io, unit_no, H);
  io.write(unit_no, text_value, {label(":Name"), hdr.Name});
  write_line(io, unit_no, H);

  const std::string_view projection = hdr.Projection.view();
  const bool utm = projection.substr(0, 3) == "UTM";
  io.write(unit_no, short_text, {label(":Projection"), hdr.Projection});
  if (projection.substr(0, 7) == "LatLong" || utm)
    io.write(unit_no, short_text, {label(":Ellipsoid"), hdr.Ellipsoid});
  if (utm) io.write(unit_no, int_value, {label(":Zone"), hdr.Zone});
  write_line(io, unit_no, H);
  io.write(unit_no, real_value, {label(":xOrigin"), hdr.xOrigin});
  io.write(unit_no, real_value, {label(":yOrigin"), hdr.yOrigin});
  write_line(io, unit_no, H);
  // SourceFile holds 30 characters: under A40 it stands right-aligned
  io.write(unit_no, text_value, {label(":SourceFile"), hdr.SourceFile});
  write_line(io, unit_no, H);

  for (int j = 1; j <= no_classes; ++j)
    io.write(unit_no, class_line, {":AttributeName", j, " Class", j});
  // every repetition carries the count itself, not a running index: files written by
  // earlier versions have it so
  for (int k = 1; k <= hdr.nattributes; ++k) {
    io.write(unit_no, attribute, {label(":AttributeName"), hdr.nattributes, hdr.AttributeName});
    io.write(unit_no, attribute, {label(":AttributeUnits"), hdr.nattributes, hdr.AttributeUnits});
  }
  hdr.nattributes = 0;
  write_line(io, unit_no, H);

  io.write(unit_no, int_value, {label(":xCount"), hdr.xCount});
  io.write(unit_no, int_value, {label(":yCount"), hdr.yCount});
  io.write(unit_no, real_value, {label(":xDelta"), hdr.xDelta});
  io.write(unit_no, real_value, {label(":yDelta"), hdr.yDelta});
  if (no_frames <= 1) {
    write_line(io, unit_no, H);
    io.write(unit_no, short_text, {label(":SampleTime")});
  }
  write_line(io, unit_no, H);
  if (hdr.UnitConversion != 0.0f)
    io.write(unit_no, real_value, {label(":UnitConversion"), hdr.UnitConversion});
  if (hdr.Name == "Snow Water Equivalent")
    io.write(unit_no, real_value, {label(":InitHeatDeficit"), hdr.InitHeatDeficit});
  if (hdr.nhdrcomments > 0) {
    write_line(io, unit_no, H);
    // the tables hold entries 1..size-1; a count beyond them has nothing to write
    const int n = std::min<int>(hdr.nhdrcomments,
                                static_cast<int>(std::min(hdr.hdrcomments.size(),
                                                          hdr.hdrvalues.size())) - 1);
    for (int k = 1; k <= n; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      io.write(unit_no, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
      if (st.iopt > 0) io.write(kConsole, comment, {hdr.hdrcomments[kk], hdr.hdrvalues[kk]});
    }
  }
  write_line(io, unit_no, H);
  write_line(io, unit_no, line40(":endHeader"));
}

const Format& row_format(int format_no) {
  static const std::array<const Format*, 13> formats = {
      &format_of("(<xCount>(1X, F5.0))"),  &format_of("(<xCount>(1X, F5.1))"),
      &format_of("(<xCount>(1X, F5.2))"),  &format_of("(<xCount>(1X, F6.3))"),
      &format_of("(<xCount>(1X, F7.4))"),  &format_of("(<xCount>(1X, F8.5))"),
      &format_of("(<xCount>(1X, F9.6))"),  &format_of("(<xCount>(1X, E12.6))"),
      &format_of("(<xCount>(1X, E10.3))"), &format_of("(<xCount>(1X, F6.2))"),
      &format_of("(<xCount>(1X, F10.0))"), &format_of("(<xCount>(1X, F8.3))"),
      &format_of("(<xCount>(1X, F8.2))"),
  };
  if (format_no < 0 || format_no >= static_cast<int>(formats.size())) return *formats[7];
  return *formats[static_cast<std::size_t>(format_no)];
}

void write_rows(Io& io, const Store& st, const GridHeader& hdr, int unit_no, int format_no) {
  const int ny = hdr.yCount, nx = hdr.xCount;
  if (ny < 1) return;
  // the record's counts come from the builder; outarray must hold that window
  if (ny > st.outarray.rows() || (nx > 0 && nx > st.outarray.cols()))
    stop("Program aborted in write_r2c: a grid of " + std::to_string(ny) + " rows and " +
         std::to_string(nx) + " columns is larger than outarray");
  const Format& f = row_format(format_no);
  for (int r = 1; r <= ny; ++r) {
    if (nx < 1) {
      io.write(unit_no, f, std::span<const Arg>{}, Counts{0});
      continue;
    }
    io.write(unit_no, f, {st.outarray.row(r, nx)}, Counts{nx});
  }
}

void write_frame_line(Io& io, const GridHeader& hdr, int unit_no, int frame_no) {
  // the record ends at the closing quote: no items follow for the fields after it
  static const Format& frame =
      format_of("(A6, 2I10, 3X, '\"', I4, '/', I2.2, '/', I2.2, 1X, I2.2, ':00:00.000\"', I5)");
  io.write(unit_no, frame,
           {":Frame", frame_no, frame_no, hdr.frame_year, hdr.frame_month, hdr.frame_day,
            hdr.frame_hour});
}

void close_file(Io& io, const Text& name, int unit_no, int no_frames, int no_classes,
                int frame_no, int class_no) {
  io.close(unit_no);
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

  if (frame_no == 0 && class_no == 0) {
    int ios = 0;
    io.open(unit_no, name.view(), OpenStatus::unknown, &ios);
    if (ios != 0) stop_on_open_failure(io, unit_no, name, ios);
    if (st.iopt > 0) {
      io.print(kConsole, {});
      io.print(kUnitSideLog, {"Info: In write_r2c opened unit=", unit_no});
      io.print(kUnitSideLog, {"Info: filename=", name.first(50)});
    }
    write_header(io, st, hdr, unit_no, no_frames, no_classes);
    return;
  }

  static const Format& end_frame = format_of("(A9)");
  if (class_no == 0 && frame_no > 0 && no_frames > 1) write_frame_line(io, hdr, unit_no, frame_no);
  if (frame_no >= 1 || class_no >= 1) write_rows(io, st, hdr, unit_no, format_no);
  if (class_no == 0 && frame_no > 0) io.write(unit_no, end_frame, {":EndFrame"});
  if (frame_no >= no_frames && class_no >= no_classes)
    close_file(io, name, unit_no, no_frames, no_classes, frame_no, class_no);
}

}  // namespace wpp
