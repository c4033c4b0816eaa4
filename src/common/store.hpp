#pragma once
// The basin store: the one set of scalars, tables, grids and element vectors through
// which the steps of a run exchange data. Members are created in stages, each as soon
// as its sizes are known, by the step that first needs them, and kept to the end of
// the run. Every index starts at 1: grids are (row, column) with row 1 the southern
// row and column 1 the western column; element vectors are indexed by element number.

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "common/grid.hpp"
#include "common/memory.hpp"
#include "common/text.hpp"
#include "common/fetch.hpp"
#include "common/text_table.hpp"

namespace wpp {

class Io;

// A fixed table of N entries indexed 1..N (the outlet, inlet and basin-number tables).
template <class T, int N>
class Table {
 public:
  static constexpr int capacity = N;
  T& operator()(int k) {
    assert(k >= 1 && k <= N);
    return v_[static_cast<std::size_t>(k)];
  }
  const T& operator()(int k) const {
    assert(k >= 1 && k <= N);
    return v_[static_cast<std::size_t>(k)];
  }

 private:
  std::array<T, N + 1> v_{};
};

inline constexpr int kFlnSlots = 601;
inline constexpr int kFlnLength = 256;
inline constexpr int kMaxOutlets = 100;
inline constexpr int kMaxInlets = 99;
inline constexpr int kMaxBasinEntries = 99;  // entries k = 2..100

// What the last split of a file name found (split_fln, convert_fln): kept until the
// next split.
struct FlnSplit {
  Text filestem{225};       // the name up to and including its first "."
  Text filetype{3};         // the three characters after that "."
  int filename_length = 0;  // position of that "." plus 3
};

struct Store {
  // --- basin grid geometry and map-header values
  Text coordsys{10, "unknown"};
  Text datum1{10, "unknown"};
  Text zone{10, "unknown"};
  float xorigin = 0, yorigin = 0, xdelta = 0, ydelta = 0;
  int xcount = 0, ycount = 0;
  float cintv = 0;       // contour interval
  float aimpr = 0;       // impervious area
  float classcount = 0;  // the class count as the header gives it
  float elvconv = 0;     // elevation conversion factor
  // Land-cover classes without the impervious class. Three steps set it, each once:
  // the map header (classcount - 1), the class combining (the table's class count - 1)
  // and the wetland split (one class more).
  int ntype = 0;
  char map_mode = ' ';   // first character of the map file: '#' or ':' for the keyword layout
  int ncomment = 0;      // leading "#" lines of the map file
  char parflag = 'n';    // 'y' when a parameter file was opened on unit 32
  int cell_count = 0;    // xcount * ycount, kept for the legacy listings

  // --- counts and cell geometry
  int nrvr = 0;          // river classes
  int na = 0, naa = 0;   // elements, and elements that drain into another element
  int outlet_count = 0;  // ranked cells whose frac_2d is 0 or less
  int iopt = 0;          // debug level; a value below 1 is off
  float al = 0;          // nominal grid size, m
  float side_km = 0;     // al * 0.001
  int echo_step = 0;     // side_km truncated: coordinate step of the grid echo
  float cell_dx_km = 0, cell_dy_km = 0;  // geographic maps: cell size at the middle latitude

  // --- non-contributing areas
  float nca_fraction = 0;
  bool nca_subtract = false;

  // --- legacy listings
  // grid extent of the legacy listing layout (minutes of arc for geographic maps);
  // no input sets it
  int iymin = 0, iymax = 0, jxmin = 0, jxmax = 0;

  // --- run values of the main routine
  char frame_header_switch = 'y';  // 'n' drops the comment line before each frame
  int nerr = 0;                    // drain errors
  int nreach = 0;                  // the largest reach number of the ireach grid

  // --- sub-watershed and output window
  // Elements kept by the extraction, numbered 1..na_new. After it the rank and next
  // grids, newnum and newnext carry the new numbers, while na, naa, row, col and
  // lastgrid keep the numbering of the whole map: newnum(n) and newnext(n) translate.
  int na_new = 0;
  // rows removed on the north and south sides, columns on the west and east sides;
  // all 0 unless cropping was accepted (2-byte counts, as the listings write them)
  std::int16_t crop_north = 0, crop_south = 0, crop_west = 0, crop_east = 0;
  // The 80-column line buffer of the map blocks: the separator line of the last block
  // read, or the last class name. The river-class separator stays in it until the
  // river-class echo, which comes after the area4 vectors are created.
  std::string map_line;

