// The answers step through the real binary: a scripted console in a temporary
// basin folder. Only the console text of this step, the response file it writes,
// its stops and their exit statuses are checked: what the run does afterwards
// belongs to later steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/answers_fixture.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::run_wpp;
using test::split_lines;
using test::TempDir;
using test::write_file;

// The console lines from the line `first` up to and including the line `last`.
std::vector<std::string> section(const std::string& out, const std::string& first,
                                 const std::string& last) {
  // Lines are compared whole, leading and trailing blanks included, so a marker that is only part
  // of a longer console line is not found.
  auto all = split_lines(out);
  std::vector<std::string> r;
  bool in = false;
  for (const auto& l : all) {
    // Nothing counts until `first` has been seen, so a `last` line that comes earlier is passed
    // over. Later repeats of `first` are kept like other lines.
    if (!in && l == first) in = true;
    if (!in) continue;
    r.push_back(l);
    // The check follows the push, so the closing line belongs to the result, and equal markers
    // give a section of one line.
    if (l == last) return r;
  }
  // ADD_FAILURE fails the test but lets it go on, so the caller still gets a vector: empty if
  // `first` never came, otherwise everything from `first` to the end of the output. A caller that
  // indexes the result has to check its size first.
  ADD_FAILURE() << "no section from '" << first << "' to '" << last << "' in:\n" << out;
  return r;
}

// Whether `lines` holds `seq` as consecutive lines.
bool holds_sequence(const std::vector<std::string>& lines, const std::vector<std::string>& seq) {
  // An empty `seq` passes this check and is then held by any `lines`, even by an empty one.
  if (seq.size() > lines.size()) return false;
  // The sum on the left avoids a subtraction of unsigned sizes that could wrap. With 5 lines and a
  // `seq` of 2, k runs from 0 to 3.
  for (std::size_t k = 0; k + seq.size() <= lines.size(); ++k) {
    bool all = true;
    for (std::size_t m = 0; m < seq.size() && all; ++m) all = lines[k + m] == seq[m];
    if (all) return true;
  }
  return false;
}

// Builds the whole standard input of a run in advance. Each answer becomes one line, so an empty
// string is a bare return, which serves a pause or leaves an answer blank: {"na", ""} gives
// "\nna\n\n". Without answers only the start-up pause is served, and the next read meets the end
// of the input.
std::string input_lines(const std::vector<std::string>& answers) {
  std::string s = "\n";  // the start-up pause
  for (const auto& a : answers) s += a + "\n";
  return s;
}

// A basin folder where start-up asks nothing about class_combine.csv.
void basin_folder(const TempDir& dir, const std::vector<std::string>& files = {}) {
  // The file has to exist before the run: a question at start-up would take one of the scripted
  // lines, and every answer after it would go to the wrong question.
  write_file(dir / "class_combine.csv", "");
  // These files are empty, so a test can use them only where it matters that a file is there, not
  // what it holds.
  for (const auto& f : files) write_file(dir / f, "");
}

// The order is that of the questions, and some entries are there only because of an earlier one:
// the count 2 calls for the two ranks 1482 and 1043, the count 1 for the rank 43, and the split of
// 50 for the split option 2. Changing a count or the split therefore means adding or removing
// entries. The last, empty entry serves the pause before the file is written.
const std::vector<std::string> kStandardAnswers = {
    "basin.map", "na", "NK", "2", "1482", "1043", "1", "43", "50", "2", "0.0001", "n", "n", ""};

// What kStandardAnswers must produce, byte for byte: the blanks that fill the file names and
// initials to their fixed width and the \r\n line ends count too. Real numbers carry seven
// decimals, so the answer 0.0001 becomes 0.0001000. The nca records stay 0 because the nca
// question was answered with n. The replay tests also use this text as their input.
const char* const kStandardFile =
    "version_#                     4\r\n"
    "map_file_name                 basin.map                               \r\n"
    "par_file_name                 na                                      \r\n"
    "initial                       NK                                      \r\n"
    "no_outlets_&_locations        2    1482    1043\r\n"
    "no_inlets_&_locations         1      43\r\n"
    "wetland_split_%                 50.0000000\r\n"
    "split_type_1~2                2\r\n"
    "min_allowed_slope                0.0001000\r\n"
    "adjust_frac_y|n               n\r\n"
    "nca_choice_1|2                0\r\n"
    "%_to_use(choice_1)               0.0000000\r\n"
    "nca_classes(1-3)(choice_2)    0\r\n"
    "create_max|mean.r2c_y~n       n\r\n";

