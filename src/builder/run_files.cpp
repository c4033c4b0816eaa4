#include "builder/run_files.hpp"

#include <string>
#include <string_view>

#include "builder/parameter_file.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

void open_map_file(Run& run) {
  Io& io = run.io;
  const Text& mapfile = run.ans.mapfile;
  if (!Io::exists(mapfile)) {
    io.print(kConsole, {"file ", mapfile.first(40), " not found"});
    io.print(kConsole, {});
    stop("Program aborted in wpp.exe @ 324");
  }
  int ios = 0;
  io.open(kUnitMap, mapfile, OpenStatus::old_file, &ios);
  if (ios == 0) return;
  io.print(kConsole, {" Unable to open the file ", mapfile});
  io.print(kConsole, {" Are you in the proper directory?"});
  io.print(kConsole, {" Did you enter the proper map file name?"});
  io.print(kConsole, {" Does the file you named exist?"});
  io.print(kConsole, {});
  stop(" Program aborted");
}

// A file whose lines end in a carriage return alone (the line end of old Macintosh
// systems) is one long record to the reader: its first line holds a carriage return.
void refuse_cr_only_lines(Run& run) {
  Io& io = run.io;
  std::string first;
  int ios = 0;
  io.read_record(kUnitMap, first, &ios);
  io.rewind(kUnitMap);
  if (ios != 0 || first.find('\r') == std::string::npos) return;
  const std::string name = io.name_of(kUnitMap);
  io.print(kConsole, {"The lines of " + name + " end in a carriage return alone"});
  io.print(kConsole,
           {"(the line end of old Macintosh systems), which this program does not read."});
  io.print(kConsole, {"Please save the map file with line feed or carriage return and line feed"});
  io.print(kConsole, {"line ends and run again"});
  io.print(kConsole, {});
  stop("Program aborted: the lines of the map file " + name + " end in a carriage return alone");
}

void open_parameter_file(Run& run) {
  Io& io = run.io;
  const Text& par = run.st.files.fln_slot(kSlotParameterFile);
  // "na", "none" ...: no channel-parameter grid wanted
  if (!names_a_parameter_file(par)) {
    io.print(kConsole, {"wshd_par.r2c not wanted for flowpath"});
    run.st.switches.parflag = false;
    return;
  }
  int ios = 0;
  io.open(kUnitParameters, par, OpenStatus::old_file, &ios);
  run.st.switches.parflag = true;
  if (ios == 0) return;
  static const Format& warning = format_of(
      "(\" Warning: Error opening or reading fln:\", A30, /,"
      " \" Probable cause: missing basin/wshd.par input file\")");
  io.print(kConsole, {"Problems on unit 32"});
  io.write(kConsole, warning, {par});
  // the info file is not open yet: these two records land in the fallback stream
  io.write(kUnitFallback, warning, {par});
  io.print(kConsole, {"iostat code =", ios});
  stop("program aborted in wpp @ 139");
}

// Removes an output of earlier versions that this one replaces.
void delete_old_output(Io& io, int unit, const char* name, std::string_view line1,
                       std::string_view line2) {
  if (!Io::exists(name)) return;
  int ios = 0;
  io.open(unit, name, OpenStatus::old_file, &ios);
  if (ios == 0) io.close(unit, /*delete_file=*/true);
  io.print(kConsole, {line1});
  io.print(kConsole, {line2});
  io.print(kConsole, {});
  io.pause("hit enter to continue");
}

void open_listing(Io& io, int unit, const char* name, std::string_view problem) {
  int ios = 0;
  io.open(unit, name, OpenStatus::unknown, &ios, kWrapListing, OpenAction::write);
  if (ios == 0) return;
  io.print(kConsole, {problem});
  io.print(kConsole, {" Possible cause: file open or read only"});
  io.print(kConsole, {});
  stop(" Program WPP aborted");
}

}  // namespace

void open_run_files(Run& run) {
  Io& io = run.io;
  open_map_file(run);
  refuse_cr_only_lines(run);
  open_parameter_file(run);
  delete_old_output(io, kUnitOldNewMap, "new.map", "existing new.map file deleted",
                    "replaced by new_format.map ");
  open_listing(io, kUnitNewFormatShd, "new_format.shd", " Problems opening the NEW1.SHD file ");
  delete_old_output(io, kUnitOldFormatShd, "new.shd", "existing new.txt file deleted",
                    "replaced by new_format.map and old_format.map");
  open_listing(io, kUnitOldFormatShd, "old_format.shd", " Problems opening the NEW.SHD file ");
  // never written: a run that reaches its end leaves it empty, whatever an earlier run
  // left in it
  open_listing(io, kUnitSsdata, "ssdata.out", " Problems opening the ssdata.out file ");
  open_listing(io, kUnitInfo, "wpp_info.txt", " Problems opening the wpp.err file ");
}

}  // namespace wpp
