#pragma once
// The run's answers: fixed before the map is read, from the response file or the
// console dialogue, and kept for the whole run. The parameter file's name lives in
// slot 2 of the file-name table, the user's initials in the WrittenBy field of the
// grid-header record, and the outlet, inlet and basin-number tables with the derived
// nca_fraction and nca_subtract in the basin store.

#include "common/text.hpp"

namespace wpp {

struct Answers {
  int version = 0;                 // record 1, read and ignored
  Text mapfile{256};               // record 2
  float split = 0;                 // record 7: wetland split, percent as entered (a fraction after the map header)
  char split_type = '1';           // record 8: '1' or '2'
  float min_allowed_slope = 0;     // record 9
  char adjust_frac = 'n';          // record 10: 'y' to use non-contributing areas
  int nca_choice = 0;              // record 11: 1 or 2, 0 when not used
  float nca_percent = 0;           // record 12
  int nsplit = 0;                  // record 13: 0..3
  char answer_dem = 'n';           // record 14: 'y' to use dem.r2s
};

}  // namespace wpp
