#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/answers_fixture.hpp"
#include "builder/dialogue.hpp"
#include "builder/responses.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::Session;
using test::standard_answers;
using test::TempDir;
using test::write_file;

std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

// The answers up to the wetland split of the standard basin: map file, parameter
// file, initials, two outlets, one inlet.
const char* const kFirstAnswers[] = {"basin.map", "na", "NK", "2", "1482", "1043", "1", "43"};

std::string script(std::initializer_list<const char*> rest) {
  std::string s;
  for (const char* x : kFirstAnswers) s += std::string(x) + "\n";
  return s + lines(rest);
}

TEST(Dialogue, AnswersReplayToTheSameAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string input;
    std::function<void(test::AnswerSnapshot&)> expect;
  };
  const Case cases[] = {
      {"standard basin", {}, script({"50", "2", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot&) {}},
      {"outlet ranks from five columns", {},
       lines({"basin.map", "na", "NK", "2", "123456", "", "1", "43", "50", "2", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot& a) { a.outlets = {12345, 0}; }},
      {"no outlets, no inlets, no split, nca.r2s missing", {},
       lines({"basin.map", "na", "NK", "0", "0", "0", "1e-7", "y", "y", ""}),
       [](test::AnswerSnapshot& a) {
         a.outlets = {};
         a.inlets = {};
         a.split = 0;
         a.split_type = '1';
         a.min_allowed_slope = 1e-7f;
         a.adjust_frac = 'y';  // kept: the warning says the areas are not used
         a.answer_dem = 'y';
       }},
      {"split option other than 1 or 2", {}, script({"5", "3", "", "0.0001", "n", "n", ""}),
       [](test::AnswerSnapshot& a) {
         a.split = 5;
         a.split_type = '1';
       }},
      {"nca option 1 with 0 %", {"nca.r2s"}, script({"50", "2", "0.0001", "y", "1", "0", "n", ""}),
       [](test::AnswerSnapshot& a) {
         a.adjust_frac = 'y';
         a.nca_choice = 1;
         a.nca_fraction = 0;
         a.nca_subtract = true;
       }},
      {"nca option 1 with 37.5 %", {"nca.r2s"},
       script({"50", "2", "0.0001", "y", "1", "37.5", "n", ""}),
       [](test::AnswerSnapshot& a) {
         a.adjust_frac = 'y';
         a.nca_choice = 1;
         a.nca_percent = 37.5f;
         a.nca_fraction = 0.375f;
         a.nca_subtract = true;
       }},
      {"nca option 2 splits classes", {"nca.r2s", "dem.r2s"},
       script({"50", "2", "0.0001", "y", "2", "2", "y", ""}),
       [](test::AnswerSnapshot& a) {
         a.adjust_frac = 'y';
         a.nca_choice = 2;
         a.nsplit = 2;
         a.nca_fraction = 1.0f;
         a.answer_dem = 'y';
       }},
      {"nca option other than 1 or 2", {"nca.r2s"}, script({"50", "2", "0.0001", "y", "3", "n", ""}),
       [](test::AnswerSnapshot& a) {
         a.adjust_frac = 'y';
         a.nca_choice = 3;
         a.nca_fraction = 1.0f;
       }},
      {"nca.r2s present but not wanted", {"nca.r2s"}, script({"50", "2", "0.0001", "n", "n", ""}),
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
      Session asked(dir.path(), c.input);
      gather_answers(asked.run);
      EXPECT_EQ(test::snapshot(asked.run), expected) << "after the dialogue";
      EXPECT_EQ(asked.con.lines().back(), " New wpp_response.txt file written");
      EXPECT_FALSE(asked.run.io.is_open(kUnitResponses));
    }
    Session replayed(dir.path(), "\n\n");
    gather_answers(replayed.run);
    EXPECT_EQ(test::snapshot(replayed.run), expected) << "after the replay";
  }
}

TEST(Dialogue, ALongMapFileNameIsReplayedCutToFortyCharacters) {
  TempDir dir;
  const std::string name41 = std::string(37, 'm') + ".map";
  const std::string name40 = name41.substr(0, 40);
  write_file(dir / name41, "");
  {
    Session asked(dir.path(), name41 + "\n" +
                                  lines({"na", "NK", "0", "0", "0", "0.0001", "n", "n", ""}));
    gather_answers(asked.run);
    EXPECT_EQ(asked.run.ans.mapfile.trimmed(), name41);
  }
  {
    Session replayed(dir.path(), "");
    try {
      gather_answers(replayed.run);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& e) {
      EXPECT_EQ(std::string(e.what()), "Program aborted @ 212");
    }
    EXPECT_EQ(replayed.con.lines().at(1), " file:" + padded(name40, 60));
  }
  write_file(dir / name40, "");
  Session replayed(dir.path(), "\n\n");
  gather_answers(replayed.run);
  EXPECT_EQ(replayed.run.ans.mapfile.trimmed(), name40);
}

TEST(Dialogue, EndOfConsoleInputOrAWrongAnswerEndsTheRun) {
  struct Case {
    std::string input;
    const char* diagnostic;
  };
  const Case cases[] = {
      {lines({"basin.map", "na", "NK"}), "end of file while reading the number of sub-watersheds"},
      {lines({"basin.map", "na", "NK", "two"}),
       "value not of its variable's type while reading the number of sub-watersheds"},
      {lines({"basin.map", "na", "NK", "2", "1482"}), "end of file while reading the rank of outlet 2"},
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
      EXPECT_NE(std::string(e.what()).find("file console"), std::string::npos) << e.what();
    }
  }
}

TEST(Dialogue, ShowsTheRecordsOnTheConsoleWhenTheFileCannotBeOpened) {
  TempDir dir;
  std::filesystem::create_directory(dir / "wpp_responses.txt");
  Session s(dir.path(), "\n\n");
  wpp::Run& run = s.run;
  run.ans.mapfile = "basin.map";
  run.st.fln_slot(2) = "na";
  run.hdr.WrittenBy = "NK";
  run.st.no_outlets = 0;
  run.st.no_inlets = 0;
  show_and_write_answers(run);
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
  for (const char* l : {"", "", " If you wish to keep the existing wpp_responses.txt,",
                        " file, please move it now", "  Waiting  .......  hit return to continue",
                        " Problems opening wpp_responses.txt",
                        " Please ensure the file is not already open",
                        " The answers will be shown on the screen only - hit return to continue"})
    expected.push_back(l);
  expected.insert(expected.end(), records.begin(), records.end());
  expected.push_back("");
  expected.push_back(" wpp_responses.txt NOT written - copy the lines above into it");
  EXPECT_EQ(s.con.lines(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "wpp_responses.txt"));
}

}  // namespace
}  // namespace wpp
