/*
 * Runs fold_projection over a table of names, each paired with the rule of one header kind, and
 * checks both the projection returned and the name left behind. The name is changed in place: a
 * recognised one ends in upper case, an unknown one keeps its letters.
 */
#include "common/projection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wpp {
namespace {

TEST(Projection, EachHeaderKeepsItsRuleForNamesAndOldSpellings) {
  struct Case {
    const char* name;
    ProjectionRule rule;
    Projection expected;
    const char* folded;
  };
  // The same name can differ by rule: Cartesian is unknown under kNcaProjection and so stays in
  // mixed case.
  const std::vector<Case> cases = {
      {"LatLong", kMapProjection, Projection::latlong, "LATLONG"},
      {"LatLong", kGridFileProjection, Projection::latlong, "LATLONG"},
      {"LatLong", kNcaProjection, Projection::latlong, "LATLONG"},
      {"Cartesian", kMapProjection, Projection::cartesian, "CARTESIAN"},
      {"Cartesian", kGridFileProjection, Projection::cartesian, "CARTESIAN"},
      {"Cartesian", kNcaProjection, Projection::unknown, "Cartesian"},
      {"UTM83", kMapProjection, Projection::utm, "UTM83"},
      {"UTM83", kGridFileProjection, Projection::unknown, "UTM83"},
      {"UTM83", kNcaProjection, Projection::utm, "UTM83"},
      {"utm", kMapProjection, Projection::unknown, "utm"},
      {"Geographic", kGridFileProjection, Projection::unknown, "Geographic"},
  };
  for (const Case& c : cases) {
    // A fresh Text for each case, because the call rewrites its argument.
    Text name(10, c.name);
    EXPECT_EQ(fold_projection(name, c.rule), c.expected) << c.name;
    EXPECT_EQ(name, c.folded) << c.name;
  }
}

}  // namespace
}  // namespace wpp
