// The routing, land-cover and snow sections and the interception-capacity table as
// the writer writes them: one line per parameter with one value per river class or
// land-cover class.

#include <vector>

#include "common/units.hpp"
#include "parfile/par_store.hpp"
#include "parfile/par_writer.hpp"

namespace wpp {
namespace {

constexpr float kPerDay = 24.0f;  // the store keeps sublimation per hour, the file per day

// One output line of a section. The values are a view of an array in the store, so a table of
// these copies no numbers and is valid only while the store's arrays stay in place.
struct Line {
  // The name with its colon and comma is padded with blanks to the full width, so that the value
  // columns line up: ":flz," has 5 characters and takes 13 blanks.
  std::string_view label;  // 18 characters
  std::span<const float> values;
  std::string_view comment;
};

}  // namespace

// Each parameter line carries one value per river class, in the same order as the names line.
// Those names come from w.rivtype, which write_par fills before it calls the sections.
void write_routing_section(ParWriter& w) {
  const ParStore& p = w.par;
  warn_about_names(w, w.rivtype, "river class");
  w.section(":RoutingParameters", ":EndRoutingParameters", [&] {
    w.count_line(":RiverClasses,", w.nrvr);
    w.names(":RiverClassName,  ", w.rivtype);
    // The order of the rows is the order of the lines in the file. A row added here needs its
    // array in store_is_read as well, or its length goes unchecked.
    const Line lines[] = {
        {":flz,             ", p.flz.all(), "# lower zone oefficient"},
        {":pwr,             ", p.pwr.all(), "# lower zone exponent"},
        {":r2n,             ", p.r2n.all(), "# channel Manning`s n"},
        {":theta,           ", p.theta.all(), "# wetland or bank porosity"},
        {":kcond,           ", p.kcond.all(), "# wetland/bank lateral conductivity"},
        {":rlake,           ", p.rlake.all(), "# in channel lake retardation coefficient"},
        {":r1n,             ", p.r1n.all(), "# overbank Manning`s n"},
        {":aa2,             ", p.aa2.all(), "# channel area intercept = min channel xsect area"},
        {":aa3,             ", p.aa3.all(), "# channel area coefficient"},
        {":widep,           ", p.widep.all(), "# channel width to depth ratio"},
        {":pool,            ", p.pool.all(), "# average area of zero flow pools"},
        {":mndr,            ", p.mndr.all(), "# meander channel length multiplier"},
        {":aa4,             ", p.aa4.all(), "# channel area exponent"},
        // Lower case, as files written by earlier versions have it: a reader takes
        // ":fpFactor" only, so a file written here leaves the floodplain factor at its
        // default when it is read back.
        {":fpfactor,        ", p.fpFactor.all(), "# average area of zero flow pools"},
    };
    for (const Line& l : lines) w.values(l.label, l.values, l.comment);
  });
}

// Works as a pair with write_interception_table: in the folded variant this section writes fratio
// as 1 and the table writes capacities already multiplied by it. With a capacity of 2.0 and a
// fratio of 1.5 the folded file holds 3.0 and 1.0, any other file 2.0 and 1.5, and the product is
// 3.0 in both. Both functions must therefore test the same slot, or the multiplier would count
// twice or be lost.
void write_hydrological_section(ParWriter& w) {
  const ParStore& p = w.par;
  warn_about_names(w, w.class_names(), "class");
  // the variant with the interception multiplier folded into the capacities
  const std::vector<float> ones(static_cast<std::size_t>(w.classcount), 1.0f);
  // Only a view is chosen here and the store's fratio stays unchanged. The vector of ones stands
  // outside the condition because the view must still be valid when the section body runs.
  const std::span<const float> fratio =
      w.fln_no == kSlotParFratioFolded ? std::span<const float>(ones) : p.fratio.all();
  w.section(":HydrologicalParameters", ":EndHydrologicalParameters", [&] {
    w.count_line(":LandCoverClasses,", w.classcount);
    w.names(":ClassName       ,", w.class_names(), "# class name");
    w.free_text("#Vegetationparameters");
    w.values(":fpet,            ", p.fpet.all(), "# interception evaporation factor * pet");
    w.values(":ftall,           ", p.ftall.all(), "# reduction in PET for tall vegetation");
    w.values(":fratio,          ", fratio, "# int. capacity multiplier");
    w.free_text("#SoilParameters");
    // These rows all fall under the soil heading just written; the three vegetation lines are
    // written singly above because they belong to the other heading and fratio may be replaced.
    const Line lines[] = {
        {":rec,             ", p.rec.all(), "# interflow coefficient"},
        {":ak,              ", p.ak.all(), "# infiltration coefficient bare ground"},
        {":akfs,            ", p.akfs.all(), "# infiltration coefficient snow covered ground"},
        {":retn,            ", p.retn.all(), "# upper zone retention mm"},
        {":ak2,             ", p.ak2.all(), "# recharge coefficient bare ground"},
        {":ak2fs,           ", p.ak2fs.all(), "# recharge coefficient snow covered ground"},
        {":r3,              ", p.r3.all(), "# overland flow roughness coefficient bare ground"},
        {":ds,              ", p.ds.all(), "# depression storage bare ground mm"},
        {":dsfs,            ", p.dsfs.all(), "# depression storage snow covered area mm"},
        {":r3fs,            ", p.r3fs.all(),
         "# overland flow roughness coefficient snow covered grnd"},
        {":r4,              ", p.r4.all(), "# overland flow roughness coefficient impervious area"},
        {":flint,           ", p.flint.all(), "# interception flag  1=on  <1=off"},
        {":fcap,            ", p.fcap.all(), "# not used - replaced by retn (retention)"},
        {":ffcap,           ", p.ffcap.all(), "# wilting point - mm of water in uzs"},
        {":spore,           ", p.spore.all(), "# soil porosity"},
    };
    for (const Line& l : lines) w.values(l.label, l.values, l.comment);
  });
}

// Takes the second row of both depletion tables without a test, since store_is_read has already
// refused a store in which they do not have two rows.
void write_snow_section(ParWriter& w) {
  const ParStore& p = w.par;
  // Given to each line of the section except idump and nsdc, which hold a class number and a
  // number of points and use the default field.
  constexpr ParField f = ParField::f12_3;
  w.section(":SnowParameters", ":EndSnowParameters", [&] {
    w.values(":fm,              ", p.fm.all(), "# melt factor mm/dC/hour", f);
    w.values(":base,            ", p.base.all(), "# base temperature dC", f);
    // Only one of the two lines may be written, because the reader sets its sublimation mode from
    // the key it meets. A stored rate of 0.05 per hour goes out as 1.2 per day, and the reader
    // scales it back to an hourly rate.
    if (p.sublimation_mode == SublimationMode::factor)
      w.values(":sublim_factor,   ", p.sublim_factor.all(), "# sublimation factor ratio", f);
    else
      w.values(":sublim_rate,     ", times(p.sublim_rate.all(), kPerDay),
               "# sublimation rate mm/day", f);
    // row 2 of each depletion curve is the point the file gives; row 1 is always 0
    w.values(":sdcd,            ", p.sdcd.row(2), "# swe for 100% snow covered area", f);
    w.values(":fmn,             ", p.fmn.all(), "# -ve melt factor", f);
    w.values(":uadj,            ", p.uadj.all(), "# not used", f);
    w.values(":tipm,            ", p.tipm.all(), "# coefficient for ati", f);
    w.values(":rho,             ", p.rho.all(), "# snow density", f);
    w.values(":whcl,            ", p.whcl.all(), "# fraction of swe as water in ripe snow", f);
    w.values(":alb,             ", p.alb.all(), "# albedo", f);
    w.values(":idump,           ", p.idump.all(), "# receiving class for snow redistribution");
    w.values(":snocap,          ", p.snocap.all(), "# max swe before redistribution", f);
    w.values(":nsdc,            ", p.nsdc.all(), "# no of points on scd curve - only 1 allowed");
    w.values(":sdcsca,          ", p.sdcsca.row(2), "# snow covered area - ratio=1.0", f);
  });
}

// Writes twelve lines, one per month, each with one capacity per land-cover class. Month m is row
// m of the store but entry m - 1 of the label and comment lists, so January is row 1 and entry 0.
void write_interception_table(ParWriter& w) {
  const ParStore& p = w.par;
  static constexpr std::string_view kLabels[12] = {
      ":IntCap_Jan,      ", ":IntCap_Feb,      ", ":IntCap_Mar,      ", ":IntCap_Apr,      ",
      ":IntCap_May,      ", ":IntCap_Jun,      ", ":IntCap_Jul,      ", ":IntCap_Aug,      ",
      ":IntCap_Sep,      ", ":IntCap_Oct,      ", ":IntCap_Nov,      ", ":IntCap_Dec,      "};
  static constexpr std::string_view kComments[12] = {
      "# interception capacity jan mm", "# interception capacity feb mm",
      "# interception capacity mar mm", "# interception capacity apr mm",
      "# interception capacity may mm", "# interception capacity jun mm",
      "# interception capacity jul mm", "# interception capacity aug mm",
      "# interception capacity sep mm", "# interception capacity oct mm",
      "# interception capacity nov mm", "# interception capacity dec mm"};
  const bool folded = w.fln_no == kSlotParFratioFolded;
  // One buffer serves all twelve months. It is declared outside the loop because the view handed
  // to values() points into it, and each month is written out before the next overwrites it.
  std::vector<float> month(static_cast<std::size_t>(w.classcount));
  // the marker keeps the trailing blank of files written by earlier versions
  w.section(":InterceptionCapacityTable ", ":EndInterceptionCapacityTable", [&] {
    for (int m = 1; m <= 12; ++m) {
      // Unless the multiplier is folded in, the row goes out straight from the store and the
      // buffer stays unused.
      std::span<const float> values = p.intcap.row(m);
      if (folded) {
        // Classes count from 1 and the buffer from 0: for January and class 2, a capacity of 2.0
        // and a fratio of 1.5 put 3.0 into month[1].
        for (int i = 1; i <= w.classcount; ++i)
          month[static_cast<std::size_t>(i - 1)] = p.intcap(m, i) * p.fratio(i);
        values = month;
      }
      w.values(kLabels[m - 1], values, kComments[m - 1], ParField::f12_3);
    }
  });
}

}  // namespace wpp
