#include "builder/dialogue.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "builder/console_answer.hpp"
#include "builder/dem_statistics.hpp"
#include "builder/input_files.hpp"
#include "builder/responses.hpp"
#include "common/header_checks.hpp"
#include "common/stop.hpp"
#include "common/store.hpp"

namespace wpp {

namespace {

// Whether the response file can be replaced: an existing one must be a writable
// regular file, a missing one needs a writable working directory.
bool can_write_response_file() {
  const std::string name(kResponseFile);
  if (Io::exists(name))
    return std::filesystem::is_regular_file(name) && ::access(name.c_str(), W_OK) == 0;
  return ::access(".", W_OK) == 0;
}

// An element number typed on a console line of its own, read whole: blanks around it
// are allowed, an empty line (or one of blanks) is 0, and a line that is anything but
// one optionally signed whole number ends the run as any unreadable answer does.
std::int32_t read_element_number(Io& io, const std::string& what) {
  std::string line;
  io.read_record(kConsole, line, nullptr, what);
  std::string_view t = line;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty()) return 0;
  const bool plus = t.front() == '+';
  const std::string_view digits = plus ? t.substr(1) : t;  // std::from_chars takes a '-' only
  const char* end = digits.data() + digits.size();
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), end, v);
  const bool whole = !digits.empty() && ptr == end && !(plus && digits.front() == '-');
  if (whole && ec == std::errc::result_out_of_range) io.fail(kConsole, kErrorConversion, what);
  if (!whole || ec != std::errc()) io.fail(kConsole, kErrorSyntax, what);
  return v;
}

// Ends the dialogue on an answer that wpp_responses.txt could not hold (`why` says
// why; empty: it can), before anything is written: a replay of the file would read
// another answer, or stop.
void refuse_unless_kept(Io& io, const std::string& what, std::string_view given,
                        const std::string& why) {
  if (why.empty()) return;
  io.say(kConsole, {"", "The " + what + " cannot be kept in wpp_responses.txt:"});
  io.print(kConsole, {given});
  io.say(kConsole, {why, "Please run again with an answer the file can hold", ""});
  stop("Program aborted in wpp: the " + what + " cannot be kept in wpp_responses.txt (" + why +
       ")");
}

void refuse_unless_kept(Run& run, int record, const std::string& what, std::string_view given) {
  refuse_unless_kept(run.io, what, given, why_not_kept(run, record));
}

