// The six limit sections as the writer writes them: for each parameter p its step,
// lower limit and upper limit (p followed by dlt, low and hgh), one value each or one
// per river class or land-cover class.

#include <vector>

#include "parfile/par_store.hpp"
#include "parfile/par_writer.hpp"

namespace wpp {

void write_global_snow_limits(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":GlobalSnowParLimits", ":EndGlobalSnowParLimits", [&] {
    w.triplet("# snowmelt ripening rate", "fmadjust", 20, p.fmadjustdlt, p.fmadjustlow, p.fmadjusthgh);
    w.triplet("# min melt factor multiplier", "fmalow", 20, p.fmalowdlt, p.fmalowlow, p.fmalowhgh);
    w.triplet("# max melt factor multiplier", "fmahigh", 20, p.fmahighdlt, p.fmahighlow, p.fmahighhgh);
    w.triplet("# glacier melt factor multiplier", "gladjust", 20, p.gladjustdlt, p.gladjustlow,
              p.gladjusthgh);
  });
}

void write_global_limits(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":GlobalParLimits", ":EndGlobalParLimits", [&] {
    w.triplet("# precip lapse rate", "rlapse", 18, p.rlapsedlt, p.rlapselow, p.rlapsehgh);
    w.triplet("# temperature lapse rate", "tlapse", 18, p.tlapsedlt, p.tlapselow, p.tlapsehgh);
    w.triplet("# rain/snow temperature", "rainsnowtemp", 18, p.rainsnowtempdlt, p.rainsnowtemplow,
              p.rainsnowtemphgh);
    w.triplet("# radius of influence", "radinfl", 18, p.radinfldlt, p.radinfllow, p.radinflhgh);
    w.triplet("# smoothing distance", "smoothdis", 18, p.smoothdisdlt, p.smoothdislow, p.smoothdishgh);
  });
}

void write_api_limits(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":APILimits", ":EndAPILimits", [&] { w.triplet({}, "a5", 20, p.a5dlt, p.a5low, p.a5hgh); });
}

void write_routing_limits(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":RoutingParLimits", ":EndRoutingParLimits", [&] {
    w.names(":RiverClassName,  ", w.rivtype);
    // "oefficient" and the narrower labels of r1n, aa2, aa3 and pool: as the suite's
    // files have always carried them
    w.triplet("# lower zone oefficient", "flz", 18, p.flzdlt.all(), p.flzlow.all(), p.flzhgh.all());
    w.triplet("# lower zone exponent", "pwr", 18, p.pwrdlt.all(), p.pwrlow.all(), p.pwrhgh.all());
    w.triplet("# channel Manning`s n", "r2n", 18, p.r2ndlt.all(), p.r2nlow.all(), p.r2nhgh.all());
    w.triplet("# wetland or bank porosity", "theta", 18, p.thetadlt.all(), p.thetalow.all(),
              p.thetahgh.all());
    w.triplet("# wetland/bank lateral conductivity", "kcond", 18, p.kconddlt.all(), p.kcondlow.all(),
              p.kcondhgh.all());
    w.triplet("# in channel lake retardation coefficient", "rlake", 18, p.rlakedlt.all(),
              p.rlakelow.all(), p.rlakehgh.all());
    w.triplet("# overbank retardation coefficient", "r1n", 16, p.r1ndlt.all(), p.r1nlow.all(),
              p.r1nhgh.all());
    w.triplet("# channel area constant", "aa2", 16, p.aa2dlt.all(), p.aa2low.all(), p.aa2hgh.all());
    w.triplet("# channel area coefficient", "aa3", 16, p.aa3dlt.all(), p.aa3low.all(), p.aa3hgh.all());
    w.triplet("# width / depth ratio", "widep", 18, p.widepdlt.all(), p.wideplow.all(), p.widephgh.all());
    w.triplet("# pool (fill & spill) channel fraction", "pool", 17, p.pooldlt.all(), p.poollow.all(),
              p.poolhgh.all());
  });
}

void write_hydrological_limits(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":HydrologicalParLimits", ":EndHydrologicalParLimits", [&] {
    // the comment of the rec triplet heads the section, as in files of earlier versions
    w.text("# interflow coefficient");
    w.names(":ClassName       ,", w.class_names(), "# class name");
    w.free_text("#VegetationParameters");
    w.triplet("# interception evaporation factor * pet", "fpet", 18, p.fpetdlt.all(), p.fpetlow.all(),
              p.fpethgh.all());
    w.triplet("# reduction in PET for tall vegetation", "ftall", 18, p.ftalldlt.all(), p.ftalllow.all(),
              p.ftallhgh.all());
    w.triplet("# multiplier for interception capacity", "fratio", 19, p.fratiodlt.all(),
              p.fratiolow.all(), p.fratiohgh.all());
    w.free_text("#SoilParameters");
    w.triplet({}, "rec", 18, p.recdlt.all(), p.reclow.all(), p.rechgh.all());
    w.triplet("# infiltration coefficient bare ground", "ak", 18, p.akdlt.all(), p.aklow.all(),
              p.akhgh.all(), ParField::f12_3);
    w.triplet("# infiltration coefficient snow covered ground", "akfs", 18, p.akfsdlt.all(),
              p.akfslow.all(), p.akfshgh.all(), ParField::f12_3);
    w.triplet("# upper zone retention mm", "retn", 18, p.retndlt.all(), p.retnlow.all(), p.retnhgh.all());
    w.triplet("# recharge coefficient bare ground", "ak2", 18, p.ak2dlt.all(), p.ak2low.all(),
              p.ak2hgh.all());
    w.triplet("# recharge coefficient snow covered ground", "ak2fs", 20, p.ak2fsdlt.all(),
              p.ak2fslow.all(), p.ak2fshgh.all());
    w.triplet("# overland flow roughness coeff bare ground", "r3", 18, p.r3dlt.all(), p.r3low.all(),
              p.r3hgh.all());
  });
}

void write_snow_limits(ParWriter& w) {
  const ParStore& p = w.par;
  // the sublimation bounds go per day unless the sublimation is a ratio; the step as stored
  const float per_day = p.sublimation_mode == SublimationMode::factor ? 1.0f : 24.0f;
  const std::vector<float> sublow = times(p.sublow.all(), per_day);
  const std::vector<float> subhgh = times(p.subhgh.all(), per_day);
  w.section(":SnowParLimits", ":EndSnowParLimits", [&] {
    w.names(":ClassName       ,", w.class_names(), "# class name");
    w.triplet("# melt factor mm/dC/hour", "fm", 18, p.fmdlt.all(), p.fmlow.all(), p.fmhgh.all());
    w.triplet("# base temperature dC", "base", 18, p.basedlt.all(), p.baselow.all(), p.basehgh.all());
    w.triplet("# sublimation factor OR ratio", "sub", 18, p.subdlt.all(), sublow, subhgh);
    w.triplet("# sdcd", "sdcd", 18, p.sdcddlt.all(), p.sdcdlow.all(), p.sdcdhgh.all());
  });
}

}  // namespace wpp
