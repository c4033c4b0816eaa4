/*
 * Drives the console dialogue with typed answers and checks what it stores, what it writes to the
 * response file and how it stops. A Session joins a working folder to a fixed console input,
 * gather_answers consumes that input line by line, and a snapshot of the run is compared with the
 * standard answers as changed by the case. A second Session in the same folder, given nothing but
 * returns, shows that the file written by the first brings back equal answers. Other cases cover
 * answers that the file could not hold, input that ends early or has the wrong type, and a
 * response file that cannot be opened.
 */
#include "builder/dialogue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/answers_fixture.hpp"
#include "builder/responses.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::Session;
using test::standard_answers;
using test::TempDir;
using test::write_file;

// Each string becomes one console line, so an empty string stands for just pressing return.
std::string lines(std::initializer_list<std::string> l) {
  std::string s;
  for (const std::string& x : l) s += x + "\n";
  return s;
}

// The answers up to the wetland split of the standard basin: map file, parameter
// file, initials, two outlets, one inlet.
const char* const kFirstAnswers[] = {"basin.map", "na", "NK", "2", "1482", "1043", "1", "43"};

// The rest must start with the wetland split, because the eight lines put in front have already
// answered everything before it.
std::string script(std::initializer_list<std::string> rest) {
  std::string s;
  for (const char* x : kFirstAnswers) s += std::string(x) + "\n";
  return s + lines(rest);
}

