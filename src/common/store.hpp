#pragma once
// The basin store: the scalars, tables, grids and element vectors through which the
// steps of a run exchange data, grouped by what they describe. Grids and vectors are
// created in stages, each as soon as its sizes are known, and kept to the end of the
// run; what only one step uses is that step's own and goes when it returns. Every
// index starts at 1: grids are (row, column) with row 1 the southern row and column 1
// the western column; element vectors are indexed by element number.

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "common/fetch.hpp"
#include "common/grid.hpp"
#include "common/memory.hpp"
#include "common/projection.hpp"
#include "common/text.hpp"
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

// The file-name table (created at start-up, slots 1..601) and what the last split of
// a name in it found.
struct FileNames {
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
};

// How the run was started: the command-line switches, and whether a parameter file
// is read.
struct Switches {
  int iopt = 0;                     // debug level; a value below 1 is off
  bool frame_header_switch = true;  // false drops the comment line before each frame
  bool parflag = false;             // a parameter file was opened on unit 32
};

// The two layouts of a map file (keyword_layout tells them apart by the first line).
enum class MapLayout { keyword, legacy };

// The map file's layout and the header values other than the grid geometry.
struct MapFile {
  MapLayout map_mode = MapLayout::legacy;  // as the map file's first line shows
  int ncomment = 0;                        // leading "#" lines of the map file
  float cintv = 0;                         // contour interval
  float aimpr = 0;                         // impervious area
  float classcount = 0;                    // the class count as the header gives it
  float elvconv = 0;                       // elevation conversion factor
};

// Where the basin grid lies and how large its cells are: the projection and the
// placement from the map header, the sizes the cell geometry derives from them, and
// the output window that cropping leaves.
struct Geometry {
  // as the map header gives them (coordsys after its old spellings are folded), for
  // the outputs that show them
  Text coordsys{10, "unknown"};
  Text datum1{10, "unknown"};
  Text zone{10, "unknown"};
  // what coordsys stands for (map_projection_of): every decision asks this
  Projection projection = Projection::unknown;
  float xorigin = 0, yorigin = 0, xdelta = 0, ydelta = 0;
  int xcount = 0, ycount = 0;
  int cell_count = 0;                    // xcount * ycount, kept for the legacy listings
  float al = 0;                          // nominal grid size, m
  int echo_step = 0;                     // al in whole km: coordinate step of the grid echo
  float cell_dx_km = 0, cell_dy_km = 0;  // geographic maps: cell size at the middle latitude
  // rows removed on the north and south sides, columns on the west and east sides;
  // all 0 unless cropping was accepted (2-byte counts, as the listings write them)
  std::int16_t crop_north = 0, crop_south = 0, crop_west = 0, crop_east = 0;
};

// The outlets and inlets of a sub-watershed and the basin-number entries, as the
// answers give them (records 5 and 6 of the response file and its tail).
struct OutletTables {
  Vec<std::int32_t> lastgrid;  // 100 entries: the outlet elements
  int no_outlets = 0;
  Table<std::int32_t, kMaxInlets> inletgrid;
  int no_inlets = 0;
  Table<std::int32_t, kMaxBasinEntries + 1> basin_element;  // entries 2..100 in use
  int tailcount = 0;                                        // the last entry in use
};

// The drainage network: the elements (the ranked cells, numbered from the highest
// down), where each lies, where it drains, and what flows through it.
struct Network {
  int na = 0, naa = 0;  // elements, and elements that drain into another element
  int nerr = 0;         // drain errors
  // Elements kept by the extraction, numbered 1..na_new. After it the rank and next
  // grids, newnum and newnext carry the new numbers, while na, naa, row, col and
  // lastgrid keep the numbering of the whole map: newnum(n) and newnext(n) translate.
  int na_new = 0;
  Grid<std::int32_t> rank;  // (ycount + 1, xcount + 1): the element of each cell
  // The receiving element of each cell. link_next (the network step) computes the
  // whole grid; after it only the map checks (0 at the receiving elements) and the
  // extraction (signs as marks, then the new numbers) change it, and the window
  // clearing zeroes it at the window cells of no kept element.
  Grid<std::int32_t> next;
  Grid<float> da;      // drainage area, km2
  Grid<float> da_nca;  // the same without the non-contributing areas
  Grid<float> ChnlSlope;
  Grid<float> ChnlLength;
  Vec<std::int32_t> row;  // the cell of each element
  Vec<std::int32_t> col;
  Vec<std::int32_t> newnum;   // the extraction's numbers of the elements
  Vec<std::int32_t> newnext;  // and of their receivers
  Vec<float> int_slope;       // the slope from the contour count, set by the listings
};

