#pragma once
// File names of the file-name table taken apart and put together again.

#include <string_view>

#include "common/io.hpp"
#include "common/store.hpp"

namespace wpp {

// Splits slot `fln_no` at its first "." (among its first 225 characters; without one
// the split falls after character 225) into fln_split: the stem up to and including
// the dot, the three characters after it, and the dot's position plus 3.
void split_fln(FileNames& files, int fln_no);

// Derives a new name in slot `fln_out` from the name in slot `fln_in`: the extension
// folded into the stem and `suffix` appended ("lake.map" with "r2c" gives
// " lake_map.r2c"), and tells the user so.
void convert_fln(Io& io, FileNames& files, int fln_in, int fln_out, std::string_view suffix);

}  // namespace wpp
