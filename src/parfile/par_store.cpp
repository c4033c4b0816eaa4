/*
 * Creates the arrays of a ParStore in groups and sets their defaults. create_par_store walks the
 * groups in a fixed order and passes one Budget through them, so that their sizes are judged as a
 * sum. A group that is already there is skipped, judged by one of its arrays or, for rivtype, by
 * its size; otherwise it is created zeroed, or the run stops with the group's own messages. The
 * defaults come last because zeroing would wipe them. create_areamelta_class_arrays stands apart,
 * with a memory check of its own and no test for arrays that exist.
 */
#include "parfile/par_store.hpp"

#include <initializer_list>
#include <new>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"

namespace wpp {
namespace {

// A count below 1 becomes 0, so the later casts to unsigned types cannot wrap to huge sizes: -3
// gives 0, 7 stays 7.
std::int64_t clamp_count(int n) { return n < 1 ? 0 : n; }

// Bytes that the store holds already: a group is only created when it fits on top.
struct Budget {
  // Grows by granted requests only; a refused one leaves the sum as it was. With 100 bytes held, a
  // request for 50 asks memory_allows about 150.
  std::uint64_t held = 0;
  bool allows(std::uint64_t bytes) {
    if (!memory_allows(held + bytes)) return false;
    held += bytes;
    return true;
  }
};

// Creates every vector with n zeroed entries; false when one cannot be had.
template <class T>
bool create_zeroed(std::int64_t n, std::initializer_list<Vec<T>*> vs) {
  // Returns at the first failure and leaves the earlier vectors created. Nothing is rolled back,
  // since the callers end the run on false.
  for (Vec<T>* v : vs) {
    if (!v->create(n)) return false;
    v->fill(T{});
  }
  return true;
}

// Creates every store of a limit section with n zeroed entries.
template <const auto& Rows>
bool create_zeroed(std::int64_t n, LimitSection<Vec<float>, Rows>& s) {
  for (LimitTriplet<Vec<float>>& t : s.triplets)
    if (!create_zeroed<float>(n, {&t.dlt, &t.low, &t.hgh})) return false;
  return true;
}

// Bytes of the stores of a limit section of n entries each.
template <const auto& Rows>
std::uint64_t bytes_of(const LimitSection<Vec<float>, Rows>&, std::int64_t n) {
  // Three stores (dlt, low, hgh) for each table row: with 4-byte floats, 2 rows and n = 10 take 3
  // * 2 * 4 * 10 = 240 bytes. The section argument only serves to deduce Rows.
  return 3 * Rows.size() * sizeof(float) * static_cast<std::uint64_t>(n);
}

bool create_zeroed(Grid<float>& g, std::int64_t rows, std::int64_t cols) {
  if (!g.create(rows, cols)) return false;
  g.fill(0.0f);
  return true;
}

bool create_names(std::vector<Text>& names, std::int64_t n) {
  // The exception becomes a false result, so that the caller can write its own log lines before it
  // stops the run.
  try {
    // One entry more than n, because names are indexed from 1; n = 0 still gives the unused entry
    // 0.
    names.assign(static_cast<std::size_t>(n) + 1, Text(kParClassNameLength));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Bytes charged to the budget for one name: the Text object and 16 more.
constexpr std::uint64_t kNameBytes = sizeof(Text) + 16;

void say_side_log(Io& io, std::initializer_list<std::string_view> lines) {
  io.say(kUnitSideLog, lines);
}

void create_rivtype(Io& io, TextTable& rivtype, std::int64_t nrvr, Budget& budget) {
  // A run's builder gives rivtype one entry per element; a basin with more river
  // classes than elements still needs a name for every river class. The names pass
  // through a list of their own while their line is read.
  if (static_cast<std::int64_t>(rivtype.size()) > nrvr) return;
  // The size counts index 0. With nrvr = 5 a table of size 6 passes the test above and is left
  // alone, while one of size 5 is created again with 6 entries.
  bool ok = budget.allows(kNameBytes * static_cast<std::uint64_t>(nrvr + 1));
  if (ok) ok = rivtype.create(static_cast<std::size_t>(nrvr) + 1, kParClassNameLength);
  if (ok) return;
  say_side_log(io, {"Error: with allocation of rivtype in rdpar",
                    "Error: program aborted in read_par_parser @ 122"});
  stop("Error with allocation of rivtype in rdpar");
}

void create_hydrological_arrays(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  // ds stands for the whole group: when it exists, the limits, chnl, intcap and the class names
  // are taken to exist too.
  if (p.ds.exists()) return;
  const std::initializer_list<Vec<float>*> parameters = {
      &p.ds,   &p.dsfs, &p.r3,    &p.r4,   &p.r3fs,  &p.rec,    &p.ak,
      &p.akfs, &p.retn, &p.ak2fs, &p.fpet, &p.ftall, &p.fratio, &p.ak2};
  // Four bytes for each float: 14 arrays of n entries and the 5 of chnl, so n = 10 gives 4 * (140
  // + 5) = 580 bytes before the limits. An array added to the list is counted through
  // parameters.size(). The && chain creates nothing when the budget refuses.
  bool ok = budget.allows(4 * (parameters.size() * static_cast<std::uint64_t>(n) + 5) +
                          bytes_of(p.hydrological_limits, n)) &&
            create_zeroed<float>(n, parameters) && create_zeroed<float>(5, {&p.chnl}) &&
            create_zeroed(n, p.hydrological_limits);
  if (!ok) {
    io.print(kConsole, {"Error with allocation hydrological arrays @ 145"});
    stop("");
  }
  // 48 is twelve months of 4 bytes for each class of intcap. The names take n + 1 entries, as
  // create_names adds index 0.
  ok = budget.allows(48 * static_cast<std::uint64_t>(n) +
                     kNameBytes * static_cast<std::uint64_t>(n + 1)) &&
       create_zeroed(p.intcap, 12, n) && create_names(p.parclassname, n);
  if (!ok) {
    say_side_log(io, {"Error: with allocation of hydrological arrays @ 157",
                      "Error: program aborted in read_par_parser @ 158"});
    io.print(kConsole, {"Error with allocation hydrological arrays @ 159"});
    stop("Error: program aborted in read_par_parser @ 159");
  }
}

void create_areaoptsa(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  // The dlt store of the first row stands for the whole section, so the table needs at least one
  // row.
  if (p.snow_limits.triplets.front().dlt.exists()) return;
  bool ok = budget.allows(bytes_of(p.snow_limits, n)) && create_zeroed(n, p.snow_limits);
  if (ok) return;
  say_side_log(io, {"Error:with allocation of areaoptsa arrays @ 174",
                    "Error: program aborted in read_par_parser @ 175"});
  stop("error with allocation of areaoptsa arrays @ 196");
}

void create_areamelta(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  if (p.base.exists()) return;
  // 28 is seven arrays of 4 bytes per class; the factor has to change together with the list below
  // it.
  bool ok = budget.allows(28 * static_cast<std::uint64_t>(n)) &&
            create_zeroed<float>(n, {&p.base, &p.fm, &p.fmn, &p.whcl, &p.tipm, &p.uadj, &p.rho});
  if (ok) return;
  say_side_log(io, {"Error: with allocation of areamelta arrays in read_par",
                    "Error: program aborted in read_par_parser @ 191"});
  stop("Warning: error with allocation of areamelta arrays in read_par");
}

void create_evap_arrays(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  if (p.monthly_et.exists()) return;
  // 76 is 48 bytes for the twelve monthly values of a class in monthly_et and 28 for the seven
  // single arrays.
  bool ok =
      budget.allows(76 * static_cast<std::uint64_t>(n)) && create_zeroed(p.monthly_et, 12, n) &&
      create_zeroed<float>(
          n, {&p.sublim_factor, &p.sublim_rate, &p.flint, &p.ffcap, &p.fcap, &p.spore, &p.alb});
  if (ok) return;
  say_side_log(io, {"Error: error with allocation of evap arrays in read_par",
                    "Error: program aborted in read_par_parser @ 209"});
  stop("Warning: error with allocation of evap arrays in read_par");
}

// Here and in create_area4_parameters n counts river classes, not land-cover classes.
void create_area4_limits(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  if (p.routing_limits.triplets.front().dlt.exists()) return;
  bool ok = budget.allows(bytes_of(p.routing_limits, n)) && create_zeroed(n, p.routing_limits);
  if (ok) return;
  say_side_log(
      io, {"Error: with allocation of area4 arrays in rdpar @ 524",
           "Error: Try setting numa = 0 in the par file", "Error: program aborted in rdpar @ 626"});
  io.say(kConsole, {"Error with allocation of area4 arrays in rdpar @ 524",
                    "Try setting numa = 0 in the par file", ""});
  say_side_log(io, {"Error: program aborted in rdpar @ 626",
                    "Error: program aborted in read_par_parser @ 240"});
  stop("program aborted in rdpar @ 626");
}

void create_area4_parameters(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  if (p.flz.exists()) return;
  // 56 is fourteen arrays of 4 bytes per river class; a new array needs 4 more.
  bool ok =
      budget.allows(56 * static_cast<std::uint64_t>(n)) &&
      create_zeroed<float>(n, {&p.flz, &p.pwr, &p.r1n, &p.r2n, &p.mndr, &p.aa2, &p.aa3, &p.aa4,
                               &p.theta, &p.widep, &p.kcond, &p.pool, &p.rlake, &p.fpFactor});
  if (ok) return;
  say_side_log(io, {"Error: with allocation of area4 arrays in rdpar -2",
                    "Error: program aborted in read_par_parser @ 255"});
  stop("Error with allocation of area4 arrays in rdpar -2");
}

void create_depletion_curves(Io& io, ParStore& p, std::int64_t n, Budget& budget) {
  if (p.sdcd.exists()) return;
  // 16 is two grids of two rows with 4 bytes per entry. Zeroing also gives row 1 of both grids its
  // value.
  bool ok = budget.allows(16 * static_cast<std::uint64_t>(n)) && create_zeroed(p.sdcd, 2, n) &&
            create_zeroed(p.sdcsca, 2, n);
  if (ok) return;
  say_side_log(io, {"Error: with allocation of areamelta arrays in read_par",
                    "Error: program aborted in read_par_parser @ 266"});
  stop("Error with allocation of areamelta arrays in read_par");
}

// The two overloads let preset serve sections that hold a vector per limit as well as those that
// hold a single number.
void set_to(Vec<float>& v, float value) { v.fill(value); }
void set_to(float& v, float value) { v = value; }

// The presets of a limit section's table; every other store keeps what it holds.
template <class T, const auto& Rows>
void preset(LimitSection<T, Rows>& s) {
  // Rows[k] and triplets[k] describe the same limit, so the order of the table is also the order
  // of the stores.
  for (std::size_t k = 0; k < Rows.size(); ++k) {
    const std::optional<LimitPreset>& v = Rows[k].preset;
    if (!v) continue;
    set_to(s.triplets[k].dlt, v->dlt);
    set_to(s.triplets[k].low, v->low);
    set_to(s.triplets[k].hgh, v->hgh);
  }
}

// Runs on each call of create_par_store, also for groups that were skipped: fratio, fpFactor and
// the preset limits are overwritten even where the arrays existed before.
void set_defaults(ParStore& p) {
  p.fratio.fill(1.0f);
  p.rainsnowtemp = -999.0f;
  p.fpFactor.fill(100.0f);
  preset(p.hydrological_limits);
  preset(p.snow_limits);
  preset(p.routing_limits);
  preset(p.api_limits);
  preset(p.global_snow_limits);
  preset(p.global_limits);
  p.itype_before_read = static_cast<float>(p.itype);
}

}  // namespace

void create_areamelta_class_arrays(ParStore& par) {
  const std::int64_t n = clamp_count(par.classcount);
  // 12 is three arrays of 4 bytes per class, two of integers and one of floats.
  bool ok = memory_allows(12 * static_cast<std::uint64_t>(n)) &&
            create_zeroed<std::int32_t>(n, {&par.idump, &par.nsdc}) &&
            create_zeroed<float>(n, {&par.snocap});
  if (!ok) stop("Error with allocation of areamelta arrays in wpp @ 158");
}

void create_par_store(Io& io, ParStore& par, TextTable& rivtype, int nrvr) {
  const std::int64_t nc = clamp_count(par.classcount);
  const std::int64_t nr = clamp_count(nrvr);
  Budget budget;
  create_rivtype(io, rivtype, nr, budget);
  create_hydrological_arrays(io, par, nc, budget);
  // Cleared on each call, so that comment lines of an earlier read do not stay in the list.
  par.parcomment.clear();
  create_areaoptsa(io, par, nc, budget);
  create_areamelta(io, par, nc, budget);
  create_evap_arrays(io, par, nc, budget);
  create_area4_limits(io, par, nr, budget);
  create_area4_parameters(io, par, nr, budget);
  create_depletion_curves(io, par, nc, budget);
  set_defaults(par);
}

}  // namespace wpp
