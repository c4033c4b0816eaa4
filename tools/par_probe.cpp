// par_probe: reads a parameter file as a run's parameter-file step would, for a basin
// of NRVR river classes and CLASSCOUNT land-cover classes without elements, and writes
// the store it read back to OUT.csv with the parameter-file writer. Enter waits take
// their lines from standard input; the exit status is the run's.
//
//   par_probe NRVR CLASSCOUNT IN.csv [OUT.csv] [SLOT]
//
// SLOT is the file-name slot the writer is given for OUT.csv (default 1; 25 and 26
// select the variants of the file). With SLOT 0 the probe opens OUT.csv itself and the
// writer writes on that connection; OUT.csv "-" with SLOT 0 writes on the console.

#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/exit_status.hpp"
#include "common/signals.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"
#include "parfile/read_par.hpp"
#include "parfile/write_par.hpp"

namespace {

bool parse_count(std::string_view s, int& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

// Two names of one file (the file read must never be the file written).
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

constexpr std::string_view kConsoleName = "-";

}  // namespace

int main(int argc, char** argv) {
  int nrvr = 0, classcount = 0, slot = 1;
  if (argc < 4 || argc > 6 || !parse_count(argv[1], nrvr) || !parse_count(argv[2], classcount) ||
      (argc == 6 && !parse_count(argv[5], slot))) {
    std::cerr << "usage: par_probe NRVR CLASSCOUNT IN.csv [OUT.csv] [SLOT]\n";
    return wpp::kExitIoFailure;
  }
  const std::string in = argv[3];
  const std::string out = argc >= 5 ? argv[4] : std::string();
  if (!out.empty() && same_file(in, out)) {
    std::cerr << "par_probe: " << out << " is the file it reads, " << in
              << "; name another file to write\n";
    return wpp::kExitIoFailure;
  }
  if (out == kConsoleName && slot != wpp::kSlotNone) {
    std::cerr << "par_probe: the console (-) is written with SLOT 0 only\n";
    return wpp::kExitIoFailure;
  }
  wpp::set_floating_point_mode();
  wpp::handle_signals();
  wpp::Io io(std::cin, std::cout, std::cerr);
  return wpp::exit_status_of(io, "par_probe", [&] {
    wpp::Run run(io);
    wpp::create_fln(run.st);
    run.st.files.fln_slot(wpp::kSlotParameterFile) = in;
    run.st.channel.nrvr = nrvr;
    run.par.classcount = classcount;
    wpp::create_areamelta_class_arrays(run.par);
    wpp::read_par(io, run.st, run.par, wpp::kUnitParameters, wpp::kSlotParameterFile);
    if (!out.empty()) {
      // the writer checks the slot; only a slot of the table can hold the name
      if (slot >= 1 && slot <= wpp::kFlnSlots) run.st.files.fln_slot(slot) = out;
      int unit = wpp::kUnitParameters;
      if (slot == wpp::kSlotNone) {
        if (out == kConsoleName)
          unit = wpp::kConsole;
        else
          io.open(unit, out, wpp::OpenStatus::unknown, nullptr, 0, wpp::OpenAction::write);
      }
      wpp::write_par(io, run.st, run.par, unit, slot);
    }
  });
}
