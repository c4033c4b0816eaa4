// The six limit sections as the writer writes them: for each parameter p its step,
// lower limit and upper limit (p followed by dlt, low and hgh), one value each or one
// per river class or land-cover class, row by row of the tables of limit_tables.hpp.

#include <vector>

#include "parfile/par_store.hpp"
#include "parfile/par_writer.hpp"

namespace wpp {
namespace {

template <const auto& Rows>
void write_triplets(const ParWriter& w, const LimitSection<float, Rows>& s) {
  for (std::size_t k = 0; k < Rows.size(); ++k) {
    const LimitTriplet<float>& t = s.triplets[k];
    w.triplet(Rows[k], t.dlt, t.low, t.hgh);
  }
}

// `per_day`: what the bounds of a row kept per hour are multiplied by on their way to the file.
template <const auto& Rows>
void write_triplets(const ParWriter& w, const LimitSection<Vec<float>, Rows>& s,
                    float per_day = 1.0f) {
  for (std::size_t k = 0; k < Rows.size(); ++k) {
    const LimitTriplet<Vec<float>>& t = s.triplets[k];
    if (Rows[k].per_hour_bounds) {
      w.triplet(Rows[k], t.dlt.all(), times(t.low.all(), per_day), times(t.hgh.all(), per_day));
    } else {
      w.triplet(Rows[k], t.dlt.all(), t.low.all(), t.hgh.all());
    }
  }
}

}  // namespace

void write_global_snow_limits(ParWriter& w) {
  w.section(":GlobalSnowParLimits", ":EndGlobalSnowParLimits",
            [&] { write_triplets(w, w.par.global_snow_limits); });
}

void write_global_limits(ParWriter& w) {
  w.section(":GlobalParLimits", ":EndGlobalParLimits",
            [&] { write_triplets(w, w.par.global_limits); });
}

void write_api_limits(ParWriter& w) {
  w.section(":APILimits", ":EndAPILimits", [&] { write_triplets(w, w.par.api_limits); });
}

void write_routing_limits(ParWriter& w) {
  w.section(":RoutingParLimits", ":EndRoutingParLimits", [&] {
    w.names(":RiverClassName,  ", w.rivtype);
    write_triplets(w, w.par.routing_limits);
  });
}

void write_hydrological_limits(ParWriter& w) {
  w.section(":HydrologicalParLimits", ":EndHydrologicalParLimits", [&] {
    // the comment of the rec triplet heads the section, as in files of earlier versions
    w.text("# interflow coefficient");
    w.names(":ClassName       ,", w.class_names(), "# class name");
    write_triplets(w, w.par.hydrological_limits);
  });
}

void write_snow_limits(ParWriter& w) {
  // the sublimation bounds go per day unless the sublimation is a ratio; the step as stored
  const float per_day = w.par.sublimation_mode == SublimationMode::factor ? 1.0f : 24.0f;
  w.section(":SnowParLimits", ":EndSnowParLimits", [&] {
    w.names(":ClassName       ,", w.class_names(), "# class name");
    write_triplets(w, w.par.snow_limits, per_day);
  });
}

}  // namespace wpp
