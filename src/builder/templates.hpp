#pragma once
// The starting templates for the suite's other programs: rmk_spec.new (the model's
// output attributes, each with an on/off flag) and new.pdl (a point-data layout of
// the output window with one placeholder station at its centre per station block).

#include <string_view>
#include <vector>

#include "builder/run.hpp"

namespace wpp {

// One line of rmk_spec.new after its header: the flag, the running number, the text
// and, for the per-class lines, the class number (0 for the fixed attributes).
struct OutputAttribute {
  char flag;
  int number;
  std::string_view text;
  int class_no;
};

// The attribute lines for `classes` class columns (ntype + nsplit): the 17 fixed
// attributes, then sixteen groups over classes 1..classes + 1.
std::vector<OutputAttribute> output_attributes(int classes);

// The centre of the output window, where new.pdl places its stations.
struct StationPlace {
  float x, y;
};
StationPlace window_centre(const Store& st);

// Writes rmk_spec.new (a file that cannot be opened is skipped with a notice) and
// new.pdl (a file that cannot be opened stops the run).
void write_templates(Run& run);

}  // namespace wpp
