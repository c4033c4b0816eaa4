// The global section and the optimiser switches as the writer writes them: one value
// per line between a fixed label and a comment.

#include "common/units.hpp"
#include "parfile/par_store.hpp"
#include "parfile/par_writer.hpp"

namespace wpp {
namespace {

// One line of the global section, built as a row of a table and used up within the same call.
struct RealLine {
  std::string_view label;  // 14 characters
  // A reference and not a copy, so a row should not be kept beyond the function that builds it.
  const float& value;
  std::string_view comment;
  // Three decimals suit most rows, but the two lapse rates ask for six: 0.0064 would shrink to
  // 0.006 with three and is kept as 0.006400 with six.
  int decimals = 3;
};

}  // namespace

// The integers are written singly and the real values run through one table, whose order is the
// order of the lines in the file.
void write_global_section(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":GlobalParameters", ":EndGlobalParameters", [&] {
    // a file written here always sets the debug level 1 when it is read
    w.integer_line(":iopt,           ", 1, ",# debug level");
    // This is the value that write_par has just restored from itype_before_read, so that
    // assignment must stay ahead of this call.
    w.integer_line(":itype,          ", p.itype, ",# channel type - floodplain/no");
    w.integer_line(":itrace,         ", p.itrace, ",# Tracer choice");
    // the comments as the suite's files have always carried them, spelling included
    const RealLine lines[] = {
        {":a1,          ", p.a1, ",# ice cover weighting factor"},
        {":a2,          ", p.a2, ",# swe correction threshold"},
        {":a3,          ", p.a3, ",# error penalty coefficient"},
        {":a4,          ", p.a4, ",# error penalty threshold"},
        {":a5,          ", p.a5, ",# API coefficien"},
        {":a6,          ", p.a6, ",# Minimum routing time step in seconds"},
        {":a7,          ", p.a7, ",# weighting - old vs. new sca value"},
        {":a8,          ", p.a8, ",# min temperature time offset"},
        {":a9,          ", p.a9, ",# max heat deficit /swe ratio"},
        {":a10,         ", p.a10, ",# exponent on uz discharce function"},
        {":a11,         ", p.a11, ",# bare ground equiv. veg height for ev"},
        {":a12,         ", p.a12, ",# min precip rate for smearing"},
        {":a13,         ", p.a13, ",# "},
        {":fmadjust,    ", p.fmadjust, ",# snowmelt ripening rate"},
        {":fmalow,      ", p.fmalow, ",# min melt factor multiplier"},
        {":fmahigh,     ", p.fmahigh, ",# max melt factor multiplier"},
        {":gladjust,    ", p.gladjust, ",# glacier melt factor multiplier"},
        {":rlapse,      ", p.rlapse, ",# precip lapse rate mm/m", 6},
        {":tlapse,      ", p.tlapse, ",# temperature lapse rate dC/m", 6},
        {":rainsnowtemp,", p.rainsnowtemp, ",# rain/snow temperature"},
        {":radiusinflce,", p.radiusinflce, ",# radius of influence km"},
        {":smoothdist,  ", p.smoothdist, ",# smoothing distance km"},
        {":elvref,      ", p.elvref, ",# reference elevation"},
        {":flgevp2  ,   ", p.flgevp2, ",# 1=pan;4=Hargreaves;3=Priestley-Taylor"},
        {":albe  ,      ", p.albe, ",# albedo????"},
        {":tempa2,      ", p.tempa2, ",# "},
        {":tempa3,      ", p.tempa3, ",# "},
        {":tton  ,      ", p.tton, ",# "},
        {":lat   ,      ", p.lat, ",# latitude"},
        {":chnl(1),     ", p.chnl(1), ",# manning`s n multiplier"},
        {":chnl(2),     ", p.chnl(2), ",# manning`s n multiplier"},
        {":chnl(3),     ", p.chnl(3), ",# manning`s n multiplier"},
        {":chnl(4),     ", p.chnl(4), ",# manning`s n multiplier"},
        {":chnl(5),     ", p.chnl(5), ",# manning`s n multiplier"},
    };
    // The chnl multipliers take one line per element, with the index as part of the label;
    // store_is_read has made sure that there are exactly five.
    for (const RealLine& l : lines) w.real_line(l.label, l.value, l.comment, l.decimals);
  });
}

// The section has five lines, or six when the slot names one of the two variants. The value of the
// extra line follows from the slot alone and is not read from the store.
void write_optimiser_switches(ParWriter& w) {
  const ParStore& p = w.par;
  w.section(":OptimizationSwitches", ":EndOptimizationSwitches", [&] {
    // Labels here are padded to 8 characters, the length of ":ddsflg," and ":errflg,", so the
    // values start in one column.
    w.integer_line(":numa,  ", p.numa, ",# PS optimization 1=yes 0=no");
    w.integer_line(":nper,  ", p.nper, ",# opt 1=delta 0=absolute");
    w.integer_line(":kc,    ", p.kc, ",# no of times delta halved");
    w.integer_line(":maxn,  ", p.maxn, ",# max no of trials");
    // only the two variants of the file carry the switch, each with its own value
    if (w.fln_no == kSlotParOptimiserOn || w.fln_no == kSlotParFratioFolded)
      w.integer_line(":ddsflg,", w.fln_no == kSlotParOptimiserOn ? 1 : 0,
                     ",# 0=single run  1=DDS ");
    w.integer_line(":errflg,", p.errflg, ",# 1=wMSE 2=SSE 3=wSSE 4=VOL ");
  });
}

}  // namespace wpp