// The whole dialogue as the console shows it, for the standard answers in a folder
// without a response file, nca.r2s or dem.r2s.
const char* const kStandardDialogue = R"( wpp_responses.txt  NOT found
 Please create a new file by answering the following:
 Opened wpp_responses.txt

 Enter the basin (map) file name:
 Enter the parameter (par) file name ONLY
 if you need a wshd_par.r2c file for FLOWPATH
 other wise, enter:    na

 Enter your name or initials
 Once you have a shd file for the whole domain
 you can extract sub-watersheds to run on their own
 I.e. you can remove downstream grids from the modelling
 Load the shd file for the whole domain
 into GreenKenue and note the rank(s)
 of the location(s) where you would like an outlet -
 normally at streamflow locations but not necessarily so
 Enter the number of sub-watersheds
 (to NOT remove downstream gridsenter 0)

 Enter the outlet grid rank(s) you would 
 like included in the simulation
 These should NOT be the receiving grids!!!!

 Please enter the rank of           2  outlet(s):

 example:  1482
 example:  1043
 example:  1899

 enter outlet grid #           1
 enter outlet grid #           2
 Similarly,
 Upstream watersheds can be removed from the modelling
 Enter the number of inlet grids
 To use the all upstream watershes enter 0
 OR enter the no of grids where upstream area is NOT
 to be modelled:

 Enter the inlet grid rank(s) you would 
 like to use for the simulation
 These would normally be streamgage locations
 where you could add inflow to be routed downstream
 using either the str or div files

 Please enter the rank of           1  inlet(s) 

  example:   482
  example:    43
  example:    99

 enter inlet grid #           1

 Enter the split: % of wetland coupled to channel
 only if you have two identical sets of wetland 
 land cover grids as the 2 classes before the 
 water class in the land use section of the map file
 Enter 0 if you have just 1 block of wetland cover

 Split = ?

 NEW  June 22/11
 Wetland split options:
 Option 1: Old way - split % of wetland - 1% minimum
 Option 2: New way - split % =  max % wetland coupled
                   - wetland >  split % not coupled
                   - wetland <= split % all coupled

 Enter 1 or 2
 You have entered 2

  Often DEM have flat spots filled and you end up with
  unwanted flat spots in your river profile
  It causes severe flattening of the hydrographs
  Enter the minimum allowable river slope
  that you have in your sustem - e.g. 0.0001
  Min accepted value = 0.0000001
  Max value accepted is 1.0 (45 degrees!)

 Do you want to incorporate
 non-contributing areas (nca)   y/n?
 To incorporate nca`s an nca.r2s file is required

 non-contributing areas will not be incorporated
 in the shed file

 Do you want to create  new
 elev_means.r2c & elev_max.r2c files   y/n?
 To create these files, a dem.2rs file is required
 which can be created in GK by saving the dem
 as an r2s file


 A new (Ver. 4) wpp_resonse.txt file will be created
 Any old file will be overwritted with:

version_#                     4
map_file_name                 basin.map                               
par_file_name                 na                                      
initial                       NK                                      
no_outlets_&_locations        2    1482    1043
no_inlets_&_locations         1      43
wetland_split_%                 50.0000000
split_type_1~2                2
min_allowed_slope                0.0001000
adjust_frac_y|n               n
nca_choice_1|2                0
%_to_use(choice_1)               0.0000000
nca_classes(1-3)(choice_2)    0
create_max|mean.r2c_y~n       n


 If you wish to keep the existing wpp_responses.txt,
 file, please move it now
  Waiting  .......  hit return to continue

 New wpp_response.txt file written)";

// Pins the dialogue from its first line to its last, with no line missing, added or moved. The
// folder has no basin.map, so this also shows that the dialogue takes a map name without the file
// being there. The exit status is not checked, as it depends on what follows this step.
TEST(AnswersRun, DialogueAsksEveryQuestionAndWritesTheResponseFile) {
  TempDir dir;
  basin_folder(dir);
  auto r = run_wpp(dir.path(), input_lines(kStandardAnswers));
  // Both sides are lists of lines, so a mismatch is reported by line. The raw string starts and
  // ends with the same two lines that are given here as markers.
  EXPECT_EQ(section(r.out, " wpp_responses.txt  NOT found", " New wpp_response.txt file written"),
            split_lines(kStandardDialogue));
  EXPECT_EQ(read_file(dir / "wpp_responses.txt"), kStandardFile);
}

// Covers the turns of the dialogue that the standard answers do not take. Each case runs in its
// own folder and is checked in three ways: runs of lines that must appear, lines that must not,
// and the records written to the response file.
TEST(AnswersRun, DialogueBranchesShowTheirTexts) {
  struct Case {
    const char* name;
    // Files that exist besides class_combine.csv. They select the branch, for example whether
    // nca.r2s is found.
    std::vector<std::string> files;
    std::vector<std::string> answers;
    std::vector<std::vector<std::string>> shown;  // runs of consecutive console lines
    // These are prefixes, not whole lines: " enter outlet grid #" rules out the question for any
    // outlet, whatever number follows.
    std::vector<std::string> not_shown;
    // The first four records are left out because they come from the same version, map, parameter
    // file and initials in every case.
    std::vector<std::string> file;  // records 5 .. 14 of the file
  };
  // The answers differ in length because a branch can drop or add questions. With a split of 0 the
  // split option is not asked and 1 is written. Split option 3 needs one more empty line for its
  // own pause and is also written as 1. Without nca.r2s the answer y is still kept in
  // adjust_frac_y|n, but no choice is asked for and nca_choice_1|2 stays 0. With nca.r2s, choice 1
  // asks for a percentage and choice 2 for a number of classes, and the record of the other one
  // stays 0.
  const Case cases[] = {
      {"no outlets, no inlets, no split, nca.r2s missing, dem.r2s present",
       {"dem.r2s"},
       {"basin.map", "na", "NK", "0", "0", "0", "0.001", "y", "Y", ""},
       {{" Please enter the rank of           0  outlet(s):", "", " example:  1482",
         " example:  1043", " example:  1899", "", " Similarly,"},
        {" Please enter the rank of           0  inlet(s) ", "", "  example:   482",
         "  example:    43", "  example:    99", "", "",
         " Enter the split: % of wetland coupled to channel"},
        {" Split = ?", "", "  Often DEM have flat spots filled and you end up with"},
        {" To incorporate nca`s an nca.r2s file is required", "", "", " WARNING:",
         " nca.2rs file not found", "", " non-contributing areas will not be incorporated",
         " in the shed file", "", " Do you want to create  new"},
        {" as an r2s file", "", "", " A DEM file has been found",
         " so mean grid elevations will be calculated", " and written to a files: elev_means.r2c",
         " These mean elevations will be used for lapse rate",
         " adjustments to temperature & precip if left in", " the basin directory", "", "",
         " A new (Ver. 4) wpp_resonse.txt file will be created"}},
       {" enter outlet grid #", " Enter 1 or 2"},
       {"no_outlets_&_locations        0", "no_inlets_&_locations         0",
        "wetland_split_%                  0.0000000", "split_type_1~2                1",
        "min_allowed_slope                0.0010000", "adjust_frac_y|n               y",
        "nca_choice_1|2                0", "%_to_use(choice_1)               0.0000000",
        "nca_classes(1-3)(choice_2)    0", "create_max|mean.r2c_y~n       Y"}},
      {"split option 3 falls back to 1 after a pause",
       {},
       {"basin.map", "na", "NK", "0", "0", "5", "3", "", "0.0001", "n", "n", ""},
       {{" Enter 1 or 2", " You have entered 3", " invaled answer", " default = 1 assumed",
         " Please edit wpp_response.txt to correct this", " Hit enter to continue with this entry",
         "", "  Often DEM have flat spots filled and you end up with"}},
       {},
       {"no_outlets_&_locations        0", "no_inlets_&_locations         0",
        "wetland_split_%                  5.0000000", "split_type_1~2                1",
        "min_allowed_slope                0.0001000", "adjust_frac_y|n               n",
        "nca_choice_1|2                0", "%_to_use(choice_1)               0.0000000",
        "nca_classes(1-3)(choice_2)    0", "create_max|mean.r2c_y~n       n"}},
      {"nca option 1",
       {"nca.r2s"},
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "1", "50", "n", ""},
       {{" To incorporate nca`s an nca.r2s file is required",
         "",
         "",
         " nca.r2s file found",
         " You have 2 choices for using the non contr. area",
         " 1. simply reduce the value of frac for each cell",
         "    by it`s % non-contributing",
         "    No extra classes.",
         "    nca(s) is (are) eliminated from the modelling",
         " OR",
         " 2. divide up to 3 land cover classes into contr.",
         "    and non-contr. using the % non-contr.",
         "    These will be additional classes which need to be",
         "    accounted for in the par file. Thus these nca`s",
         "    can be made to contribute during very wet years",
         "",
         " Continue with adjustment of frac?",
         " 1 = choice # 1",
         " 2 = choice # 2",
         " What % of the nca would you like to use?",
         " acceptable range 0%-100%",
         " Do you want to create  new"}},
       {" non-contributing areas will not be incorporated"},
       {"no_outlets_&_locations        0", "no_inlets_&_locations         0",
        "wetland_split_%                  0.0000000", "split_type_1~2                1",
        "min_allowed_slope                0.0001000", "adjust_frac_y|n               y",
        "nca_choice_1|2                1", "%_to_use(choice_1)              50.0000000",
        "nca_classes(1-3)(choice_2)    0", "create_max|mean.r2c_y~n       n"}},
      {"nca option 2",
       {"nca.r2s"},
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "2", "3", "n", ""},
       {{" 2 = choice # 2", " Would you like to split any classes into ",
         " contributing and non-contributing?", " You can only split the first `n` classes",
         " in the shd file (not the map file)", " e.g. if crops & grass are the first 2",
         " you can split these by answering 2", " If you want to split only the first one",
         " enter 1  -  for no split, enter 0", " 3 is the maximum", " How many?",
         " You have elected to split           3  land cover classes", "",
         " Do you want to create  new"}},
       {},
       {"no_outlets_&_locations        0", "no_inlets_&_locations         0",
        "wetland_split_%                  0.0000000", "split_type_1~2                1",
        "min_allowed_slope                0.0001000", "adjust_frac_y|n               y",
        "nca_choice_1|2                2", "%_to_use(choice_1)               0.0000000",
        "nca_classes(1-3)(choice_2)    3", "create_max|mean.r2c_y~n       n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    basin_folder(dir, c.files);
    auto r = run_wpp(dir.path(), input_lines(c.answers));
    // Cutting out the dialogue keeps the output of later steps from satisfying `shown` or breaking
    // `not_shown`.
    auto shown =
        section(r.out, " wpp_responses.txt  NOT found", " New wpp_response.txt file written");
    for (const auto& seq : c.shown) EXPECT_TRUE(holds_sequence(shown, seq)) << seq.front();
    for (const auto& l : c.not_shown)
      for (const auto& s : shown) EXPECT_FALSE(s.starts_with(l)) << s;
    auto written = test::read_records(dir / "wpp_responses.txt");
    // The range below needs all 14 records to exist. ASSERT leaves the whole test function, so a
    // wrong count here also skips the remaining cases.
    ASSERT_EQ(written.size(), 14u);
    // Index 4 is record 5, and the end at index 14 is one past the last record.
    EXPECT_EQ(std::vector<std::string>(written.begin() + 4, written.begin() + 14), c.file);
  }
}

