#include "gridio/read_r2s.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/header_checks.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

struct Keyword {
  std::string_view key;
  Target (*field)(GridHeader&);
};

// In the order in which a line is tested; every keyword is tested on every line, so
// the later of two lines that fill one field wins.
const std::array<Keyword, 11> kKeywords = {{
    {":Projection", [](GridHeader& h) { return Target(h.Projection); }},
    {":CoordSys", [](GridHeader& h) { return Target(h.Projection); }},
    {":Ellipsoid", [](GridHeader& h) { return Target(h.Ellipsoid); }},
    {":Datum", [](GridHeader& h) { return Target(h.Ellipsoid); }},
    {":Zone", [](GridHeader& h) { return Target(h.Zone); }},
    {":xOrigin", [](GridHeader& h) { return Target(h.xOrigin); }},
    {":yOrigin", [](GridHeader& h) { return Target(h.yOrigin); }},
    {":xCount", [](GridHeader& h) { return Target(h.xCount); }},
    {":yCount", [](GridHeader& h) { return Target(h.yCount); }},
    {":xDelta", [](GridHeader& h) { return Target(h.xDelta); }},
    {":yDelta", [](GridHeader& h) { return Target(h.yDelta); }},
}};

// The numeric geometry values as the file gives them (entries 5..10 of the keyword
// table), for the messages of the checks.
using HeaderTexts = std::array<HeaderValue, kKeywords.size()>;

HeaderTexts read_header(Io& io, GridHeader& hdr, int unit_no, const std::string& name30) {
  const std::string what = "the header of " + std::string(trim_right(name30));
  HeaderTexts texts;
  for (std::size_t k = 0; k < kKeywords.size(); ++k) texts[k].keyword = kKeywords[k].key;
  std::string record;
  Text line(80);
  Text keyword(50);
  Text value(50);
  for (;;) {
    io.read_record(unit_no, record, nullptr, what);
    line = record;  // a line is read as 80 characters
    if (line.starts_with(":EndHeader")) line = ":endHeader";
    io.print(kConsole, {line.view().substr(0, 70)});
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
      const Keyword& kw = kKeywords[k];
      if (!line.starts_with(kw.key)) continue;
      // the keyword itself is read first, as a text, then the value
      int status = read_list_text(line.view(), {keyword, kw.field(hdr)});
      if (status != 0) io.fail(unit_no, status, "the value of " + std::string(kw.key) + " in " + what);
      value = "";
      read_list_text(line.view(), {keyword, value});
      texts[k].text = std::string(value.trimmed());
    }
    if (line.starts_with(":endHeader")) return texts;
  }
}

// The geometry sizes and places the grid: checked before anything is created.
void check_geometry(Io& io, const GridHeader& hdr, const HeaderTexts& t, std::string_view name) {
  check_grid_counts(io, name, hdr.xCount, t[7], hdr.yCount, t[8], file_size_of(name), 1);
  check_cell_size(io, name, hdr.xDelta, t[9]);
  check_cell_size(io, name, hdr.yDelta, t[10]);
  check_finite(io, name, hdr.xOrigin, t[5]);
  check_finite(io, name, hdr.yOrigin, t[6]);
}

void check_projection(Io& io, GridHeader& hdr) {
  if (hdr.Projection == "LatLong") hdr.Projection = "LATLONG";
  if (hdr.Projection == "Cartesian") hdr.Projection = "CARTESIAN";
  for (std::string_view ok : {"UTM", "CARTESIAN", "LATLONG", "LatLong"})
    if (hdr.Projection == ok) return;
  io.print(kConsole, {" Valid format"});
  io.print(kConsole, {"(UTM, CARTESIAN, LatLong or LATLONG) not found"});
  io.print(kConsole, {"format found is ***", hdr.Projection, "***"});
  io.print(kConsole, {"If wrong, please assign a Projection (coordsys)"});
  io.print(kConsole, {"in Green Kenue"});
  io.print(kConsole, {});
  stop("Program aborted in read_r2s_beta@ 407");
}

void report_values(Io& io, const GridHeader& hdr) {
  io.print(kConsole, {});
  io.print(kConsole, {"Values found:"});
  io.print(kConsole, {"projection=", hdr.Projection});
  io.print(kConsole, {"datum1=", hdr.Ellipsoid});
  io.print(kConsole, {"zone=", hdr.Zone});
  io.print(kConsole, {"xorigin=", hdr.xOrigin});
  io.print(kConsole, {"yorigin=", hdr.yOrigin});
  io.print(kConsole, {"xcount=", hdr.xCount});
  io.print(kConsole, {"ycount=", hdr.yCount});
  io.print(kConsole, {"xdelta=", hdr.xDelta});
  io.print(kConsole, {"ydelta=", hdr.yDelta});
}

// inarray takes the counts of the file being read; a file with other counts than the
// one before gets a grid of its own size rather than being read past the old one's end.
void create_inarray(Io& io, Store& st, const GridHeader& hdr) {
  const std::int64_t ny = std::max(hdr.yCount, 0), nx = std::max(hdr.xCount, 0);
  if (st.inarray.exists() && st.inarray.rows() == ny && st.inarray.cols() == nx) return;
  const std::int64_t cells = detail::extent_count(ny, nx, 1, sizeof(float));
  if (cells < 0 || !memory_allows(sizeof(float) * static_cast<std::uint64_t>(cells)) ||
      !st.inarray.create(ny, nx))
    stop("Error with allocation of inarray in read_r2s_beta @ 941");
  io.print(kConsole, {});
}

}  // namespace

void read_r2s(Io& io, Store& st, GridHeader& hdr, int unit_no, std::string_view filename1) {
  const std::string name30 = padded(filename1, 30);
  int ios = 0;
  io.open(unit_no, name30, OpenStatus::unknown, &ios);
  if (ios != 0) {
    io.print(kConsole, {"Error opening ", name30});
    io.print(kConsole, {});
    stop("Program aborted in read_r2s @ 24");
  }
  io.print(kConsole, {"opened unit =", unit_no, " filename =", name30});

  const HeaderTexts texts = read_header(io, hdr, unit_no, name30);
  check_projection(io, hdr);
  report_values(io, hdr);
  check_geometry(io, hdr, texts, trim_right(name30));
  create_inarray(io, st, hdr);

  for (int r = 1; r <= st.inarray.rows(); ++r) {
    int status = io.read(unit_no, {st.inarray.row(r)}, &ios);
    if (status != 0)
      io.fail(unit_no, status,
              "row " + std::to_string(r) + " of the grid in " + std::string(trim_right(name30)));
  }

  io.print(kConsole, {"last value read in ", padded(filename1, 40)});
  io.print(kConsole, {});
  io.close(unit_no);
}

}  // namespace wpp
