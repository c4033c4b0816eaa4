#pragma once
// The run's answers: fixed before the map is read, from the response file or the
// console dialogue, and kept for the whole run. The parameter file's name lives in
// slot 2 of the file-name table, the user's initials in the WrittenBy field of the
// grid-header record, and the outlet, inlet and basin-number tables with the derived
// nca_fraction and nca_subtract in the basin store.

#include <string_view>

#include "common/text.hpp"

namespace wpp {

// A one-character answer (records 8, 10 and 14). The run decides on what it means,
// read once when the answer is given; the character itself is kept only for the
// records that show the answer: the response file and its echoes give it as it was
// typed or read, a 'Y' or a '7' too.
class CharAnswer {
 public:
  constexpr explicit CharAnswer(char given) : given_(given) {}
  char given() const { return given_; }
  std::string_view text() const { return {&given_, 1}; }

 private:
  char given_;
};

// Only 'y' says yes.
class YesNoAnswer : public CharAnswer {
 public:
  constexpr YesNoAnswer() : YesNoAnswer('n') {}
  constexpr explicit YesNoAnswer(char given) : CharAnswer(given), yes_(given == 'y') {}
  bool yes() const { return yes_; }

 private:
  bool yes_;
};

// The two ways of splitting the wetland.
enum class SplitOption {
  share_of_wetland =
      1,  // the split share of the wetland is coupled, unless that is below 0.1 % of the cell
  capped_coupling = 2,  // the wetland up to the split percentage is coupled, the rest not
};

// '1' chooses option 1 and '2' option 2; any other character is not a valid answer,
// and a run given one in the response file takes option 2.
class SplitTypeAnswer : public CharAnswer {
 public:
  constexpr SplitTypeAnswer() : SplitTypeAnswer('1') {}
  constexpr explicit SplitTypeAnswer(char given)
      : CharAnswer(given),
        option_(given == '1' ? SplitOption::share_of_wetland : SplitOption::capped_coupling),
        valid_(given == '1' || given == '2') {}
  SplitOption option() const { return option_; }
  bool valid() const { return valid_; }

 private:
  SplitOption option_;
  bool valid_;
};

struct Answers {
  int version = 0;    // record 1, read and ignored
  Text mapfile{256};  // record 2
  float split = 0;  // record 7: wetland split, percent as entered (a fraction after the map header)
  SplitTypeAnswer split_type;   // record 8
  float min_allowed_slope = 0;  // record 9
  YesNoAnswer adjust_frac;      // record 10: yes to use non-contributing areas
  int nca_choice = 0;           // record 11: 1 or 2, 0 when not used
  float nca_percent = 0;        // record 12
  int nsplit = 0;               // record 13: 0..3
  YesNoAnswer answer_dem;       // record 14: yes to use dem.r2s
};

}  // namespace wpp