// A response file that does not begin with a version record is not replayed: the run asks
// everything anew, as if there were no file, and overwrites it.
TEST(AnswersRun, AnOldResponseFileIsReplacedAfterThePause) {
  TempDir dir;
  basin_folder(dir);
  write_file(dir / "wpp_responses.txt", "map_file_name  old.map\r\npar_file_name  na\r\n");
  auto r = run_wpp(dir.path(), input_lines(kStandardAnswers));
  auto shown = split_lines(r.out);
  // The whole output is searched, because the dialogue opens here with " Found wpp_responses.txt"
  // and not with the line the other dialogue tests use as their start.
  EXPECT_TRUE(holds_sequence(
      shown,
      {" Found wpp_responses.txt", " Old format wpp_responses.txt file found",
       " Please create a new file by answering the following:", " Opened wpp_responses.txt", ""}));
  EXPECT_TRUE(holds_sequence(
      shown,
      {" If you wish to keep the existing wpp_responses.txt,", " file, please move it now",
       "  Waiting  .......  hit return to continue", "", " New wpp_response.txt file written"}));
  // Equality with the standard file also shows that nothing of the old records, such as old.map,
  // is left.
  EXPECT_EQ(read_file(dir / "wpp_responses.txt"), kStandardFile);
}

// Each case leads to a stop that the program makes on purpose. Such a stop has status 1, exactly
// one line on standard error, and a known end of the console text, which shows that no further
// question was asked.
TEST(AnswersRun, StopsWithTheStopTextAndStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* response_file;  // nullptr: none; "<dir>": a folder of that name
    std::vector<std::string> answers;
    // The whole of standard error without its line end, which is added in the comparison.
    std::string stop_text;
    // Only the tail of the output is compared, so a case lists as many lines as it needs to show
    // where the run stopped.
    std::vector<std::string> last_lines;  // the console lines right before the stop
  };
  const std::string std_file = kStandardFile;
  // Several values lie just past a limit: 101 outlets of 100, 100 inlets of 99, 100.01 percent of
  // 100, 4 classes of 3, and a rank of 8 digits where 7 fit. The long map name has 54 + 4 = 58
  // characters for a field of 40. NaN needs its own case because it compares as neither above 100
  // nor below 0. In the last case "nan" is not the answer "na" for no parameter file, so it is
  // looked up as a file name and not found.
  const Case cases[] = {
      {"response file cannot be opened",
       {},
       "<dir>",
       {},
       "Program aborted in wpp @ 247",
       {" Found wpp_responses.txt", " Old format wpp_responses.txt file found",
        " Please create a new file by answering the following:",
        " Problem opening wpp_responses.txt", ""}},
      {"101 outlets",
       {},
       nullptr,
       {"basin.map", "na", "NK", "101"},
       "Too many outlets: 101 given, at most 100",
       {" (to NOT remove downstream gridsenter 0)"}},
      {"negative number of outlets",
       {},
       nullptr,
       {"basin.map", "na", "NK", "-2"},
       "The number of outlets cannot be negative: -2 given",
       {" (to NOT remove downstream gridsenter 0)"}},
      {"100 inlets",
       {},
       nullptr,
       {"basin.map", "na", "NK", "0", "100"},
       "Too many inlets: 100 given, at most 99",
       {" to be modelled:"}},
      {"nca percent above 100",
       {"nca.r2s"},
       nullptr,
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "1", "100.01"},
       "Program aborted @49",
       {" What % of the nca would you like to use?", " acceptable range 0%-100%"}},
      {"nca percent below 0",
       {"nca.r2s"},
       nullptr,
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "1", "-1"},
       "Program aborted @ 50",
       {" What % of the nca would you like to use?", " acceptable range 0%-100%"}},
      {"nca percent not a number",
       {"nca.r2s"},
       nullptr,
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "1", "NaN"},
       "Program aborted @49: the % of the nca to use (%_to_use(choice_1)) is not a number",
       {" acceptable range 0%-100%", " The % of the nca to use is not a number: nan"}},
      {"four classes to split",
       {"nca.r2s"},
       nullptr,
       {"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "2", "4"},
       "Program aborted at 920",
       {" How many?", "", " WHOAH!!!!", " 3 is the maximum allowed"}},
      {"map file name longer than the response file holds",
       {},
       nullptr,
       {std::string(54, 'm') + ".map"},
       "Program aborted in wpp: the map file name cannot be kept in wpp_responses.txt (it has 58 "
       "characters, "
       "the file holds 40)",
       {" Enter the basin (map) file name:", "",
        " The map file name cannot be kept in wpp_responses.txt:",
        " " + std::string(54, 'm') + ".map", " it has 58 characters, the file holds 40",
        " Please run again with an answer the file can hold", ""}},
      {"outlet number wider than the response file holds",
       {},
       nullptr,
       {"basin.map", "na", "NK", "1", "12345678"},
       "Program aborted in wpp: the rank of outlet 1 cannot be kept in wpp_responses.txt (it holds "
       "element "
       "numbers of up to 7 characters, up to 9999999)",
       {" enter outlet grid #           1", "",
        " The rank of outlet 1 cannot be kept in wpp_responses.txt:", " 12345678",
        " it holds element numbers of up to 7 characters, up to 9999999",
        " Please run again with an answer the file can hold", ""}},
      {"replayed map file missing",
       {},
       kStandardFile,
       {},
       "Program aborted @ 212",
       {" Found wpp_responses.txt", " file:" + padded("basin.map", 60),
        " not found - please check name"}},
      {"replayed parameter file missing",
       {"basin.map"},
       "version_# 4\nmap_file_name basin.map\npar_file_name nan\n",
       {},
       "Program aborted @ 220",
       {" file not found - please check name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    basin_folder(dir, c.files);
    // The null check has to come first, since a std::string must not be built from a null pointer.
    // A folder with the name of the response file is found like a file but cannot be opened for
    // writing.
    if (c.response_file && std::string(c.response_file) == "<dir>")
      fs::create_directory(dir / "wpp_responses.txt");
    else if (c.response_file)
      write_file(dir / "wpp_responses.txt", c.response_file);
    // Cases without answers supply just the start-up return, so they must stop before anything
    // else is read from the console.
    auto r = run_wpp(dir.path(), input_lines(c.answers));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.stop_text + "\n");
    auto out = split_lines(r.out);
    // Without this check the subtraction below could step back past the beginning of `out`.
    ASSERT_GE(out.size(), c.last_lines.size());
    EXPECT_EQ(std::vector<std::string>(out.end() - static_cast<std::ptrdiff_t>(c.last_lines.size()),
                                       out.end()),
              c.last_lines);
  }
}

