/*
 * Opens a grid file, reads its colon-keyword header into the caller's GridHeader through a table
 * of prefixes and fields, then fills the caller's grid row by row. The unit's position ties the
 * phases together: header reading stops right after the end line, where the first grid row begins.
 * Between the two, the projection and the geometry are checked and the grid is sized, in that
 * order, because the counts from the file decide how much memory is asked for. The header lines
 * are kept as text so that a failed check can quote a value as it was written.
 */
#include "gridio/read_r2s.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/header_checks.hpp"
#include "common/memory.hpp"
#include "common/non_finite.hpp"
#include "common/projection.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"

namespace wpp {

namespace {

// The field is reached through a function instead of a stored address, so one constant table
// serves whichever GridHeader is being filled.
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

void check_projection(Io& io, GridHeader& hdr) {
  if (fold_projection(hdr.Projection, kGridFileProjection) != Projection::unknown) return;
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
void create_inarray(Io& io, Grid<float>& inarray, const GridHeader& hdr) {
  const std::int64_t ny = std::max(hdr.yCount, 0), nx = std::max(hdr.xCount, 0);
  // A grid that already fits is reused with its old values still in it; the row reads that follow
  // overwrite them.
  if (inarray.exists() && inarray.rows() == ny && inarray.cols() == nx) return;
  const std::int64_t cells = detail::extent_count(ny, nx, 1, sizeof(float));
  // The sign is tested before the cast, since a negative count would turn into a huge unsigned
  // one. A grid of 100 rows and 200 columns has 20000 cells and asks for 80000 bytes with 4-byte
  // floats.
  if (cells < 0 || !memory_allows(sizeof(float) * static_cast<std::uint64_t>(cells)) ||
      !inarray.create(ny, nx))
    stop("Error with allocation of inarray in read_r2s_beta @ 941");
  io.print(kConsole, {});
}

}  // namespace

void stop_on_non_finite_cell(Io& io, int unit_no, std::string_view name, int r) {
  const std::string file(name);
  // The line number is the unit's current record, so this must run before anything else is read
  // from the unit.
  const std::uint64_t line = io.record_number(unit_no);
  const std::string where = "the grid in " + file + ", grid row " + std::to_string(r) +
                            " (1 = southern row), line " + std::to_string(line) + ": " +
                            not_finite_cause(file, line);
  io.print(kConsole, {where});
  io.print(kConsole, {});
  stop("Program aborted: " + where);
}

std::vector<std::string> read_r2s_header(Io& io, GridHeader& hdr, int unit_no,
                                         std::string_view what,
                                         FunctionRef<void(const Text&)> on_line) {
  std::vector<std::string> lines;
  std::string record;
  Text line(80);
  Text keyword(50);
  // There is no end-of-file test here: a header without an end line goes on until read_record has
  // nothing left to read, which ends the run. Fields of hdr without a keyword line keep the values
  // they had on entry.
  for (;;) {
    io.read_record(unit_no, record, nullptr, what);
    line = record;  // a line is read as 80 characters
    // Folding the two spellings into one lets a single test end the loop. It comes before on_line,
    // so the callback sees the folded form, while the returned lines keep the record's own
    // spelling.
    if (line.starts_with(":EndHeader")) line = ":endHeader";
    on_line(line);
    for (const Keyword& k : kKeywords) {
      if (!line.starts_with(k.key)) continue;
      // the keyword itself is read first, as a text, then the value
      const Target vars[] = {keyword, k.field(hdr)};
      std::string refused;
      // For ":xCount 25" the first item puts ":xCount" into the scratch text and the second puts
      // 25 into hdr.xCount.
      int status = read_list_text(line.view(), std::span<const Target>(vars), &refused);
      if (status != 0)
        io.fail(unit_no, status, "the value of " + std::string(k.key) + " in " + std::string(what),
                refused);
    }
    // Stored before the end test, so that the end line is part of the result.
    lines.emplace_back(record.substr(0, 80));
    if (line.starts_with(":endHeader")) return lines;
  }
}

HeaderValue r2s_header_value(const std::vector<std::string>& lines, std::string_view keyword) {
  HeaderValue h{keyword, {}};
  Text line(80), key(50), value(50);
  for (const std::string& record : lines) {
    line = record;
    if (!line.starts_with(keyword)) continue;
    // Cleared for each matching line, so that text from an earlier match cannot be left over when
    // this line has no value.
    value = "";
    read_list_text(line.view(), {key, value});
    h.text = std::string(value.trimmed());  // a later line for the same value wins
  }
  return h;
}

void check_r2s_geometry(Io& io, const GridHeader& hdr, const std::vector<std::string>& lines,
                        std::string_view name) {
  auto given = [&lines](std::string_view k) { return r2s_header_value(lines, k); };
  check_grid_counts(io, name, hdr.xCount, given(":xCount"), hdr.yCount, given(":yCount"),
                    file_size_of(name), 1);
  check_cell_size(io, name, hdr.xDelta, given(":xDelta"));
  check_cell_size(io, name, hdr.yDelta, given(":yDelta"));
  // Origins go through check_finite and not check_cell_size, since a coordinate may well be zero
  // or negative.
  check_finite(io, name, hdr.xOrigin, given(":xOrigin"));
  check_finite(io, name, hdr.yOrigin, given(":yOrigin"));
}

void read_r2s(Io& io, Grid<float>& inarray, GridHeader& hdr, int unit_no,
              std::string_view filename1) {
  const std::string name30 = padded(filename1, 30);
  int ios = 0;
  io.open(unit_no, name30, OpenStatus::unknown, &ios);
  if (ios != 0) {
    io.print(kConsole, {"Error opening ", name30});
    io.print(kConsole, {});
    stop("Program aborted in read_r2s @ 24");
  }
  io.print(kConsole, {"opened unit =", unit_no, " filename =", name30});

  const std::vector<std::string> lines =
      read_r2s_header(io, hdr, unit_no, "the header of " + std::string(trim_right(name30)),
                      [&io](const Text& line) { io.print(kConsole, {line.view().substr(0, 70)}); });
  check_projection(io, hdr);
  // Printed ahead of the geometry checks, so the values are already on the console if one of them
  // stops the run.
  report_values(io, hdr);
  // Must stay before create_inarray, which allocates from these counts.
  check_r2s_geometry(io, hdr, lines, trim_right(name30));
  create_inarray(io, inarray, hdr);

  for (int r = 1; r <= inarray.rows(); ++r) {
    // One read takes as many values as the grid has columns. finite_only makes an infinity or
    // not-a-number come back as a status of its own instead of being stored as a normal value.
    int status = io.read(unit_no, {Target(inarray.row(r)).finite_only()}, &ios);
    // Tested before the general failure, because this case has a message that also gives the line
    // and the value.
    if (status == kErrorNotFinite) stop_on_non_finite_cell(io, unit_no, trim_right(name30), r);
    if (status != 0)
      io.fail(unit_no, status,
              "row " + std::to_string(r) + " of the grid in " + std::string(trim_right(name30)));
  }

  io.print(kConsole, {"last value read in ", padded(filename1, 40)});
  io.print(kConsole, {});
  io.close(unit_no);
}

}  // namespace wpp
