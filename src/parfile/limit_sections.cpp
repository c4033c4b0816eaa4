// The limit sections: for each parameter p the triplet p-dlt, p-low and p-hgh (step,
// lower and upper limit) that the suite's calibration uses. Per land-cover class, per
// river class, or one value each.

#include "common/io.hpp"
#include "common/stop.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"
#include "parfile/sections.hpp"

namespace wpp {

void read_hydrological_limits(ParReader& r) {
  ParStore& p = r.par;
  const ParKey keys[] = {
      {":akdlt", p.akdlt.all()},         {":aklow", p.aklow.all()},
      {":akhgh", p.akhgh.all()},         {":akfsdlt", p.akfsdlt.all()},
      {":akfslow", p.akfslow.all()},     {":akfshgh", p.akfshgh.all()},
      {":recdlt", p.recdlt.all()},       {":reclow", p.reclow.all()},
      {":rechgh", p.rechgh.all()},       {":r3dlt", p.r3dlt.all()},
      {":r3low", p.r3low.all()},         {":r3hgh", p.r3hgh.all()},
      {":fpetdlt", p.fpetdlt.all()},     {":fpetlow", p.fpetlow.all()},
      {":fpethgh", p.fpethgh.all()},     {":ftalldlt", p.ftalldlt.all()},
      {":ftalllow", p.ftalllow.all()},   {":ftallhgh", p.ftallhgh.all()},
      {":fratiodlt", p.fratiodlt.all()}, {":fratiolow", p.fratiolow.all()},
      {":fratiohgh", p.fratiohgh.all()}, {":retndlt", p.retndlt.all()},
      {":retnlow", p.retnlow.all()},     {":retnhgh", p.retnhgh.all()},
      {":ak2dlt", p.ak2dlt.all()},       {":ak2low", p.ak2low.all()},
      {":ak2hgh", p.ak2hgh.all()},       {":ak2fsdlt", p.ak2fsdlt.all()},
      {":ak2fslow", p.ak2fslow.all()},   {":ak2fshgh", p.ak2fshgh.all()},
      // older names of the ak2fs limits
      {":ak2scdlt", p.ak2fsdlt.all()},   {":ak2schgh", p.ak2fshgh.all()},
  };
  read_section_body(r, kHydroLimitsSection, keys);
  check_section(r, {"error in HydrologicalParLimits", ""},
                {"Error: read error in HydrologicalParLimits",
                 "Error: program aborted in read_par_parser @ 1100"},
                "Program aborted in read_par_parser @ 1101");
}

void read_global_snow_limits(ParReader& r) {
  ParStore& p = r.par;
  const ParKey keys[] = {
      {":fmadjustdlt", p.fmadjustdlt}, {":fmadjustlow", p.fmadjustlow},
      {":fmadjusthgh", p.fmadjusthgh}, {":fmalowdlt", p.fmalowdlt},
      {":fmalowlow", p.fmalowlow},     {":fmalowhgh", p.fmalowhgh},
      {":fmahighdlt", p.fmahighdlt},   {":fmahighlow", p.fmahighlow},
      {":fmahighhgh", p.fmahighhgh},   {":gladjustdlt", p.gladjustdlt},
      {":gladjustlow", p.gladjustlow}, {":gladjusthgh", p.gladjusthgh},
  };
  read_section_body(r, kGlobalSnowLimitsSection, keys);
  check_section(r, {"error in GlobalSnowParLinmits"},
                {"Error: read error in GlobalSnowParLinmits",
                 "Error: program aborted in read_par_parser @ 1137"},
                "Program aborted in read_par_parser @ 1138");
}

void read_snow_limits(ParReader& r) {
  ParStore& p = r.par;
  const ParKey keys[] = {
      {":fmdlt", p.fmdlt.all()},     {":fmlow", p.fmlow.all()},     {":fmhgh", p.fmhgh.all()},
      {":basedlt", p.basedlt.all()}, {":baselow", p.baselow.all()}, {":basehgh", p.basehgh.all()},
      {":subdlt", p.subdlt.all()},   {":sublow", p.sublow.all()},   {":subhgh", p.subhgh.all()},
      {":sdcddlt", p.sdcddlt.all()}, {":sdcdlow", p.sdcdlow.all()}, {":sdcdhgh", p.sdcdhgh.all()},
  };
  read_section_body(r, kSnowLimitsSection, keys);
  check_section(r, {"error in error in SnowParLimits"},
                {"Error: read error in error in SnowParLimits",
                 "Error: program aborted in read_par_parser @ 1173"},
                "Program aborted in read_par_parser @ 1173");
  // with rates per hour the bounds are per hour too; the step is left as given
  if (p.sublimation_mode == SublimationMode::rate) {
    for (float& v : p.sublow.all()) v *= kPerHour;
    for (float& v : p.subhgh.all()) v *= kPerHour;
  }
}

void read_routing_limits(ParReader& r) {
  ParStore& p = r.par;
  const ParKey keys[] = {
      {":flzdlt", p.flzdlt.all()},     {":flzlow", p.flzlow.all()},
      {":flzhgh", p.flzhgh.all()},     {":pwrdlt", p.pwrdlt.all()},
      {":pwrlow", p.pwrlow.all()},     {":pwrhgh", p.pwrhgh.all()},
      {":r2ndlt", p.r2ndlt.all()},     {":r2nlow", p.r2nlow.all()},
      {":r2nhgh", p.r2nhgh.all()},     {":thetadlt", p.thetadlt.all()},
      {":thetalow", p.thetalow.all()}, {":thetahgh", p.thetahgh.all()},
      {":kconddlt", p.kconddlt.all()}, {":kcondlow", p.kcondlow.all()},
      {":kcondhgh", p.kcondhgh.all()}, {":rlakedlt", p.rlakedlt.all()},
      {":rlakelow", p.rlakelow.all()}, {":rlakehgh", p.rlakehgh.all()},
      {":pooldlt", p.pooldlt.all()},   {":poollow", p.poollow.all()},
      {":poolhgh", p.poolhgh.all()},   {":r1ndlt", p.r1ndlt.all()},
      {":r1nlow", p.r1nlow.all()},     {":r1nhgh", p.r1nhgh.all()},
      {":aa2dlt", p.aa2dlt.all()},     {":aa2low", p.aa2low.all()},
      {":aa2hgh", p.aa2hgh.all()},     {":aa3dlt", p.aa3dlt.all()},
      {":aa3low", p.aa3low.all()},     {":aa3hgh", p.aa3hgh.all()},
      {":widepdlt", p.widepdlt.all()}, {":wideplow", p.wideplow.all()},
      {":widephgh", p.widephgh.all()},
  };
  read_section_body(r, kRoutingLimitsSection, keys);
  check_section(r, {"error in error in RoutingParLimits"},
                {"Error: read error in error in RoutingParLimits",
                 "Error: program aborted in read_par_parser @ 1228"},
                "Program aborted in read_par_parser @ 1229");
}

void read_global_limits(ParReader& r) {
  ParStore& p = r.par;
  Io& io = r.io;
  if (r.marker[kGlobalLimitsStart] == 0) {
    p.rlapsedlt = p.tlapsedlt = p.rainsnowtempdlt = p.radinfldlt = p.smoothdisdlt = -1.0f;
    io.say(kConsole, {"WARNING:", "New section of GlobalParLimits not found", "in the par file.",
                      "rlapsedlt,tlapsedlt,rainsnowtempdlt,radinfldlt & smoothdist",
                      "set - -1.0  <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<", ""});
    return;
  }
  const ParKey keys[] = {
      {":rlapsedlt", p.rlapsedlt},             {":rlapselow", p.rlapselow},
      {":rlapsehgh", p.rlapsehgh},             {":tlapsedlt", p.tlapsedlt},
      {":tlapselow", p.tlapselow},             {":tlapsehgh", p.tlapsehgh},
      {":rainsnowtempdlt", p.rainsnowtempdlt}, {":rainsnowtemplow", p.rainsnowtemplow},
      {":rainsnowtemphgh", p.rainsnowtemphgh}, {":radinfldlt", p.radinfldlt},
      {":radinfllow", p.radinfllow},           {":radinflhgh", p.radinflhgh},
      {":smoothdisdlt", p.smoothdisdlt},       {":smoothdislow", p.smoothdislow},
      {":smoothdishgh", p.smoothdishgh},
  };
  read_section_body(r, kGlobalLimitsSection, keys);
  check_section(r, {"read error in GlobalParLimits"},
                {"Error: read error in error in GlobalParLimits",
                 "Error: program aborted in read_par_parser @ 1258"},
                "Program aborted in read_par_parser @ 1259");

  if (p.smoothdist > p.radiusinflce / 2.0f) {
    io.say(kConsole, {"", "WARNING: smoothing dist > radius of influence/2",
                      "Likely will lead to problems in PCPGRD.exe", "and TGD.exe",
                      "with no data written to file & program hanging",
                      "Program continues with ddsflg = 1"});
    if (p.ddsflg == 0) {
      io.print(kConsole, {"Pls fix par file (Ctrl C) or hit enter to continue"});
      enter_wait(io, "paused, type [enter] to abort");
    }
  }
}

}  // namespace wpp