std::string_view without_blanks_around(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A name that record `record` (2..4) of the response file is to hold, read from its
// console line. A blank, comma or slash ends a name: the file keeps the name only
// when the line holds it alone, so the whole line is checked, not the part that the
// read took ("Jane Doe" would be kept as "Jane").
void read_name(Run& run, int record, Text& name, const std::string& what) {
  Io::Statement statement(run.io, kConsole, nullptr, "the " + what);
  statement.read({name});
  const std::string_view typed = without_blanks_around(statement.record());
  if (!without_blanks_around(statement.rest()).empty()) {
    refuse_unless_kept(run.io, what, typed, name_limit(record));
  }
  refuse_unless_kept(run.io, what, name.trimmed(), why_name_not_kept(record, name));
}

// Ranks 1..n of a table, each asked for and read from a console line of its own, and
// each refused at once when the response file's record `record` could not hold it.
template <class Slot>
void read_ranks(Run& run, int record, const std::string& kind, int n, Slot slot) {
  for (int k = 1; k <= n; ++k) {
    run.io.print(kConsole, {"enter " + kind + " grid #", k});
    const std::string what = "rank of " + kind + " " + std::to_string(k);
    slot(k) = read_element_number(run.io, "the " + what);
    refuse_unless_kept(run, record, what, std::to_string(slot(k)));
  }
}

void ask_map_file(Run& run) {
  run.io.say(kConsole, {"Enter the basin (map) file name:"});
  read_name(run, 2, run.ans.mapfile, "map file name");
}

void ask_par_file(Run& run) {
  run.io.say(kConsole,
             {"Enter the parameter (par) file name ONLY",
              "if you need a wshd_par.r2c file for FLOWPATH", "other wise, enter:    na"});
  read_name(run, 3, run.st.files.fln_slot(kSlotParameterFile), "parameter file name");
  run.io.say(kConsole, {""});
}

void ask_initials(Run& run) {
  run.io.say(kConsole, {"Enter your name or initials"});
  // read whole, so that a name longer than the file holds is refused rather than cut
  Text name(kFlnLength);
  read_name(run, 4, name, "name or initials");
  run.hdr.WrittenBy = name;
}

void ask_outlets(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  io.say(kConsole,
         {"Once you have a shd file for the whole domain",
          "you can extract sub-watersheds to run on their own",
          "I.e. you can remove downstream grids from the modelling",
          "Load the shd file for the whole domain", "into GreenKenue and note the rank(s)",
          "of the location(s) where you would like an outlet -",
          "normally at streamflow locations but not necessarily so",
          "Enter the number of sub-watersheds", "(to NOT remove downstream gridsenter 0)"});
  io.read(kConsole, {st.outlets.no_outlets}, nullptr, "the number of sub-watersheds");
  check_table_count("outlets", st.outlets.no_outlets, kMaxOutlets);
  io.say(kConsole,
         {"", "Enter the outlet grid rank(s) you would ", "like included in the simulation",
          "These should NOT be the receiving grids!!!!", ""});
  io.print(kConsole, {"Please enter the rank of", st.outlets.no_outlets, " outlet(s):"});
  io.say(kConsole, {"", "example:  1482", "example:  1043", "example:  1899", ""});
  if (st.outlets.no_outlets == 0) st.outlets.lastgrid(1) = 0;
  read_ranks(run, 5, "outlet", st.outlets.no_outlets,
             [&](int k) -> std::int32_t& { return st.outlets.lastgrid(k); });
}

void ask_inlets(Run& run) {
  Io& io = run.io;
  Store& st = run.st;
  io.say(kConsole, {"Similarly,", "Upstream watersheds can be removed from the modelling",
                    "Enter the number of inlet grids", "To use the all upstream watershes enter 0",
                    "OR enter the no of grids where upstream area is NOT", "to be modelled:"});
  io.read(kConsole, {st.outlets.no_inlets}, nullptr, "the number of inlet grids");
  check_table_count("inlets", st.outlets.no_inlets, kMaxInlets);
  io.say(kConsole, {"", "Enter the inlet grid rank(s) you would ", "like to use for the simulation",
                    "These would normally be streamgage locations",
                    "where you could add inflow to be routed downstream",
                    "using either the str or div files", ""});
  io.print(kConsole, {"Please enter the rank of", st.outlets.no_inlets, " inlet(s) "});
  io.say(kConsole, {"", " example:   482", " example:    43", " example:    99", ""});
  read_ranks(run, 6, "inlet", st.outlets.no_inlets,
             [&](int k) -> std::int32_t& { return st.outlets.inletgrid(k); });
}

void ask_wetland_split(Run& run) {
  Io& io = run.io;
  Answers& a = run.ans;
  io.say(kConsole, {"", "Enter the split: % of wetland coupled to channel",
                    "only if you have two identical sets of wetland ",
                    "land cover grids as the 2 classes before the ",
                    "water class in the land use section of the map file",
                    "Enter 0 if you have just 1 block of wetland cover", "", "Split = ?"});
  io.read(kConsole, {a.split}, nullptr, "the wetland split");
  refuse_unless_kept(run, 7, "wetland split", as_given(a.split));
  if (!(a.split > 0.0f)) {
    a.split_type = SplitTypeAnswer('1');
    return;
  }
  const std::string indent(18, ' ');
  io.say(kConsole, {"", "NEW  June 22/11",
                    "Wetland split options:", "Option 1: Old way - split % of wetland - 1% minimum",
                    "Option 2: New way - split % =  max % wetland coupled",
                    indent + "- wetland >  split % not coupled",
                    indent + "- wetland <= split % all coupled", "", "Enter 1 or 2"});
  a.split_type =
      SplitTypeAnswer(read_char_answer(io, a.split_type.given(), "the wetland split option"));
  io.print(kConsole, {"You have entered ", a.split_type.text()});
  if (!a.split_type.valid()) {
    io.say(kConsole, {"invaled answer", "default = 1 assumed"});
    a.split_type = SplitTypeAnswer('1');
    io.say(kConsole, {"Please edit wpp_response.txt to correct this"});
    io.pause("Hit enter to continue with this entry");
  }
}

void ask_min_slope(Run& run) {
  // no test here: the cell geometry clamps the slope to its range
  run.io.say(
      kConsole,
      {"", " Often DEM have flat spots filled and you end up with",
       " unwanted flat spots in your river profile",
       " It causes severe flattening of the hydrographs",
       " Enter the minimum allowable river slope", " that you have in your sustem - e.g. 0.0001",
       " Min accepted value = 0.0000001", " Max value accepted is 1.0 (45 degrees!)", ""});
  run.io.read(kConsole, {run.ans.min_allowed_slope}, nullptr, "the minimum allowable river slope");
  refuse_unless_kept(run, 9, "minimum allowable river slope", as_given(run.ans.min_allowed_slope));
}

void ask_nca_choice(Run& run) {
  Io& io = run.io;
  Answers& a = run.ans;
  run.st.grids.nca_fraction = 1.0f;
  io.say(kConsole,
         {"", "nca.r2s file found", "You have 2 choices for using the non contr. area",
          "1. simply reduce the value of frac for each cell", "   by it`s % non-contributing",
          "   No extra classes.", "   nca(s) is (are) eliminated from the modelling", "OR",
          "2. divide up to 3 land cover classes into contr.",
          "   and non-contr. using the % non-contr.",
          "   These will be additional classes which need to be",
          "   accounted for in the par file. Thus these nca`s",
          "   can be made to contribute during very wet years", "",
          "Continue with adjustment of frac?", "1 = choice # 1", "2 = choice # 2"});
  io.read(kConsole, {a.nca_choice}, nullptr, "the choice for non-contributing areas");
  refuse_unless_kept(run, 11, "choice for non-contributing areas", std::to_string(a.nca_choice));
  a.nsplit = 0;
  if (a.nca_choice == 1) {
    io.say(kConsole, {"What % of the nca would you like to use?", "acceptable range 0%-100%"});
    io.read(kConsole, {a.nca_percent}, nullptr, "the % of the nca to use");
    take_nca_percent(run);
    refuse_unless_kept(run, 12, "% of the nca to use", as_given(a.nca_percent));
  } else if (a.nca_choice == 2) {
    io.say(kConsole,
           {"Would you like to split any classes into ", "contributing and non-contributing?",
            "You can only split the first `n` classes", "in the shd file (not the map file)",
            "e.g. if crops & grass are the first 2", "you can split these by answering 2",
            "If you want to split only the first one", "enter 1  -  for no split, enter 0",
            "3 is the maximum", "How many?"});
    io.read(kConsole, {a.nsplit}, nullptr, "the number of classes to split");
    if (a.nsplit >= 4) {
      io.say(kConsole, {"", "WHOAH!!!!", "3 is the maximum allowed"});
      stop("Program aborted at 920");
    }
    refuse_unless_kept(run, 13, "number of classes to split", std::to_string(a.nsplit));
    io.print(kConsole, {"You have elected to split", a.nsplit, " land cover classes"});
    io.print(kConsole, {});
  }
}

void ask_nca(Run& run) {
  Io& io = run.io;
  Answers& a = run.ans;
  io.say(kConsole, {"Do you want to incorporate", "non-contributing areas (nca)   y/n?",
                    "To incorporate nca`s an nca.r2s file is required", ""});
  a.adjust_frac = YesNoAnswer(
      read_char_answer(io, a.adjust_frac.given(), "the answer on non-contributing areas"));
  refuse_unless_kept(run, 10, "answer on non-contributing areas", a.adjust_frac.text());
  run.st.files.fln_slot(kSlotNca) = "nca.r2s";
  if (Io::exists(run.st.files.fln_slot(kSlotNca)) && a.adjust_frac.yes()) {
    ask_nca_choice(run);
    return;
  }
  if (a.adjust_frac.yes()) io.say(kConsole, {"", "WARNING:", "nca.2rs file not found", ""});
  // adjust_frac keeps its answer: non_da finds the file missing later on
  a.nca_choice = 0;
  a.nsplit = 0;
  a.nca_percent = 0.0f;
  io.say(kConsole, {"non-contributing areas will not be incorporated", "in the shed file", ""});
}

void ask_dem(Run& run) {
  Io& io = run.io;
  io.say(kConsole, {"Do you want to create  new", "elev_means.r2c & elev_max.r2c files   y/n?",
                    "To create these files, a dem.2rs file is required",
                    "which can be created in GK by saving the dem", "as an r2s file", ""});
  YesNoAnswer& dem = run.ans.answer_dem;
  dem = YesNoAnswer(read_char_answer(io, dem.given(), "the answer on the DEM files"));
  refuse_unless_kept(run, 14, "answer on the DEM files", dem.text());
  if (Io::exists("dem.r2s")) announce_dem(io);
}

}  // namespace