// The grids of the basin that describe its cells: the map's blocks, and what the
// side inputs and the cell geometry add to them.
struct Grids {
  Grid<float> elv;
  Grid<float> frac_2d;  // the basin share of each cell; basin area in m2 after the cell geometry
  Grid<std::int32_t> ddir;
  Grid<std::int32_t> rivclass;
  Grid<std::int32_t> contours;
  Grid<std::int32_t> channels;
  Grid<std::int32_t> ireach;
  Grid<float> bankfull;
  Grid<float> cellarea;  // m2
  // non-contributing areas: the share of each cell when nca.r2s was read, the part of
  // it to use, whether it is taken off the basin areas, and the basin areas that remain
  Grid<float> nca;
  float nca_fraction = 0;
  bool nca_subtract = false;
  Grid<float> ncaarea;
  Fetch ftch;                     // wind fetch in cell widths over the lake cells
  Grid<float> elv_mean, elv_max;  // from dem.r2s
};

// The land-cover classes and their share of each cell.
struct Classes {
  // Land-cover classes without the impervious class. Three steps set it, each once:
  // the map header (classcount - 1), the class combining (the table's class count - 1)
  // and the wetland split (one class more).
  int ntype = 0;
  Grid3<float> classpct;        // ntype + 1 planes: percentages as read, until the wetland split
  Grid3<float> classfrac;       // ntype + 2 planes: after the wetland split
  std::vector<Text> classname;  // ntype + 2 names of 20 characters; index 0 unused
};

// The river classes of the elements and the channel parameters that the parameter
// file gives each class, per element (na entries each).
struct ChannelParameters {
  int nrvr = 0;           // river classes
  Vec<std::int32_t> iak;  // the river class of each element
  Vec<float> mndr_g, r1n_g, r2n_g, aa2_g, aa3_g, aa4_g;
  TextTable rivtype;  // entries 1..na of 10 characters, blank until written; index 0 unused
  Vec<float> theta_g, widep_g, kcond_g, flz_g, pwr_g;
};

// A step takes the store; a routine that reads one or two groups takes those alone.
struct Store {
  FileNames files;
  Switches switches;
  MapFile map;
  Geometry geometry;
  OutletTables outlets;
  Network network;
  Grids grids;
  Classes classes;
  ChannelParameters channel;
};

// Gives the map the projection `name`: coordsys and what it stands for.
inline void name_projection(Geometry& g, std::string_view name) {
  g.coordsys = name;
  g.projection = map_projection_of(g.coordsys);
}

// The output window: the rows and columns of the basin grid that every grid output
// of the run covers (all of it unless cropping removed blank margins).
inline Window output_window(const Geometry& g) {
  return {g.crop_south + 1, g.ycount - g.crop_north, g.crop_west + 1, g.xcount - g.crop_east};
}

// Creation stages, in the order of a run. Each takes its sizes from the store's counts
// at that moment and stops the run with the stage's text (which names the memory
// group of earlier versions) when the memory cannot be had.
void create_fln(Store& st);                  // the file-name table
void create_lastgrid(Store& st);             // the outlet table
void create_basin_grids(Io& io, Store& st);  // the grids of the cells and the element vectors
void create_channel_vectors(Store& st);      // the per-element channel parameters

}  // namespace wpp