// Each case edits a copy of the standard answers, so its function lists only what differs. The
// typed lines depend on the path taken: a question that is skipped must have no line, or all later
// answers would shift by one.
TEST(Dialogue, AnswersReplayToTheSameAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string input;
    std::function<void(test::AnswerSnapshot&)> expect;
  };
  // The last empty line in each input is the return that the dialogue waits for before it writes
  // the file.
  const Case cases[] = {
      {"standard basin",
       {},
       script({"50", "2", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot&) {}},
      {"outlet ranks read whole",
       {},
       lines({"basin.map", "na", "NK", "2", "123456", "", "1", "43", "50", "2", "0.0001", "n", "n",
              ""}),
       [](test::AnswerSnapshot& a) {
         // Six digits stay one number, and the blank line for the second outlet reads as 0.
         a.outlets = {123456, 0};
       }},
      {"names and numbers as wide as the file holds",
       {"nca.r2s", std::string(36, 'b') + ".map"},
       lines({std::string(36, 'b') + ".map", "na", std::string(40, 'N'), "1", "9999999", "0",
              "9999.999", "1", "-999.999", "y", "99999", "y", ""}),
       [](test::AnswerSnapshot& a) {
         // Every value fills its field: the map name has 36 + 4 = 40 characters, as do the
         // initials, and the outlet has seven digits. A choice of 99999 is neither 1 nor 2, so no
         // percentage or class count is typed after it.
         a.mapfile = std::string(36, 'b') + ".map";
         a.initials = std::string(40, 'N');
         a.outlets = {9999999};
         a.inlets = {};
         a.split = 9999.999f;
         a.split_type = '1';
         a.min_allowed_slope = -999.999f;
         a.adjust_frac = 'y';
         a.nca_choice = 99999;
         a.nca_fraction = 1.0f;
         a.answer_dem = 'y';
       }},
      {"no outlets, no inlets, no split, nca.r2s missing",
       {},
       lines({"basin.map", "na", "NK", "0", "0", "0", "1e-7", "y", "y", ""}),
       [](test::AnswerSnapshot& a) {
         // A split of 0 skips the question on its type, which stays '1', and without nca.r2s no
         // choice is asked for after the "y". The slope 1e-7 is the smallest step that seven
         // decimals can show, 0.0000001, so it still survives the replay.
         a.outlets = {};
         a.inlets = {};
         a.split = 0;
         a.split_type = '1';
         a.min_allowed_slope = 1e-7f;
         a.adjust_frac = 'y';  // kept: the warning says the areas are not used
         a.answer_dem = 'y';
       }},
      {"names quoted or with blanks around them",
       {},
       lines({"  'basin.map'  ", "\"na\"", "\tNK ", "2", "1482", "1043", "1", "43", "50", "2",
              "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot&) {}},
      {"split option other than 1 or 2",
       {},
       script({"5", "3", "", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot& a) {
         // The option 3 is answered by a pause, which takes the empty line after it, and the type
         // becomes '1'.
         a.split = 5;
         a.split_type = '1';
       }},
      {"nca option 1 with 0 %",
       {"nca.r2s"},
       script({"50", "2", "0.0001", "y", "1", "0", "n", ""}),
       [](test::AnswerSnapshot& a) {
         // With 0 % the fraction is a real 0, not the 1 of the other options, and the subtraction
         // is still switched on.
         a.adjust_frac = 'y';
         a.nca_choice = 1;
         a.nca_fraction = 0;
         a.nca_subtract = true;
       }},
      {"nca option 1 with 37.5 %",
       {"nca.r2s"},
       script({"50", "2", "0.0001", "y", "1", "37.5", "n", ""}),
       [](test::AnswerSnapshot& a) {
         // The percentage is kept as typed and also as a fraction, 37.5 / 100 = 0.375; both must
         // come back from the file.
         a.adjust_frac = 'y';
         a.nca_choice = 1;
         a.nca_percent = 37.5f;
         a.nca_fraction = 0.375f;
         a.nca_subtract = true;
       }},
      {"nca option 2 splits classes",
       {"nca.r2s", "dem.r2s"},
       script({"50", "2", "0.0001", "y", "2", "2", "y", ""}),
       [](test::AnswerSnapshot& a) {
         // Option 2 asks for a number of classes in place of a percentage, so the second "2" is
         // nsplit and the fraction stays 1.
         a.adjust_frac = 'y';
         a.nca_choice = 2;
         a.nsplit = 2;
         a.nca_fraction = 1.0f;
         a.answer_dem = 'y';
       }},
      {"nca option other than 1 or 2",
       {"nca.r2s"},
       script({"50", "2", "0.0001", "y", "3", "n", ""}),
       [](test::AnswerSnapshot& a) {
         // An option other than 1 or 2 is kept as given, with no further question: the next line
         // already answers the one on the DEM.
         a.adjust_frac = 'y';
         a.nca_choice = 3;
         a.nca_fraction = 1.0f;
       }},
      {"nca.r2s present but not wanted",
       {"nca.r2s"},
       script({"50", "2", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "basin.map", "");
    for (const auto& f : c.files) write_file(dir / f, "");
    test::AnswerSnapshot expected = standard_answers();
    c.expect(expected);
    {
      // The block ends the first session before the replay starts in the same folder.
      Session asked(dir.path(), c.input);
      gather_answers(asked.run);
      EXPECT_EQ(test::snapshot(asked.run), expected) << "after the dialogue";
      EXPECT_EQ(asked.con.lines().back(), " New wpp_response.txt file written");
      // The response unit must be closed again, or the written records might not be complete on
      // disk when the replay reads them.
      EXPECT_FALSE(asked.run.io.is_open(kUnitResponses));
    }
    // Only returns are supplied, enough for pauses, so the expected names and numbers can come
    // only from the response file.
    Session replayed(dir.path(), "\n\n");
    gather_answers(replayed.run);
    EXPECT_EQ(test::snapshot(replayed.run), expected) << "after the replay";
  }
}

// The standard answers with the outlet and inlet lines given, one outlet and one inlet
// (nullptr: none of them).
std::string with_ranks(const char* outlet, const char* inlet) {
  // A null rank gives the count 0 with no rank line after it; otherwise the count is 1 and the
  // rank follows. The split is 0, so no line for its type is needed.
  std::string s = lines({"basin.map", "na", "NK"});
  s += outlet ? lines({"1", outlet}) : lines({"0"});
  s += inlet ? lines({"1", inlet}) : lines({"0"});
  return s + lines({"0", "0.0001", "n", "n", ""});
}

// The outcome of a dialogue: the stop text or the diagnostic, empty when it went on.
std::string outcome_of(Session& s) {
  // Refused answers arrive as Stop and unreadable ones as IoFailure; their texts are returned
  // alike, and any other exception goes on to the test framework.
  try {
    gather_answers(s.run);
  } catch (const Stop& e) {
    return e.what();
  } catch (const IoFailure& e) {
    return e.what();
  }
  return {};
}

// The whole line must form one integer, apart from blanks or tabs around it; a line with nothing
// else on it counts as 0.
TEST(Dialogue, OutletAndInletNumbersAreReadWholeFromTheirLine) {
  struct Case {
    const char* line;
    int value;            // when the dialogue goes on
    const char* outcome;  // otherwise: a part of the stop text or diagnostic
  };
  const char* const not_a_number = "value not of its variable's type while reading the rank of ";
  // The width is that of the number as it is written back, not as typed: "00000876" has eight
  // characters but is kept as 876, while -1000000 needs eight with its sign and is refused.
  const char* const too_wide =
      "cannot be kept in wpp_responses.txt (it holds element numbers of up to 7 characters, up to "
      "9999999)";
  // An empty outcome means the dialogue goes on and the value counts; otherwise the value is not
  // looked at. The eleven nines exceed a 32-bit integer, so they fail while being read, before the
  // width is checked.
  const Case cases[] = {
      {"00000876", 876, ""},
      {"1200000", 1200000, ""},
      {"123456", 123456, ""},
      {"  1482  ", 1482, ""},
      {"\t1482\t", 1482, ""},
      {"+42", 42, ""},
      {"-5", -5, ""},  // refused once the elements are known, as any number outside 1..na
      {"", 0, ""},
      {"     ", 0, ""},
      {"9999999", 9999999, ""},
      {"10000000", 0, too_wide},
      {"-1000000", 0, too_wide},
      {"x1482", 0, not_a_number},
      {"14 82", 0, not_a_number},
      {"1482,", 0, not_a_number},
      {"1.5", 0, not_a_number},
      {"1e3", 0, not_a_number},
      {"+-5", 0, not_a_number},
      {"+", 0, not_a_number},
      {"99999999999", 0, "value out of its variable's range while reading the rank of "},
  };
  for (const Case& c : cases) {
    // Outlets and inlets must follow the same rules, so each line is tried once as the only outlet
    // and once as the only inlet.
    for (const bool outlet : {true, false}) {
      SCOPED_TRACE(std::string(outlet ? "outlet" : "inlet") + " line '" + c.line + "'");
      TempDir dir;
      write_file(dir / "basin.map", "");
      const std::string input = outlet ? with_ranks(c.line, nullptr) : with_ranks(nullptr, c.line);
      Session asked(dir.path(), input);
      const std::string outcome = outcome_of(asked);
      if (*c.outcome != '\0') {
        EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
        // The message has to name the list and the position, so that the user knows which line to
        // correct.
        EXPECT_NE(outcome.find(outlet ? "outlet 1" : "inlet 1"), std::string::npos) << outcome;
        EXPECT_FALSE(test::fs::exists(dir / "wpp_responses.txt"));  // nothing is written
        continue;
      }
      ASSERT_EQ(outcome, "");
      test::AnswerSnapshot expected = standard_answers();
      expected.outlets = outlet ? std::vector<int>{c.value} : std::vector<int>{};
      expected.inlets = outlet ? std::vector<int>{} : std::vector<int>{c.value};
      // The split typed here is 0, unlike in the standard answers, so its type falls back to '1'.
      expected.split = 0;
      expected.split_type = '1';
      EXPECT_EQ(test::snapshot(asked.run), expected) << "after the dialogue";
      Session replayed(dir.path(), "\n\n");
      gather_answers(replayed.run);
      EXPECT_EQ(test::snapshot(replayed.run), expected) << "after the replay";
    }
  }
}

// Each answer that the response file could not hold stops the dialogue at once, with
// the limit of its field; the file is not written, and one there stays as it was.
TEST(Dialogue, AnswersTheResponseFileCannotHoldAreRefused) {
  const std::string names =
      "it holds a name of up to 40 characters without blanks, commas, slashes or quotes";
  // Both limits are twelve characters long: the minus sign takes the place of one digit, which is
  // why the negative range is shorter. The whole-number limits below follow the same pattern, with
  // five and four characters.
  const std::string reals = "it holds numbers from -999.9999999 to 9999.9999999";
  const std::string one_char = "it holds one character other than a blank or a quote";
  struct Case {
    std::string what;
    std::string input;
    std::string given;  // as the console shows it
    std::string why;
  };
  // These two exceed the limit of 40, by 18 characters (54 + 4 = 58) and by just one (37 + 4 =
  // 41).
  const std::string name58 = std::string(54, 'm') + ".map";
  const std::string par41 = std::string(37, 'p') + ".csv";
  // Each input ends with the refused answer, so a dialogue that asked anything more would meet the
  // end of input and give another text. Inside quotes a doubled quote stands for one:
  // '''quoted.map' is read as 'quoted.map, and '''' as a single quote.
  const Case cases[] = {
      {"map file name", lines({name58}), name58, "it has 58 characters, the file holds 40"},
      {"map file name", lines({"'my basin.map'"}), "my basin.map", names},
      {"map file name", lines({"'maps/basin.map'"}), "maps/basin.map", names},
      {"map file name", lines({"\"a,b.map\""}), "a,b.map", names},
      {"map file name", lines({"'''quoted.map'"}), "'quoted.map", names},
      {"map file name", lines({","}), ",", names},  // the answer left empty
      // a name ends at a blank, comma or slash: the whole line is refused, not cut
      {"map file name", lines({"tiny basin.map"}), "tiny basin.map", names},
      {"map file name", lines({"  tiny_basin.map,x  "}), "tiny_basin.map,x", names},
      {"map file name", lines({"maps/tiny_basin.map"}), "maps/tiny_basin.map", names},
      {"map file name", lines({"tiny_basin.map/"}), "tiny_basin.map/", names},
      {"parameter file name", lines({"basin.map", "basin par.csv"}), "basin par.csv", names},
      {"name or initials", lines({"basin.map", "na", "Jane Doe"}), "Jane Doe", names},
      {"parameter file name", lines({"basin.map", par41}), par41,
       "it has 41 characters, the file holds 40"},
      {"name or initials", lines({"basin.map", "na", std::string(41, 'N')}), std::string(41, 'N'),
       "it has 41 characters, the file holds 40"},
      {"name or initials", lines({"basin.map", "na", "'N K'"}), "N K", names},
      {"wetland split", lines({"basin.map", "na", "NK", "0", "0", "12345"}), "12345", reals},
      {"minimum allowable river slope", lines({"basin.map", "na", "NK", "0", "0", "0", "-1000"}),
       "-1000", reals},
      {"answer on non-contributing areas",
       lines({"basin.map", "na", "NK", "0", "0", "0", "0.0001", "' '"}), " ", one_char},
      {"choice for non-contributing areas",
       lines({"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "123456"}), "123456",
       "it holds whole numbers from -9999 to 99999"},
      {"number of classes to split",
       lines({"basin.map", "na", "NK", "0", "0", "0", "0.0001", "y", "2", "-1000"}), "-1000",
       "it holds whole numbers from -999 to 9999"},
      {"answer on the DEM files",
       lines({"basin.map", "na", "NK", "0", "0", "0", "0.0001", "n", "''''"}), "'", one_char},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.input);
    TempDir dir;
    // Without nca.r2s the choice for non-contributing areas would not be asked, and the cases that
    // refuse it or the number of classes could not be reached.
    write_file(dir / "nca.r2s", "");
    // The typed answers are still asked for with this file present, and its text is compared at
    // the end to show that a refusal leaves it untouched.
    write_file(dir / "wpp_responses.txt", "an older file\n");
    Session s(dir.path(), c.input);
    EXPECT_EQ(outcome_of(s), "Program aborted in wpp: the " + c.what +
                                 " cannot be kept in wpp_responses.txt (" + c.why + ")");
    const std::vector<std::string> out = s.con.lines();
    // The last six lines are taken by iterator below, which needs at least six to exist; hence an
    // assertion that ends the test rather than one that goes on.
    ASSERT_GE(out.size(), 6u);
    // The answer is shown without its outer quotes, on a line of its own between the refusal and
    // the reason.
    EXPECT_EQ(std::vector<std::string>(out.end() - 6, out.end()),
              (std::vector<std::string>{
                  "", " The " + c.what + " cannot be kept in wpp_responses.txt:", " " + c.given,
                  " " + c.why, " Please run again with an answer the file can hold", ""}));
    EXPECT_EQ(test::read_file(dir / "wpp_responses.txt"), "an older file\n");
  }
}

// Input that runs out and input of the wrong type both end in an IoFailure naming the item being
// read. Neither is asked again, unlike a refused crop count.
TEST(Dialogue, EndOfConsoleInputOrAWrongAnswerEndsTheRun) {
  struct Case {
    std::string input;
    const char* diagnostic;
  };
  // Two outlets with only one rank typed must report outlet 2, which shows that the position
  // counts up with each rank read.
  const Case cases[] = {
      {lines({"basin.map", "na", "NK"}), "end of file while reading the number of sub-watersheds"},
      {lines({"basin.map", "na", "NK", "two"}),
       "value not of its variable's type while reading the number of sub-watersheds"},
      {lines({"basin.map", "na", "NK", "2", "1482"}),
       "end of file while reading the rank of outlet 2"},
      {lines({"basin.map", "na", "NK", "1", "x1482"}), "while reading the rank of outlet 1"},
      {script({"half"}), "while reading the wetland split"},
      {script({"50", "2", "0.0001", "n"}), "end of file while reading the answer on the DEM files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    Session s(dir.path(), c.input);
    try {
      gather_answers(s.run);
      ADD_FAILURE() << "the run went on";
    } catch (const IoFailure& e) {
      EXPECT_NE(std::string(e.what()).find(c.diagnostic), std::string::npos) << e.what();
      // The diagnostic must also say that the failing input was the console, as the same kind of
      // error can arise from a file.
      EXPECT_NE(std::string(e.what()).find("file console"), std::string::npos) << e.what();
    }
  }
}

TEST(Dialogue, ShowsTheRecordsOnTheConsoleWhenTheFileCannotBeOpened) {
  TempDir dir;
  // A directory of that name makes opening the file for writing fail on any system, without
  // relying on permissions.
  std::filesystem::create_directory(dir / "wpp_responses.txt");
  // The first return answers the wait before writing, the second the pause after the file could
  // not be opened.
  Session s(dir.path(), "\n\n");
  wpp::Run& run = s.run;
  // The answers are set directly, since only the writing step is run; fields left alone show up in
  // the records with their defaults.
  run.ans.mapfile = "basin.map";
  run.st.files.fln_slot(2) = "na";
  run.hdr.WrittenBy = "NK";
  run.st.outlets.no_outlets = 0;
  run.st.outlets.no_inlets = 0;
  show_and_write_answers(run);
  // Labels are padded to 30 columns and names to 40 characters, so the trailing blanks belong to
  // the expected text. With no outlets or inlets, the count stands alone on its line.
  const std::vector<std::string> records = {
      "version_#                     4",
      "map_file_name                 basin.map                               ",
      "par_file_name                 na                                      ",
      "initial                       NK                                      ",
      "no_outlets_&_locations        0",
      "no_inlets_&_locations         0",
      "wetland_split_%                  0.0000000",
      "split_type_1~2                1",
      "min_allowed_slope                0.0000000",
      "adjust_frac_y|n               n",
      "nca_choice_1|2                0",
      "%_to_use(choice_1)               0.0000000",
      "nca_classes(1-3)(choice_2)    0",
      "create_max|mean.r2c_y~n       n",
  };
  std::vector<std::string> expected = {"", " A new (Ver. 4) wpp_resonse.txt file will be created",
                                       " Any old file will be overwritted with:", ""};
  expected.insert(expected.end(), records.begin(), records.end());
  for (const char* l :
       {"", "", " If you wish to keep the existing wpp_responses.txt,", " file, please move it now",
        "  Waiting  .......  hit return to continue", " Problems opening wpp_responses.txt",
        " Please ensure the file is not already open",
        " The answers will be shown on the screen only - hit return to continue"})
    expected.push_back(l);
  // The records appear twice: first as a preview of what will be written, then in place of the
  // file, for the user to copy.
  expected.insert(expected.end(), records.begin(), records.end());
  expected.push_back("");
  expected.push_back(" wpp_responses.txt NOT written - copy the lines above into it");
  EXPECT_EQ(s.con.lines(), expected);
  // The obstacle must still be there: a failed opening may not remove or replace what carries the
  // name.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "wpp_responses.txt"));
}

}  // namespace
}  // namespace wpp
