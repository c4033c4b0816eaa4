// The land-cover class names brought to their standard forms, the optimiser switch
// replaced from ddsflg_override.txt, and the two wetland classes of an optimiser run
// made to share their melt and interception values.

#include <array>
#include <string>
#include <string_view>

#include "common/io.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

struct StandardName {
  std::string_view prefix;  // compared with the name's first characters, case counting
  std::string_view name;
};

// In the order of the tests; each test sees what the ones before it wrote.
constexpr std::array<StandardName, 18> kStandardNames{{
    {"GLACIER", "glacier"},
    {"glacier", "glacier"},
    {"Glacier", "glacier"},
    {" glacier", "glacier"},
    {" GLACIER", "glacier"},
    {" Glacier", "glacier"},
    {"WETLAND", "wetland"},
    {"wetland", "wetland"},
    {"Wetland", "wetland"},
    {" wetland", "wetland"},
    {" WETLAND", "wetland"},
    {" Wetland", "wetland"},
    {"WATER", "water"},
    {"water", "water"},
    {"Water", "water"},
    {" water", "water"},
    {" WATER", "water"},
    {" Water", "water"},
}};

constexpr std::string_view kOverrideFile = "ddsflg_override.txt";

}  // namespace

void normalise_class_names(ParReader& r) {
  ParStore& p = r.par;
  const int cc = p.classcount < 1 ? 0 : p.classcount;
  for (int i = 1; i <= cc; ++i) {
    Text& name = p.parclassname[static_cast<std::size_t>(i)];
    for (const StandardName& s : kStandardNames)
      if (name.starts_with(s.prefix)) name = s.name;
  }
}

void override_ddsflg(ParReader& r) {
  ParStore& p = r.par;
  if (p.ddsflg < 1) return;
  Io& io = r.io;
  if (Io::exists(kOverrideFile)) {
    // a file that cannot be opened or read ends the run with a diagnostic that names it
    io.open(kUnitDdsOverride, kOverrideFile, OpenStatus::old_file);
    io.read(kUnitDdsOverride, {p.ddsflg}, nullptr, "the optimiser switch");
    io.say(kConsole, {std::string(45, '-'), "DDS_flag set to `0` for normal production run", ""});
    io.close(kUnitDdsOverride);
  }
  const int cc = p.classcount;
  if (p.ddsflg != 1 || cc < 4) return;
  const int uncoupled = cc - 3, coupled = cc - 2;
  if (!p.parclassname[static_cast<std::size_t>(uncoupled)].starts_with("wetland") ||
      !p.parclassname[static_cast<std::size_t>(coupled)].starts_with("wetland"))
    return;
  p.fratio(coupled) = p.fratio(uncoupled);
  p.fm(coupled) = p.fm(uncoupled);
  p.base(coupled) = p.base(uncoupled);
  p.sublim_rate(coupled) = p.sublim_rate(uncoupled);
  io.print(kConsole, {"fratio, fm, base & subl set equal for wl classes"});
}

}  // namespace wpp
