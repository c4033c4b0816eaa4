#pragma once
// The corner of the output window (output_window in the store gives its rows and
// columns): the lower-left corner of its south-western cell.

#include "common/store.hpp"

namespace wpp {

struct WindowOrigin {
  float x = 0, y = 0;
};

inline WindowOrigin window_origin(const Store& st) {
  return {st.xorigin + static_cast<float>(st.crop_west) * st.xdelta,
          st.yorigin + static_cast<float>(st.crop_south) * st.ydelta};
}

}  // namespace wpp
