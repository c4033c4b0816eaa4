#pragma once
// The projections a map or grid header may name, and the old spellings that stand
// for them: one test for the map header, the r2s reader and the non-contributing
// area grid, each with the rule its file has always had.

#include <string_view>

#include "common/text.hpp"

namespace wpp {

enum class Projection { utm, cartesian, latlong, unknown };

struct ProjectionRule {
  bool fold_cartesian;  // "Cartesian" is rewritten "CARTESIAN" ("LatLong" always becomes "LATLONG")
  bool by_prefix;       // the leading characters decide ("UTM83" is UTM), else the whole name
};

inline constexpr ProjectionRule kMapProjection{true, true};
inline constexpr ProjectionRule kGridFileProjection{true, false};
inline constexpr ProjectionRule kNcaProjection{false, true};

// Rewrites an old spelling of `name` in place and tells which projection it names.
inline Projection fold_projection(Text& name, ProjectionRule rule) {
  if (name == "LatLong") name = "LATLONG";
  if (rule.fold_cartesian && name == "Cartesian") name = "CARTESIAN";
  auto names = [&](std::string_view p) { return rule.by_prefix ? name.starts_with(p) : name == p; };
  if (names("UTM")) return Projection::utm;
  if (names("CARTESIAN")) return Projection::cartesian;
  if (names("LATLONG") || names("LatLong")) return Projection::latlong;
  return Projection::unknown;
}

// What a map's projection name, its old spellings folded, stands for once the header
// test has accepted it: exactly "UTM", "CARTESIAN" or "LATLONG". A name the test
// accepts by its leading characters alone ("UTM83", "LatLongWGS") stands for none of
// them (unknown): the run has always taken such a map as neither projected nor LATLONG.
inline Projection map_projection_of(const Text& name) {
  if (name == "UTM") return Projection::utm;
  if (name == "CARTESIAN") return Projection::cartesian;
  if (name == "LATLONG") return Projection::latlong;
  return Projection::unknown;
}

// The projection that the leading characters of a map's projection name give, as the
// evaporation check of the parameter file has always taken it: "UTM83" counts as UTM
// there, whereas map_projection_of() takes it as none.
inline Projection projection_by_prefix(const Text& name) {
  if (name.starts_with("UTM")) return Projection::utm;
  if (name.starts_with("CARTESIAN")) return Projection::cartesian;
  if (name.starts_with("LATLONG")) return Projection::latlong;
  return Projection::unknown;
}

// UTM and CARTESIAN maps are projected (sizes in metres); every other map is
// geographic (sizes in degrees).
inline bool projected(Projection p) { return p == Projection::utm || p == Projection::cartesian; }

}  // namespace wpp
