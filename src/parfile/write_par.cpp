/*
 * Writes the parameter store to one unit as a complete parameter file, section after section in a
 * fixed sequence. The slot, the unit and the shape of the store are checked before anything is
 * opened or changed, so a refused call leaves both the old file and the store as they were. The
 * section writers then share one ParWriter, which carries the unit, the slot, both class counts
 * and the river class names. Two store fields change on the way, and their place in the sequence
 * matters: itype before the global section is written, monthly_et after the interception table.
 */
#include "parfile/write_par.hpp"

#include <string>
#include <utility>

#include "common/convert.hpp"
#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "common/units.hpp"
#include "parfile/par_store.hpp"
#include "parfile/par_writer.hpp"

namespace wpp {
namespace {

constexpr int kFileNameLength = 256;
// The header prints this with F10.2, so it appears as 10.10 at the right of a field ten wide.
constexpr float kParFileVersion = 10.1f;

// The caller relies on this not returning, because it goes on to use the number to look up the
// slot table.
void stop_on_bad_slot(Io& io, int fln_no) {
  const std::string text = "write_par: file-name slot " + std::to_string(fln_no) +
                           " is outside 0 .. " + std::to_string(kFlnSlots);
  io.print(kConsole, {text});
  stop("Program aborted in write_par: no file-name slot " + std::to_string(fln_no));
}

// A single array that is absent or of another length fails the whole section, so the limit writers
// can take every row without testing it again.
template <const auto& Rows>
bool sized(const LimitSection<Vec<float>, Rows>& s, int n) {
  for (const LimitTriplet<Vec<float>>& t : s.triplets)
    for (LimitPart part : kLimitParts)
      if (!t[part].exists() || t[part].size() != n) return false;
  return true;
}

// Every array the writer reads has the length that the counts give: the store of a
// parameter file that the reader has read.
bool store_is_read(const ParStore& p, const Store& st, int nrvr, int classcount) {
  // An array must exist as well as have the right length, so with a count of 0 a store still
  // passes only if its arrays were created.
  const auto per_class = [&](std::initializer_list<const Vec<float>*> vs) {
    for (const Vec<float>* v : vs)
      if (!v->exists() || v->size() != classcount) return false;
    return true;
  };
  const auto per_river = [&](std::initializer_list<const Vec<float>*> vs) {
    for (const Vec<float>* v : vs)
      if (!v->exists() || v->size() != nrvr) return false;
    return true;
  };
  // Rows are months or curve points and columns are classes; the section writers take row(2) or
  // row(1) to row(12) without a test of their own.
  const auto table = [](const Grid<float>& g, int rows, int cols) {
    return g.exists() && g.rows() == rows && g.cols() == cols;
  };
  // A per-class or per-river array that a section writer starts to use belongs in these lists too.
  // The name lists are indexed from 1 and so need one entry more than the count: with 3 river
  // classes rivtype must hold at least 4, while parclassname must hold exactly classcount + 1.
  return per_class({&p.ds,    &p.dsfs,          &p.rec,         &p.ak,    &p.akfs,
                    &p.retn,  &p.ak2,           &p.ak2fs,       &p.r3,    &p.r3fs,
                    &p.r4,    &p.fpet,          &p.ftall,       &p.flint, &p.fcap,
                    &p.ffcap, &p.spore,         &p.fratio,      &p.fm,    &p.base,
                    &p.fmn,   &p.uadj,          &p.tipm,        &p.rho,   &p.whcl,
                    &p.alb,   &p.sublim_factor, &p.sublim_rate, &p.snocap}) &&
         sized(p.hydrological_limits, classcount) && sized(p.snow_limits, classcount) &&
         per_river({&p.flz, &p.pwr, &p.r1n, &p.r2n, &p.mndr, &p.aa2, &p.aa3, &p.aa4, &p.theta,
                    &p.widep, &p.kcond, &p.pool, &p.rlake, &p.fpFactor}) &&
         sized(p.routing_limits, nrvr) && p.idump.size() == classcount &&
         p.nsdc.size() == classcount && p.chnl.size() == 5 && table(p.sdcd, 2, classcount) &&
         table(p.sdcsca, 2, classcount) && table(p.intcap, 12, classcount) &&
         table(p.monthly_et, 12, classcount) &&
         p.parclassname.size() == static_cast<std::size_t>(classcount) + 1 &&
         st.channel.rivtype.size() > static_cast<std::size_t>(nrvr);
}

void stop_on_open_failure(Io& io, const Text& name, int unit_no) {
  io.print(kConsole, {" Error opening", name.view()});
  io.print(kConsole, {"on unit=", unit_no});
  io.say(kConsole,
         {"", "When this happens, output files ended up read only",
          "Delete all files in the debug directory & ",
          "delete all most recent output files in the ", "results directory and try again", ""});
  stop(" Program aborted in write_par_10 @ ~104");
}

// Reached from the first header record alone, so it describes a file that opened but refused its
// first line.
void stop_on_write_failure(Io& io, const Text& name, int ios) {
  io.print(kConsole, {"ios = ", ios});
  io.print(kConsole, {"error writing ", name.view()});
  io.print(kConsole, {"Check if files in results are write protect"});
  stop("program aborted in write_par @ 160");
}

// The two header lines; the first with a status result, the first sign that the file
// cannot be written.
void write_header(Io& io, int unit_no, const Text& name) {
  static const Format& file_type =
      format_of("(':FileType, ', A19, F10.2, ',# parameter file version number')");
  static const Format& creation =
      format_of("(':CreationDate ,', A4, '-', A2, '-', A2, '  ', 2(A2, ':'), A2)");
  int ios = 0;
  io.write(unit_no, file_type, {"RillmarkParameter", kParFileVersion}, {}, &ios);
  if (ios != 0) stop_on_write_failure(io, name, ios);
  const DateTime now = io.now();
  // The stamp is cut by position: a time that begins 093005 gives 09, 30 and 05 and is printed as
  // 09:30:05, and the date is cut into 4, 2 and 2 characters in the same way.
  const std::string_view d = now.date, t = now.time;
  io.write(unit_no, creation,
           {d.substr(0, 4), d.substr(4, 2), d.substr(6, 2), t.substr(0, 2), t.substr(2, 2),
            t.substr(4, 2)});
}

}  // namespace

void write_par(Io& io, const Store& st, ParStore& par, int unit_no, int fln_no) {
  if (fln_no < 0 || fln_no > kFlnSlots) stop_on_bad_slot(io, fln_no);
  if (unit_no == kConsole && fln_no != kSlotNone) {
    // a file cannot be opened on the console's unit: its records would go to the console
    io.print(kConsole, {"write_par: the console is written with file-name slot 0 only"});
    stop("Program aborted in write_par: no file can be opened on the console");
  }
  // A count below 1 becomes 0, so the casts to size_t further down never see a negative number.
  const int nrvr = st.channel.nrvr < 1 ? 0 : st.channel.nrvr;
  const int classcount = par.classcount < 1 ? 0 : par.classcount;
  // This has to come before itype is set and before the open, which could already replace a good
  // file.
  if (!store_is_read(par, st, nrvr, classcount)) {
    io.print(kConsole, {"write_par: no parameter file has been read; there is nothing to write"});
    stop("Program aborted in write_par: the parameter store is empty");
  }

  // the file carries the channel type that the run had before the file was read
  par.itype = to_integer(par.itype_before_read);

  // Slot 0 writes on the unit's current connection and names the file after it.
  const Text name(kFileNameLength, fln_no == kSlotNone
                                       ? io.name_of(unit_no)
                                       : std::string(st.files.fln_slot(fln_no).view()));
  if (fln_no != kSlotNone) {
    int ios = 0;
    io.open(unit_no, name.view(), OpenStatus::unknown, &ios, 0, OpenAction::write);
    if (ios != 0) stop_on_open_failure(io, name, unit_no);
  }

  ParWriter w{io, par, unit_no, fln_no, nrvr, classcount, std::string(name.trimmed()), {}};
  w.rivtype.reserve(static_cast<std::size_t>(nrvr));
  // The names pass from a 1-based store to a 0-based list: with nrvr = 2, elements 1 and 2 become
  // entries 0 and 1, and element 0 is left out.
  for (int k = 1; k <= nrvr; ++k)
    w.rivtype.push_back(std::as_const(st.channel.rivtype)[static_cast<std::size_t>(k)]);

  static const Format& comment = format_of("(A72)");
  write_header(io, unit_no, name);
  for (const Text& c : par.parcomment) io.write(unit_no, comment, {c});
  // This sequence is the layout of the file, not the order in which the reader parses the
  // sections, so the two need not match.
  write_global_section(w);
  write_optimiser_switches(w);
  write_routing_section(w);
  write_hydrological_section(w);
  write_snow_section(w);
  write_interception_table(w);
  // the file carries no evapotranspiration table: a reader leaves it at zero
  par.monthly_et.fill(0.0f);
  write_global_snow_limits(w);
  write_global_limits(w);
  write_api_limits(w);
  write_routing_limits(w);
  write_hydrological_limits(w);
  write_snow_limits(w);

  // The console stays open because the closing message below is still to be printed on it.
  if (unit_no != kConsole) io.close(unit_no);
  io.print(kConsole, {name.first(50), "written"});
  if (st.switches.iopt == 2) io.print(kConsole, {"param before return @ 9989"});
}

}  // namespace wpp
