#pragma once
// The parameter store: everything a parameter file can set. One REAL array per
// land-cover parameter (entry i for class i = 1..classcount) and per river-class
// parameter (entry k for river class k = 1..nrvr), the limit triplets (p followed by
// dlt, low and hgh: step, lower and upper limit of p), the class-name list, the
// monthly tables and the global scalars. The reader creates it in its groups when
// `classcount` and `nrvr` are known, sets the defaults, fills it from the file; the
// checks correct it and the writer writes it back. It lives as long as the run.

#include <cstdint>
#include <vector>

#include "common/grid.hpp"
#include "common/text.hpp"
#include "common/text_table.hpp"
#include "parfile/limit_tables.hpp"

namespace wpp {

class Io;

inline constexpr int kParClassNameLength = 10;  // class and river-class names
inline constexpr int kParCommentLength = 72;    // header comment lines kept for the writer
inline constexpr int kMaxParComments = 100;

// Sublimation rates and their limits are given per day and kept per hour.
inline constexpr float kPerHour = 1.0f / 24.0f;

// What the last sublimation line of the snow section gave.
enum class SublimationMode : std::int32_t { none = 0, factor = 1, rate = 2 };

struct ParStore {
  // --- counts
  // Land-cover classes including the impervious class, as the builder fixes them
  // (ntype + 1) before the reader runs. The map header's class count is a REAL of the
  // basin store; this is the whole number that sizes every per-class array.
  int classcount = 0;
  int parnrvr = 0;        // the river-class count the file states (:RiverClasses)
  int parclasscount = 0;  // the class count the file states (:LandCoverClasses)

  // --- group areamelta of the builder: created before the reader runs
  Vec<std::int32_t> idump;  // class that receives redistributed snow
  Vec<std::int32_t> nsdc;   // points of the depletion curve (only 1 is allowed)
  Vec<float> snocap;        // largest snow water equivalent before redistribution

  // --- land-cover parameters, one entry per class
  Vec<float> ds, dsfs, rec, ak, akfs, retn, ak2, ak2fs, r3, r3fs, r4, fpet, ftall, flint, fcap,
      ffcap, spore, fratio;
  std::vector<Text> parclassname;  // entries 1..classcount of 10 characters; index 0 unused
  Vec<float> chnl;                 // five channel roughness multipliers

  // --- snow parameters, one entry per class
  Vec<float> fm, base, fmn, uadj, tipm, rho, whcl, alb, sublim_factor;
  Vec<float> sublim_rate;  // mm per day in the file, kept per hour
  Grid<float> sdcsca;      // (2, classcount): row 1 is 0, row 2 from the file
  Grid<float> sdcd;        // (2, classcount): row 1 is 0, row 2 from the file
  SublimationMode sublimation_mode = SublimationMode::none;

  // --- monthly tables
  Grid<float> intcap;  // (month 1..12, class): interception capacity, mm
  // Monthly evapotranspiration, indexed (month, class): the file gives one line per
  // month, so each month's values lie together.
  Grid<float> monthly_et;

  // --- river-class parameters, one entry per river class
  Vec<float> flz, pwr, r1n, r2n, mndr, aa2, aa3, aa4, theta, widep, kcond, pool, rlake, fpFactor;

  // --- global parameters
  std::int32_t itype = 0, itrace = 0;
  float a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0, a7 = 0, a8 = 0, a9 = 0, a10 = 0, a11 = 0,
        a12 = 0;
  float a13 = 0;  // written by the writer only
  float fmadjust = 0, fmalow = 0, fmahigh = 0, gladjust = 0, rlapse = 0, tlapse = 0, elvref = 0,
        rainsnowtemp = 0, radiusinflce = 0, smoothdist = 0, flgevp2 = 0, albe = 0, tempa2 = 0,
        tempa3 = 0, tton = 0, lat = 0;
  float itype_before_read = 0;  // itype when the defaults were set; the writer writes it

  // --- optimiser switches
  std::int32_t numa = 0, nper = 0, kc = 0, maxn = 0, ddsflg = 0, errflg = 0;

  // --- limit triplets, one table per section (limit_tables.hpp): one value per
  // land-cover class, per river class, or one value each
  LimitSection<Vec<float>, kHydrologicalLimits> hydrological_limits;
  LimitSection<Vec<float>, kSnowLimits> snow_limits;
  LimitSection<Vec<float>, kRoutingLimits> routing_limits;
  LimitSection<float, kApiLimits> api_limits;
  LimitSection<float, kGlobalSnowLimits> global_snow_limits;
  LimitSection<float, kGlobalLimits> global_limits;

  // --- header comment lines of the file ("#" lines before the global section)
  std::vector<Text> parcomment;  // 72 characters each, at most 100
};

// The builder's per-class arrays that the snow section fills (idump, nsdc, snocap),
// created zeroed with `classcount` entries. Stops the run when the memory cannot be had.
void create_areamelta_class_arrays(ParStore& par);

// Creates the groups of the store that do not exist yet, zeroed, and sets the
// defaults. `rivtype` is the basin store's table of river-class names (index 0
// unused): created with `nrvr` entries when it does not exist, and grown to `nrvr`
// entries when the builder made it shorter (a basin of more river classes than elements). Each
// group stops the run with its own text when its memory cannot be had.
void create_par_store(Io& io, ParStore& par, TextTable& rivtype, int nrvr);

}  // namespace wpp
