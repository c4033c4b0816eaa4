#include "builder/parameter_file.hpp"

#include <string>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "gridio/split_fln.hpp"
#include "parfile/par_store.hpp"
#include "parfile/read_par.hpp"

namespace wpp {

bool names_a_parameter_file(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  answer = trim_right(answer.substr(first));
  if (answer.size() > 4) return true;
  std::string folded(answer);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded != "na" && folded != "n" && folded != "none";
}

bool is_parameter_file_name(std::string_view name) {
  name = trim_right(name);
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.substr(dot + 1) == "csv";
}

void read_parameter_file(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  // ntype already counts the class a wetland split added
  run.par.classcount = st.classes.ntype + 1;
  create_areamelta_class_arrays(run.par);
  if (st.switches.iopt == 1) io.pause("11");
  if (!st.switches.parflag) return;
  split_fln(st.files, kSlotParameterFile);
  // The split looks at the first point of the whole name; the type is judged by the
  // last point of the file's own name, so that "./basin.csv" or "basin.v2.csv" read.
  if (is_parameter_file_name(st.files.fln_slot(kSlotParameterFile))) {
    read_par(io, st, run.par, kUnitParameters, kSlotParameterFile);
    io.print(kConsole, {"parameter file read"});
    return;
  }
  io.say(kConsole, {"", "Old format .par file no longer accepted", ""});
  stop("Program aborted in WPP @ 1975");
}

}  // namespace wpp