// Input that cannot be read as the expected value ends with status 2, unlike a readable value that
// is refused, which gives status 1 in the test above. The message has to name the record or the
// question, so that the user knows which input to correct.
TEST(AnswersRun, AnUnreadableAnswerEndsTheRunWithStatusTwo) {
  struct Case {
    const char* name;
    const char* response_file;
    std::vector<std::string> answers;
    // A part of the message, searched for anywhere in standard error.
    const char* diagnostic;
  };
  // Two cases fail in a replayed file and two at the console, each pair with one value of the
  // wrong type and one early end of input. In the third case one outlet is announced but no rank
  // follows. In the fourth, "43," is refused because of the comma and is not read as 43.
  const Case cases[] = {
      {"replayed record not a number",
       "version_# 4\nmap_file_name basin.map\npar_file_name na\ninitial NK\nno_outlets_&_locations "
       "x\n",
       {},
       "record 5 (no_outlets_&_locations) of wpp_responses.txt"},
      {"replayed file ends early",
       "version_# 4\nmap_file_name basin.map\npar_file_name na\n",
       {},
       "end of file while reading record 4 (initial) of wpp_responses.txt"},
      {"console input ends",
       nullptr,
       {"basin.map", "na", "NK", "1"},
       "end of file while reading the rank of outlet 1"},
      {"an inlet line that is not one whole number",
       nullptr,
       {"basin.map", "na", "NK", "0", "1", "43,"},
       "value not of its variable's type while reading the rank of inlet 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The map file is present in every case, so a missing map cannot be the cause of the stop.
    basin_folder(dir, {"basin.map"});
    if (c.response_file) write_file(dir / "wpp_responses.txt", c.response_file);
    auto r = run_wpp(dir.path(), input_lines(c.answers));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.diagnostic), std::string::npos) << r.err;
  }
}

