#pragma once
// The corner of the output window (output_window in the store gives its rows and
// columns): the lower-left corner of its south-western cell.

#include "common/store.hpp"

namespace wpp {

struct WindowOrigin {
  float x = 0, y = 0;
};

inline WindowOrigin window_origin(const Geometry& g) {
  return {g.xorigin + static_cast<float>(g.crop_west) * g.xdelta,
          g.yorigin + static_cast<float>(g.crop_south) * g.ydelta};
}

}  // namespace wpp