void show_and_write_answers(Run& run) {
  Io& io = run.io;
  io.say(kConsole, {"", "A new (Ver. 4) wpp_resonse.txt file will be created",
                    "Any old file will be overwritted with:", ""});
  write_answers(run, kConsole, kSplitTypeKeyFile);
  io.say(kConsole, {""});
  // Always asked, whether or not a file is there: earlier versions created the file
  // when the dialogue began, and answer scripts count on this pause.
  io.say(kConsole,
         {"", "If you wish to keep the existing wpp_responses.txt,", "file, please move it now"});
  io.pause(" Waiting  .......  hit return to continue");
  int ios = 0;
  io.open(kUnitResponses, kResponseFile, OpenStatus::unknown, &ios, 0, OpenAction::write);
  if (ios == 0) {
    // the complete answers take the name at the close: the file is never seen half written
    write_answers(run, kUnitResponses, kSplitTypeKeyFile);
    io.close(kUnitResponses);
    io.say(kConsole, {"", "New wpp_response.txt file written"});
    return;
  }
  io.say(kConsole,
         {"Problems opening wpp_responses.txt", "Please ensure the file is not already open"});
  // the answers are not lost: the user can copy them from the screen into the file
  io.pause("The answers will be shown on the screen only - hit return to continue");
  write_answers(run, kConsole, kSplitTypeKeyFile);
  io.say(kConsole, {"", "wpp_responses.txt NOT written - copy the lines above into it"});
}

void ask_answers(Run& run) {
  Io& io = run.io;
  if (Io::exists(kResponseFile)) io.say(kConsole, {"Old format wpp_responses.txt file found"});
  io.say(kConsole, {"Please create a new file by answering the following:"});
  // The file is only tested here: it is written when every answer is known, so a
  // dialogue that stops leaves the previous file as it was (or none at all).
  if (!can_write_response_file()) {
    io.say(kConsole, {"Problem opening wpp_responses.txt", ""});
    stop("Program aborted in wpp @ 247");
  }
  io.say(kConsole, {"Opened wpp_responses.txt", ""});

  ask_map_file(run);
  ask_par_file(run);
  ask_initials(run);
  ask_outlets(run);
  ask_inlets(run);
  ask_wetland_split(run);
  ask_min_slope(run);
  ask_nca(run);
  ask_dem(run);
  check_input_files(run, /*writes_responses=*/true);
  show_and_write_answers(run);
  // the basin-number tail is written by hand only: a dialogue leaves tailcount 0
}

}  // namespace wpp
