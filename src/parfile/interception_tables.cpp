// The monthly interception-capacity table, its adjustments, and the monthly
// evapotranspiration table: one line per month, one value per land-cover class.

#include <array>
#include <span>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {
namespace {

constexpr std::array<std::string_view, 12> kIntCapKeys{
    ":IntCap_Jan", ":IntCap_Feb", ":IntCap_Mar", ":IntCap_Apr", ":IntCap_May", ":IntCap_Jun",
    ":IntCap_Jul", ":IntCap_Aug", ":IntCap_Sep", ":IntCap_Oct", ":IntCap_Nov", ":IntCap_Dec"};

// "Montly" without the h: the keywords as the suite has always spelled them
constexpr std::array<std::string_view, 12> kMonthlyEtKeys{
    ":Montly_ET_Jan", ":Montly_ET_Feb", ":Montly_ET_Mar", ":Montly_ET_Apr",
    ":Montly_ET_May", ":Montly_ET_Jun", ":Montly_ET_Jul", ":Montly_ET_Aug",
    ":Montly_ET_Sep", ":Montly_ET_Oct", ":Montly_ET_Nov", ":Montly_ET_Dec"};

// One key per month, filling that month's row of `table`.
void read_monthly_table(ParReader& r, int section, const std::array<std::string_view, 12>& names,
                        Grid<float>& table) {
  const ParKey keys[] = {
      {names[0], table.row(1)},  {names[1], table.row(2)},   {names[2], table.row(3)},
      {names[3], table.row(4)},  {names[4], table.row(5)},   {names[5], table.row(6)},
      {names[6], table.row(7)},  {names[7], table.row(8)},   {names[8], table.row(9)},
      {names[9], table.row(10)}, {names[10], table.row(11)}, {names[11], table.row(12)},
  };
  read_section_body(r, section, keys);
}

constexpr float kWaterIntcapCap = 1.0e-6f;

void warn_water_ftall(Io& io, float value) {
  io.say(kConsole, {"", "Warning:", "ftall for the water class has an inappropriate value",
                    "It should be 0.1 < ftall(water) < 1.5", ""});
  io.print(kConsole, {"Your value =", value});
  io.say(kUnitSideLog, {"Warning: ftall for the water class has an inappropriate value",
                        "Warning: It should be 0.1 < ftall(water) < 1.5"});
  io.print(kUnitSideLog, {"Warning: Your value =", value});
  io.print(kUnitSideLog, {"Warning: A good initial value is fpet for water = 1.0"});
}

}  // namespace

void read_interception_table(ParReader& r) {
  read_monthly_table(r, kInterceptionSection, kIntCapKeys, r.par.intcap);
  check_section(r, {"error in :Interception table", ""},
                {"Error: read error in Interception table",
                 "Error: program aborted in read_par_parser @ 803"},
                "Program aborted in read_par_parser @ 803");
}

void adjust_interception(ParReader& r) {
  ParStore& p = r.par;
  const int classcount = p.classcount;
  // The water class is the one before the impervious class; a store of fewer than two
  // classes has none.
  if (classcount >= 2) {
    const int water = classcount - 1;
    for (int m = 1; m <= 12; ++m) {
      float& v = p.intcap(m, water);
      if (!(v < kWaterIntcapCap)) v = kWaterIntcapCap;  // a NaN is capped too
    }
    const float f = p.ftall(water);
    if (f <= 0.1f || f > 1.5f) warn_water_ftall(r.io, f);
  }
  for (int m = 1; m <= 12; ++m)
    for (float& v : p.intcap.row(m))
      if (p.a11 > v) v = p.a11;
  if (r.st.switches.iopt == 2) r.io.print(kConsole, {"param 10a"});
  p.monthly_et.fill(0.0f);
}

void read_evaporation_table(ParReader& r) {
  read_monthly_table(r, kEvapSection, kMonthlyEtKeys, r.par.monthly_et);
  if (r.parstatus == 0) return;
  r.io.say(kConsole, {"error in :MonthlyEvaporatioTabble", ""});
  enter_wait(r.io, "paused, type [enter] to abort");
  stop("Program aborted in read_par_parser @ 593");
}

}  // namespace wpp
