#pragma once
// The parameter file's place in a run: after the cropping question and before the
// window is cleared, the number of land-cover classes is fixed, the per-class arrays
// the reader fills are created, and a named parameter file is read.

#include <string_view>

#include "builder/run.hpp"

namespace wpp {

// Whether the answer to the parameter-file question (slot 2 of fln, from the dialogue
// or the response file) names a file. Only "na", "n", "none" and a blank answer, in
// any case, say that there is none; every other answer is a file's name, read and
// guarded as an input like any other ("nile_par.csv" too).
bool names_a_parameter_file(std::string_view answer);

// Whether a file name names a parameter file of the current format: its own name
// (the part after the last "/") ends in the extension "csv" after its last point.
// "./basin.csv" and "basin.v2.csv" do; "basin.par", "basin.CSV" and "basin" do not.
bool is_parameter_file_name(std::string_view name);

// classcount := ntype + 1; creates idump, nsdc and snocap; when a parameter file was
// opened, reads it (read_par), or stops on a file of the old .par format.
void read_parameter_file(Run& run);

}  // namespace wpp
