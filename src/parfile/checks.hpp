#pragma once
// The steps of read_par after the sections: the file is closed, the lake retardation
// is kept away from unstable values, the river-class parameters are placed on the
// basin's elements, and the values read are then checked in a fixed order. Each check
// either stops the run, corrects a value in place (the rest of the run sees the
// corrected value) or only warns. read_par calls them in the order declared here.
//
// Comparisons are written as the checks state them, so that a value that is not a
// number takes the branch the wording gives: "at most 0.75" is not "above 0.75" there.

namespace wpp {

struct ParReader;
struct ParStore;
struct Store;

// --- the river-class parameters on the elements (checks_elements.cpp)
void close_par_file(ParReader& r);
void floor_rlake(ParReader& r);     // rlake strictly between 1.0E-08 and 0.1
void floor_rlakehgh(ParReader& r);  // upper limits of rlake above 1.0E-08

// Elements whose river class lies outside 1..nrvr: how many, and the first of them.
struct ElementsWithoutClass {
  int count = 0;
  int first = 0;        // element number
  int first_class = 0;  // its river class
};
// Copies the river-class parameters onto the elements 1..naa of the basin store
// (flz_g ... kcond_g); theta_g and kcond_g are negative where the class's aa2 is at
// most 1.0E-07. An element without a valid river class gets 0 in all eleven.
ElementsWithoutClass place_river_parameters(const ParStore& p, Store& st);
void copy_river_parameters(ParReader& r);  // the above, with its side-log warning

// --- the validation sequence, in its order
// A console record that only a run at debug level 2 writes, marking its place.
void debug_record(ParReader& r, const char* text);
void check_ak(ParReader& r);               // stop
void check_akfs(ParReader& r);             // stop
void check_fratio(ParReader& r);           // stop
void check_fratiohgh(ParReader& r);        // stop
void check_fratiolow(ParReader& r);        // stop
void check_a7(ParReader& r);               // warning (checks_global.cpp)
void correct_a3_a4(ParReader& r);          // optimiser runs
void default_a9_a10(ParReader& r);         // defaults and an Enter wait
void check_flz_pwr(ParReader& r);          // flz below 0 raised; pwr warning
void check_widep(ParReader& r);            // stop
void normalise_class_names(ParReader& r);  // (checks_names.cpp)
void check_rec(ParReader& r);              // stop
void check_water_class(ParReader& r);      // stop
void reset_fmadjust(ParReader& r);         // (checks_global.cpp)
void warn_water_fpet(ParReader& r);
void raise_ffcap(ParReader& r);
void check_spore(ParReader& r);  // stop
void cap_sublim_factor(ParReader& r);
void floor_tempa3(ParReader& r);  // (checks_global.cpp)
void raise_intcap_to_a11(ParReader& r);
void raise_intcap(ParReader& r);
void check_ak2(ParReader& r);  // stop
void report_zero_flz(ParReader& r);
void override_ddsflg(ParReader& r);  // ddsflg_override.txt, wetland copy (checks_names.cpp)
void check_evaporation_method(ParReader& r);  // stops (checks_evaporation.cpp)

}  // namespace wpp
