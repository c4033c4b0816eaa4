// par_probe: reads a parameter file as a run's parameter-file step would, for a basin
// of NRVR river classes and CLASSCOUNT land-cover classes without elements. Enter
// waits take their lines from standard input; the exit status is the run's.
//
//   par_probe NRVR CLASSCOUNT IN.csv [OUT.csv] [SLOT]
//
// OUT.csv and SLOT are accepted for the writer of the parameter file and not used yet.

#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "builder/run.hpp"
#include "builder/startup.hpp"
#include "common/stop.hpp"
#include "common/units.hpp"
#include "parfile/read_par.hpp"

namespace {

bool parse_count(std::string_view s, int& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

int main(int argc, char** argv) {
  int nrvr = 0, classcount = 0;
  if (argc < 4 || argc > 6 || !parse_count(argv[1], nrvr) || !parse_count(argv[2], classcount)) {
    std::cerr << "usage: par_probe NRVR CLASSCOUNT IN.csv [OUT.csv] [SLOT]\n";
    return wpp::kExitIoFailure;
  }
  wpp::set_floating_point_mode();
  wpp::Io io(std::cin, std::cout, std::cerr);
  int status = wpp::kExitNormal;
  try {
    wpp::Run run(io);
    wpp::create_fln(run.st);
    run.st.fln_slot(wpp::kSlotParameterFile) = argv[3];
    run.st.nrvr = nrvr;
    run.par.classcount = classcount;
    wpp::create_areamelta_class_arrays(run.par);
    wpp::read_par(io, run.st, run.par, wpp::kUnitParameters, wpp::kSlotParameterFile);
  } catch (const wpp::Stop& s) {
    io.flush();
    std::cerr << s.what() << '\n';
    status = s.status;
  } catch (const wpp::IoFailure& e) {
    io.flush();
    std::cerr << e.what() << '\n';
    status = wpp::kExitIoFailure;
  } catch (const std::exception& e) {
    io.flush();
    std::cerr << "par_probe: " << e.what() << '\n';
    status = wpp::kExitIoFailure;
  }
  io.close_all();
  return status;
}