// A replay takes its answers from the response file and shows them on the console, followed by
// what the optional block after the 14 records holds.
TEST(AnswersRun, ReplayEchoesTheAnswersAndTheBasinNumbers) {
  TempDir dir;
  basin_folder(dir, {"basin.map"});
  // The block after the records gives a pair of numbers for each of the two outlets, 1482 and
  // 1043, and then a single number.
  write_file(dir / "wpp_responses.txt",
             std::string(kStandardFile) + "Basin numbers\r\n1482 7\r\n1043 7\r\n5\r\n");
  // The input is bare returns only: a replay has pauses but asks for no answers.
  auto r = run_wpp(dir.path(), "\n\n\n");
  // The lines that depend on the block are given here, and replay_console supplies the expected
  // text around them. The number of river classes shown is 3, not the 5 that ends the block.
  const std::vector<std::string> expected = test::replay_console({
      " Basin               ",
      "            2        1482           7",
      "            3        1043           7",
      " No river classes to be added =           3",
  });
  EXPECT_EQ(section(r.out, " Found wpp_responses.txt", " Waiting ............."), expected);
}

// Runs the program twice in one folder: the first run writes the response file through the
// dialogue, the second finds that file and replays it. The two echoes must agree, so a value that
// is lost or rounded on its way through the file shows up as a difference.
TEST(AnswersRun, AFileWrittenByTheDialogueReplaysToTheSameAnswers) {
  TempDir dir;
  basin_folder(dir, {"basin.map", "nca.r2s"});
  // The values test the file's formats. 1e-7 is the smallest slope that the dialogue accepts and
  // also the smallest step that seven decimals can hold. The empty string after 123456 is the rank
  // of the third outlet, left blank.
  const std::vector<std::string> answers = {"basin.map", "na", "JQ", "3",     "77",   "123456",
                                            "",          "2",  "5",  "99999", "12.5", "1",
                                            "1e-7",      "y",  "1",  "62.5",  "y",    ""};
  auto asked = run_wpp(dir.path(), input_lines(answers));
  // Read before the second run, so that the last check can tell whether the replay changed the
  // file.
  const std::string written = read_file(dir / "wpp_responses.txt");
  // The dialogue echoes the new records before it writes them, and this cuts out that echo, from
  // the first record to the last.
  auto dialogue_echo =
      section(asked.out, "version_#                     4", "create_max|mean.r2c_y~n       y");

  auto replayed = run_wpp(dir.path(), "\n\n\n");
  auto replay_echo =
      section(replayed.out, "version_#                     4", "create_max|mean.r2c_y~n       y");
  // These checks protect the fixed indexes used below, because section() returns a shorter list
  // when a marker is missing.
  ASSERT_EQ(dialogue_echo.size(), 14u);
  ASSERT_EQ(replay_echo.size(), 14u);
  // The one accepted difference: the dialogue labels record 8 split_type_1~2, while the replay
  // shows split_type_1|2. Both labels have 14 characters, so the value behind them stays in its
  // column.
  dialogue_echo[7].replace(0, 14, "split_type_1|2");
  EXPECT_EQ(replay_echo, dialogue_echo);
  // Each rank is right-aligned in 8 columns after the count, and the rank left blank has become 0.
  EXPECT_EQ(dialogue_echo[4], "no_outlets_&_locations        3      77  123456       0");
  EXPECT_EQ(dialogue_echo[5], "no_inlets_&_locations         2       5   99999");
  // The dialogue writes no basin block, so the replay reports 0 river classes.
  EXPECT_NE(replayed.out.find(" No river classes to be added =           0"), std::string::npos);
  // a replay leaves the file as it was
  EXPECT_EQ(read_file(dir / "wpp_responses.txt"), written);
}

}  // namespace
}  // namespace wpp
