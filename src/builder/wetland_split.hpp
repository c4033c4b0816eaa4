#pragma once
// The wetland split: when the answers ask for one, the wetland class is divided into
// an uncoupled part and a part coupled to the channel, which adds one class. Before
// the split (ntype = T) the classes are 1..T-2 ordinary, T-1 wetland, T water, T+1
// impervious; after it (ntype = N = T+1) 1..N-3 ordinary, N-2 uncoupled wetland, N-1
// coupled wetland, N water, N+1 impervious. The result, still in percent, is classfrac.

#include "builder/run.hpp"

namespace wpp {

struct WetlandParts {
  float uncoupled = 0, coupled = 0;
  // option 1: the cell kept all of its wetland uncoupled although it has some; it is listed
  bool listed = false;
  float ratio = 0;  // frac_2d / cellarea
  float c = 0;      // the coupled wetland in percent of the cell
};

// The split of one cell's wetland percentage w with the split fraction s.
// Option 1: c = s * w * frac_2d / cellarea; below 0.1 all of w stays uncoupled,
// otherwise (also when c is not a finite number) (1 - s) * w is uncoupled and s * w
// coupled. Option 2: coupled = min(100 s, w), uncoupled = max(w - coupled, 0).
WetlandParts split_wetland(SplitOption option, float s, float w, float frac_2d, float cellarea);

// The step: copies the classes of classpct into classfrac, splitting the wetland when
// the answers' split is above 0 (lake and reservoir cells give their coupled wetland to
// the water class), releases classpct, which nothing reads afterwards, and echoes
// every class plane of classfrac on the info file.
void wetland_split(Run& run);

}  // namespace wpp
