#pragma once
// The output window: the part of the basin grid that every grid output of the run
// covers once the blank margins are cropped. Rows are written south first.

#include "common/store.hpp"

namespace wpp {

struct OutputWindow {
  int first_row = 1, last_row = 0;  // basin rows crop_south + 1 .. ycount - crop_north
  int first_col = 1, last_col = 0;  // basin columns crop_west + 1 .. xcount - crop_east
  float x_origin = 0, y_origin = 0;  // its lower-left corner

  int rows() const { return last_row - first_row + 1; }
  int cols() const { return last_col - first_col + 1; }
  bool empty() const { return rows() < 1 || cols() < 1; }
};

inline OutputWindow output_window(const Store& st) {
  OutputWindow w;
  w.first_row = st.crop_south + 1;
  w.last_row = st.ycount - st.crop_north;
  w.first_col = st.crop_west + 1;
  w.last_col = st.xcount - st.crop_east;
  w.x_origin = st.xorigin + static_cast<float>(st.crop_west) * st.xdelta;
  w.y_origin = st.yorigin + static_cast<float>(st.crop_south) * st.ydelta;
  return w;
}

}  // namespace wpp
