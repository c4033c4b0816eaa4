#pragma once
// Merging and reordering the land-cover classes of the map with the class-combine
// table: class_combine.csv (version 2), or the older class_combine.txt (version 1)
// when there is no csv file. Every line of the table names a class of the map (old
// class), the class of the model it is added to (new class) and the new class's
// name. The later class steps take the three highest new classes as wetland, water
// and impervious.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "builder/run.hpp"
#include "common/grid.hpp"
#include "common/text.hpp"

namespace wpp {

inline constexpr const char* kClassCombineCsv = "class_combine.csv";
inline constexpr const char* kClassCombineTxt = "class_combine.txt";

struct ClassEntry {
  int line = 0;  // line of the table file
  std::int32_t old_class = 0, new_class = 0;
  Text name{20};
};

// What a data line gave. A line is read as one record: a slash, a missing field or
// the end of the line leave fields unset, and such a line is `failed` (its class
// numbers read 0 where they were not given); it never borrows values from another line.
enum class ClassLine { entry, failed, blank };

// Reads one data line: version 2 holds two names (not used), old_class, new_class
// and the new class's name; version 1 holds old_class, new_class and the name. A
// name ends at a blank, comma or slash unless it is quoted. `status` receives the
// read's status (0 when the values could be converted).
ClassLine read_class_line(std::string_view record, int version, ClassEntry& e, int& status);

// Adds plane old_class of classpct to plane new_class of newclass for every entry
// whose old_class is at least 1, in table order (so the sums of every cell are formed
// in the order of the table). The entries must lie within the planes of both stacks.
void add_class_planes(const Grid3<float>& classpct, Grid3<float>& newclass,
                      std::span<const ClassEntry> entries);

// The combining step, right after the class blocks: counts and checks the table,
// sums the map's class planes into the new classes, renames them and sets ntype.
// Without a table the classes stay as the map gives them. The table is checked before
// any plane is touched: a version other than 2, a new_class outside 1..classCount,
// an old_class above classCount, no usable data line, or fewer than three classes
// after combining stop the run with the file, the line and the value. The sums are
// formed in work planes of the step's own (newclass), which then take the place of
// the map's planes.
void combine_classes(Run& run);

}  // namespace wpp
