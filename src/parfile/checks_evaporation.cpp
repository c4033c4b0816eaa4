// The evaporation method and the latitude it needs. Methods 2 and 4 use the basin's
// latitude, which a projected basin cannot give from its own coordinates.

#include <algorithm>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"
#include "parfile/checks.hpp"
#include "parfile/par_file.hpp"
#include "parfile/par_store.hpp"

namespace wpp {
namespace {

// Degrees of latitude per metre of northing.
constexpr float kDegreesPerMetre = 8.99928e-06f;

void method_2(ParReader& r) {
  if (r.par.lat != 0.0f) return;
  r.io.say(kConsole, {"", "You have lat = 0.0  and flgevp2 = 2.0", "in the par file",
                      "flgevp2 = 2.0 requires a value for the lat",
                      "to use original monthly_climate_normals file",
                      "the value of lat in the par file must be set as",
                      "the mid north-south latitude of the watershed", ""});
  stop("Program aborted in read_par_parser @ L1713");
}

void method_4(ParReader& r) {
  Io& io = r.io;
  Store& st = r.st;
  ParStore& p = r.par;
  io.print(kConsole, {st.geometry.coordsys});
  // this check goes by the leading characters of the name (see projection_by_prefix)
  const Projection projection = projection_by_prefix(st.geometry.coordsys);
  if (projected(projection) && p.lat == 0.0f) {
    io.say(kConsole,
           {"", "lat = 0 in the par file", "lat must have the value of the latitude of the",
            "midpoint of the watershed for UTM or Cartesian ", "coordinates", ""});
    stop("Program aborted in read_par_parser @ L1739");
  }
  io.say(kConsole,
         {"", "NEW:   flgevp2 = 4 option", "the general mid-basin lat parameter in the par file",
          "will be replaced by the lat for each grid.", ""});
  const int na = std::min(st.network.na, st.network.row.size());
  if (projection == Projection::latlong) {
    // the latitude of the centre of the last element's cell
    if (na >= 1)
      p.lat = st.geometry.yorigin +
              st.geometry.ydelta * (static_cast<float>(st.network.row(na)) - 0.5f);
    return;
  }
  io.say(kConsole, {"", "NEW <<<<", "variable lat is calculated based on the latitude"});
  io.print(kConsole, {"of the origin given in the par file as", p.lat});
  float north = -90.0f;
  for (int n = 1; n <= na; ++n) {
    const float lat = p.lat + (st.geometry.ydelta * kDegreesPerMetre) *
                                  (static_cast<float>(st.network.row(n)) - 0.5f);
    if (lat > north) north = lat;
  }
  io.print(kConsole, {"north-most latitude:", north});
  io.say(kConsole, {"Please check", ""});
}

}  // namespace

void check_evaporation_method(ParReader& r) {
  if (r.par.flgevp2 == 2.0f)
    method_2(r);
  else if (r.par.flgevp2 == 4.0f)
    method_4(r);
}

}  // namespace wpp