  // --- file-name table (stage 1); slots 1..601
  std::vector<Text> fln;
  Text& fln_slot(int k) {
    assert(k >= 1 && k <= kFlnSlots && !fln.empty());
    return fln[static_cast<std::size_t>(k)];
  }
  const Text& fln_slot(int k) const {
    assert(k >= 1 && k <= kFlnSlots && !fln.empty());
    return fln[static_cast<std::size_t>(k)];
  }
  FlnSplit fln_split;

  // --- outlet, inlet and basin-number tables
  Vec<std::int32_t> lastgrid;  // stage 2, 100 entries
  int no_outlets = 0;
  Table<std::int32_t, kMaxInlets> inletgrid;
  int no_inlets = 0;
  Table<std::int32_t, kMaxBasinEntries + 1> basin_element;  // entries 2..100 in use
  Table<std::int32_t, kMaxBasinEntries + 1> basin_second;
  int tailcount = 0;

  // --- group area17 (stage 4), in the order of creation
  Grid<float> elv;
  Grid<float> da;
  Grid<float> da_nca;
  Grid<float> ChnlSlope;
  Grid<std::int32_t> rank;  // (ycount + 1, xcount + 1)
  Grid<float> frac_2d;
  Grid<float> ncaarea;
  Grid<std::int32_t> ddir;
  // The receiving element of each cell. link_next (the network step) computes the
  // whole grid; after it only the map checks (0 at the receiving elements) and the
  // extraction (signs as marks, then the new numbers) change it, and the window
  // clearing zeroes it at the window cells of no kept element.
  Grid<std::int32_t> next;
  Grid<std::int32_t> rivclass;
  Grid<std::int32_t> contours;
  Grid<std::int32_t> channels;
  Grid<float> bankfull;
  Grid<std::int32_t> ireach;
  Vec<std::int32_t> row;
  Vec<std::int32_t> col;
  Vec<std::int32_t> iak;
  Vec<float> chainage;
  Vec<std::int32_t> river_no;
  Grid<float> work_grid;
  Grid<float> ChnlLength;
  Vec<std::int32_t> newnext;
  Vec<std::int32_t> newnum;
  Vec<float> int_slope;
  Grid<float> cellarea;

  // --- DEM statistics (stage 6)
  Grid<float> elv_mean, elv_sum, elv_max;
  Grid<std::int32_t> elv_npts;

  // --- group area4 (stage 7): per-element channel parameters, na entries each
  Vec<float> mndr_g, r1n_g, r2n_g, aa2_g, aa3_g, aa4_g;
  TextTable rivtype;  // entries 1..na of 10 characters, blank until written; index 0 unused
  Vec<float> theta_g, widep_g, kcond_g, flz_g, pwr_g;

  // --- created by the steps that own them
  Grid<float> nca;     // non-contributing share of each cell, when nca.r2s was read
  Fetch ftch;          // wind fetch in cell widths over the lake cells
  Grid<float> inarray; // the grid of the last r2s file read

  // --- land-cover classes
  Grid3<float> classpct;                 // ntype + 1 planes: percentages as read
  Grid3<float> classfrac;                // ntype + 2 planes: after the wetland split
  Grid3<float> newclass;                 // work planes of the class combining
  std::vector<Text> classname;           // ntype + 2 names of 20 characters; index 0 unused
  Grid<std::int32_t> class_row_buffer;   // one class block as read

  // --- map checks, sub-watershed extraction and cropping
  int errflg = 0;  // 1 once a map check has failed
};

// The output window: the rows and columns of the basin grid that every grid output
// of the run covers (all of it unless cropping removed blank margins).
inline Window output_window(const Store& st) {
  return {st.crop_south + 1, st.ycount - st.crop_north, st.crop_west + 1,
          st.xcount - st.crop_east};
}

// Creation stages. Each takes its sizes from the store's counts at that moment and
// stops the run with the stage's text when the memory cannot be had.
void create_fln(Store& st);                // stage 1, "area12"
void create_lastgrid(Store& st);           // stage 2
void create_area17(Io& io, Store& st);     // stage 4: basin grids and element vectors
void create_area4(Store& st);              // stage 7: per-element channel vectors

}  // namespace wpp
