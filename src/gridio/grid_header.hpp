#pragma once
// The grid-header record: the header values of the r2c or r2s grid file being written
// or read. One record lives for the whole run; the r2s reader fills its projection
// and geometry fields, the builder keeps the user's initials in WrittenBy and fills
// the other fields before each r2c write. It is separate from the basin geometry.

#include <vector>

#include "common/text.hpp"

namespace wpp {

struct GridHeader {
  Text Projection{10};
  Text Ellipsoid{10};
  int Zone = 0;
  float xOrigin = 0, yOrigin = 0;
  float xDelta = 0, yDelta = 0;
  int xCount = 0, yCount = 0;
  Text Name{40};
  Text WrittenBy{40};
  Text SourceFile{30};
  Text AttributeName{40};
  Text AttributeUnits{40};
  int nattributes = 0;
  float UnitConversion = 0;
  float InitHeatDeficit = 0;
  int Weight = 0;
  int nhdrcomments = 0;
  int frame_year = 0, frame_month = 0, frame_day = 0, frame_hour = 0;
  // header comment lines and the value written beside each; entries 1..nhdrcomments
  std::vector<Text> hdrcomments;
  std::vector<float> hdrvalues;
};

inline constexpr int kHeaderComments = 1000;

// Stage 3 of the basin store: the header comment tables, 1000 entries each.
void create_hdrcomments(GridHeader& hdr);

}  // namespace wpp
