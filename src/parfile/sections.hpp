#pragma once
// The thirteen sections of the parameter file, each a step of read_par, in the order
// in which the reader parses them (whatever their order in the file). Each reads its
// body lines into the parameter store, then runs its check.

namespace wpp {

struct ParReader;

void read_global_section(ParReader& r);
void read_routing_section(ParReader& r);
void read_hydrological_section(ParReader& r);
void read_snow_section(ParReader& r);
void read_interception_table(ParReader& r);
void adjust_interception(ParReader& r);  // between the two monthly tables
void read_evaporation_table(ParReader& r);
void read_optimiser_switches(ParReader& r);
void read_api_limits(ParReader& r);
void read_hydrological_limits(ParReader& r);
void read_global_snow_limits(ParReader& r);
void read_snow_limits(ParReader& r);
void read_routing_limits(ParReader& r);
void read_global_limits(ParReader& r);

}  // namespace wpp
