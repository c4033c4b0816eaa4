/*
 * Checks how the builder's answers are kept in wpp_responses.txt: when such a file is replayed,
 * how its fourteen records and the basin-number tail become answers and settings, and how answers
 * are written back. The replay tests edit the standard records, write them beside the files they
 * name and then run a Session in that folder, since a map or parameter file that is missing ends
 * the run. Refused values and missing files end in a Stop, while records that cannot be read end
 * in an IoFailure. The last tests go the other way, from a filled Run to the text of the records.
 */
#include "builder/responses.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/answers_fixture.hpp"
#include "common/stop.hpp"

namespace wpp {
namespace {

using test::crlf;
using test::Session;
using test::standard_answers;
using test::standard_records;
using test::TempDir;
using test::write_file;
using Records = std::vector<std::string>;

// The last n console lines.
std::vector<std::string> last_lines(const test::Console& con, std::size_t n) {
  auto all = con.lines();
  // With fewer than n lines the whole output comes back, so that a comparison fails and shows it
  // instead of an iterator running before the start. An n of 0 gives an empty list.
  if (all.size() < n) return all;
  return {all.end() - static_cast<std::ptrdiff_t>(n), all.end()};
}

// Gives count whole numbers from `from` upward, each with a blank before it, so the result can be
// put straight after a count: "3" + numbers(1, 3) is "3 1 2 3".
std::string numbers(int from, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) s += " " + std::to_string(from + k);
  return s;
}

// ---------------------------------------------------------------- choosing

TEST(ChooseResponseFile, ReplaysOnlyAFileWhoseFirstValueIsTheVersionKey) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file; "<dir>": a folder of that name
    bool current;
    const char* console;
  };
  // The key alone decides, and only by its first nine characters: "version_#_old 3" is accepted
  // although both the rest of the word and the number differ. Found or not found on the console
  // speaks of the name in the folder, not of whether the file can be replayed.
  const Case cases[] = {
      {"absent", nullptr, false, " wpp_responses.txt  NOT found"},
      {"written by the program", "version_#                     4\r\n", true,
       " Found wpp_responses.txt"},
      {"leading blanks", "   version_#  4\n", true, " Found wpp_responses.txt"},
      {"nine characters decide", "version_#_old 3\n", true, " Found wpp_responses.txt"},
      {"older format", "map_file_name   basin.map\r\n", false, " Found wpp_responses.txt"},
      {"empty file", "", false, " Found wpp_responses.txt"},
      {"cannot be opened", "<dir>", false, " Found wpp_responses.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The name exists but cannot be read as a file: the console says found, and the result is
    // false instead of an exception.
    if (c.content && std::string(c.content) == "<dir>")
      std::filesystem::create_directory(dir / "wpp_responses.txt");
    else if (c.content)
      write_file(dir / "wpp_responses.txt", c.content);
    Session s(dir.path(), "");
    EXPECT_EQ(response_file_is_current(s.run.io), c.current);
    EXPECT_EQ(s.con.lines(), std::vector<std::string>{c.console});
    // Looking at the first value must not leave the unit occupied, whichever way the answer falls.
    EXPECT_FALSE(s.run.io.is_open(kUnitResponses));
  }
}

// ---------------------------------------------------------------- replay

struct ReplayCase {
  const char* name;
  // Changes the standard records before they are written. The index counts from 0, so r[4] is
  // record 5 of the file.
  std::function<void(Records&)> edit;
  // Turns the standard answers into those the edited file must give; it does nothing where the
  // edit changes only the layout.
  std::function<void(test::AnswerSnapshot&)> expect;
};

TEST(ReplayAnswers, GivesTheAnswersTheFileHolds) {
  auto none = [](test::AnswerSnapshot&) {};
  const ReplayCase cases[] = {
      {"as the program writes it", [](Records&) {}, none},
      {"line feeds only and commas",
       [](Records& r) {
         // A comma separates values just as blanks do, so the answers stay the standard ones.
         r[4] = "no_outlets_&_locations,2,1482,1043";
         r[6] = "wetland_split_%,50";
       },
       none},
      {"values spread over the following lines",
       [](Records& r) {
         // A read goes on over line ends, blank lines included, until it has its values. The count
         // and the element numbers belong to one read, so they may be spread over several lines
         // too.
         r[0] = "version_#\n\n4";
         r[1] = "map_file_name\nbasin.map";
         r[4] = "no_outlets_&_locations\n2\n1482\n1043";
         r[5] = "no_inlets_&_locations         1\n      43";
         r[13] = "create_max|mean.r2c_y~n\nn";
       },
       none},
      {"values beyond those needed are ignored",
       [](Records& r) {
         // What is left on a line after the last value needed is dropped, and the next read starts
         // on a new line; otherwise the 5 would be taken for the key of record 2.
         r[0] = "version_#  4  5 6";
         r[4] = "no_outlets_&_locations  2 1482 1043 999";
         r[7] = "split_type_1~2   2 extra words";
       },
       none},
      {"answers used as they stand",
       [](Records& r) {
         // Replay does not check these choices: the 7 and the 5 arrive as they are. The quotes
         // around N K keep its blank inside the value, which would otherwise end at the N.
         r[7] = "split_type_1~2                7";
         r[12] = "nca_classes(1-3)(choice_2)    5";
         r[2] = "par_file_name                 basin.csv";
         r[3] = "initial   'N K'";
       },
       [](test::AnswerSnapshot& a) {
         a.split_type = '7';
         a.nsplit = 5;
         a.parfile = "basin.csv";
         a.initials = "N K";
       }},
      // "na", "n", "none" in any case name no file, which is then not looked for
      {"no parameter file: n", [](Records& r) { r[2] = "par_file_name  n"; },
       [](test::AnswerSnapshot& a) { a.parfile = "n"; }},
      {"no parameter file: NONE", [](Records& r) { r[2] = "par_file_name  NONE"; },
       [](test::AnswerSnapshot& a) { a.parfile = "NONE"; }},
      {"a text answer is cut to its length",
       [](Records& r) { r[3] = "initial " + std::string(45, 'x'); },
       [](test::AnswerSnapshot& a) { a.initials = std::string(40, 'x'); }},
      {"the most outlets and inlets the tables hold",
       [](Records& r) {
         // 100 outlets and 99 inlets are the largest counts accepted; one more of either ends the
         // run, as a later test shows. The inlets start at 201 so that a number put in the wrong
         // table would be noticed.
         r[4] = "no_outlets_&_locations  100" + numbers(1, 100);
         r[5] = "no_inlets_&_locations  99\n" + numbers(201, 99);
       },
       [](test::AnswerSnapshot& a) {
         a.outlets.clear();
         for (int k = 1; k <= 100; ++k) a.outlets.push_back(k);
         a.inlets.clear();
         for (int k = 201; k <= 299; ++k) a.inlets.push_back(k);
       }},
  };
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Records r = standard_records();
    c.edit(r);
    write_file(dir / "wpp_responses.txt", crlf(r));
    // The standard records name basin.map, so it must exist or the replay stops. basin.csv is
    // needed only by the case that names it, and an empty file is enough for both.
    write_file(dir / "basin.map", "");
    write_file(dir / "basin.csv", "");
    Session s(dir.path(), "\n\n");
    // Going through gather_answers instead of replay_answers also covers the choice of the file:
    // the answers can come out right only if it is accepted as current.
    gather_answers(s.run);
    test::AnswerSnapshot expected = standard_answers();
    c.expect(expected);
    EXPECT_EQ(test::snapshot(s.run), expected);
  }
}

TEST(ReplayAnswers, NoOutletsClearsTheFirstOutletEntry) {
  TempDir dir;
  Records r = standard_records();
  r[4] = "no_outlets_&_locations        0";
  write_file(dir / "wpp_responses.txt", crlf(r));
  write_file(dir / "basin.map", "");
  Session s(dir.path(), "");
  // Values left from before: with a count of 0 no outlet number is read that could overwrite entry
  // 1, so the replay has to clear it itself.
  s.run.st.outlets.lastgrid(1) = 77;
  s.run.st.outlets.no_outlets = 5;
  replay_answers(s.run);
  EXPECT_EQ(s.run.st.outlets.no_outlets, 0);
  EXPECT_EQ(s.run.st.outlets.lastgrid(1), 0);
}

TEST(ReplayAnswers, DerivesTheNonContributingAreaSettings) {
  struct Case {
    bool nca_file;
    char adjust;
    int choice;
    const char* percent;
    float fraction;
    bool subtract;
  };
  // With nca.r2s present and 'y' given, option 1 takes the percent as a fraction, 50 giving 0.5,
  // and sets subtract even at 0 percent. The other options give 1.0 without subtracting. If the
  // file is absent or the answer is 'n', the fraction is 0 and nothing is subtracted.
  const Case cases[] = {
      {true, 'y', 1, "50", 0.5f, true},
      {true, 'y', 1, "0", 0.0f, true},
      {true, 'y', 1, "100", 1.0f, true},
      {true, 'y', 2, "0", 1.0f, false},
      {true, 'y', 2, "250", 1.0f, false},  // the percent is tested for option 1 only
      {true, 'y', 0, "0", 1.0f, false},
      {false, 'y', 1, "50", 0.0f, false},  // no nca.r2s: nothing is taken off
      {true, 'n', 1, "50", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("nca.r2s ") + (c.nca_file ? "present" : "absent") + ", '" + c.adjust +
                 "', choice " + std::to_string(c.choice) + ", " + c.percent + "%");
    TempDir dir;
    Records r = standard_records();
    r[9] = std::string("adjust_frac_y|n  ") + c.adjust;
    r[10] = "nca_choice_1|2  " + std::to_string(c.choice);
    r[11] = std::string("%_to_use(choice_1)  ") + c.percent;
    write_file(dir / "wpp_responses.txt", crlf(r));
    write_file(dir / "basin.map", "");
    if (c.nca_file) write_file(dir / "nca.r2s", "");
    Session s(dir.path(), "");
    replay_answers(s.run);
    EXPECT_FLOAT_EQ(s.run.st.grids.nca_fraction, c.fraction);
    EXPECT_EQ(s.run.st.grids.nca_subtract, c.subtract);
    // The name is put in its slot whether or not the file exists.
    EXPECT_EQ(s.run.st.files.fln_slot(200).trimmed(), "nca.r2s");
    // the replayed answers are kept as they stand
    EXPECT_EQ(s.run.ans.nca_choice, c.choice);
    EXPECT_EQ(s.run.ans.adjust_frac.given(), c.adjust);
  }
}

// A one-character answer is read into what it means and written back as it was
// given: a replayed file gives the same records again, whatever the characters.
TEST(ReplayAnswers, OneCharacterAnswersMeanWhatTheySayAndAreWrittenAsGiven) {
  struct Case {
    char split_type, adjust_frac, answer_dem;
    SplitOption option;
    // valid is kept apart from the option: a '7' acts as option 2 but is not a valid answer.
    bool valid, adjust, dem;
  };
  const Case cases[] = {
      {'1', 'y', 'y', SplitOption::share_of_wetland, true, true, true},
      {'2', 'n', 'n', SplitOption::capped_coupling, true, false, false},
      // only '1' is option 1 and only 'y' is yes
      {'7', 'Y', 'x', SplitOption::capped_coupling, false, false, false},
  };
  for (const Case& c : cases) {
    // The inner parentheses keep the commas between the braces from splitting the macro's
    // argument.
    SCOPED_TRACE((std::string{c.split_type, c.adjust_frac, c.answer_dem}));
    TempDir dir;
    Records r = standard_records();
    // The values are padded to start in column 31, as the program writes them, because the file
    // written again below is compared with these records byte for byte.
    r[7] = std::string("split_type_1~2                ") + c.split_type;
    r[9] = std::string("adjust_frac_y|n               ") + c.adjust_frac;
    r[13] = std::string("create_max|mean.r2c_y~n       ") + c.answer_dem;
    write_file(dir / "wpp_responses.txt", crlf(r));
    write_file(dir / "basin.map", "");
    Session s(dir.path(), "");
    replay_answers(s.run);
    const Answers& a = s.run.ans;
    EXPECT_EQ(a.split_type.option(), c.option);
    EXPECT_EQ(a.split_type.valid(), c.valid);
    EXPECT_EQ(a.adjust_frac.yes(), c.adjust);
    EXPECT_EQ(a.answer_dem.yes(), c.dem);
    s.run.io.open(77, "again.txt", OpenStatus::unknown);
    write_answers(s.run, 77, kSplitTypeKeyFile);
    s.run.io.close(77);
    EXPECT_EQ(test::read_file(dir / "again.txt"), crlf(r));
  }
}

TEST(ReplayAnswers, ReadsTheBasinNumberTail) {
  struct Case {
    const char* name;
    std::string tail;
    // The index of the last entry and not the number of entries: entries are numbered from 2, so
    // two of them give 3. Without an entry it is 0.
    int tailcount;
    std::vector<std::pair<int, int>> entries;  // the element and the number after it
    std::string heading_echo;                  // the console record of the heading
  };
  // 21 blanks: the one that starts a console record and a heading of 20 characters, which stays
  // blank when the file has no tail.
  const std::string blank20(21, ' ');
  // An entry takes two numbers, over several lines if need be, and the rest of its last line is
  // dropped: "1482 7 1043 7" is one entry. A lone 5 at the end of the file makes none. A value
  // such as x ends the tail quietly, and 99 9 after it is not read, whereas in the fourteen
  // records before the tail it would end the run.
  const Case cases[] = {
      {"exactly fourteen records", "", 0, {}, blank20},
      {"heading only", "Basin_numbers\r\n", 0, {}, " Basin_numbers       "},
      {"two entries and a number left over",
       "Basin_numbers 1 2\r\n1482 7\r\n1043   7\r\n5\r\n",
       3,
       {{1482, 7}, {1043, 7}},
       " Basin_numbers       "},
      {"one entry per line",
       "heading\r\n1482 7 1043 7\r\n",
       2,
       {{1482, 7}},
       " heading             "},
      {"an entry spread over two lines",
       "heading\r\n1482\r\n7\r\n",
       2,
       {{1482, 7}},
       " heading             "},
      {"an unreadable value ends the tail",
       "heading\r\n1482 7\r\n1043 x\r\n99 9\r\n",
       2,
       {{1482, 7}},
       " heading             "},
      {"a long heading is echoed with 20 characters",
       "abcdefghijklmnopqrstuvwxyz\r\n",
       0,
       {},
       " abcdefghijklmnopqrst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "wpp_responses.txt", crlf(standard_records()) + c.tail);
    write_file(dir / "basin.map", "");
    Session s(dir.path(), "");
    replay_answers(s.run);
    test::AnswerSnapshot got = test::snapshot(s.run);
    EXPECT_EQ(got.tailcount, c.tailcount);
    // The snapshot is compared for the elements only; the second number of an entry is checked
    // through its console line.
    std::vector<int> elements;
    for (auto [element, second] : c.entries) elements.push_back(element);
    EXPECT_EQ(got.basin_elements, elements);
    auto lines = s.con.lines();
    // Beyond the heading, the entries and the count at least one more line must follow, which also
    // keeps the indexes below in range.
    ASSERT_GE(lines.size(), 3u + c.entries.size());
    EXPECT_EQ(lines[0], c.heading_echo);
    for (std::size_t e = 0; e < c.entries.size(); ++e) {
      char expect[64];
      // The entry's number is e + 2 because the first entry is number 2.
      std::snprintf(expect, sizeof expect, " %12d%12d%12d", static_cast<int>(e + 2),
                    c.entries[e].first, c.entries[e].second);
      EXPECT_EQ(lines[1 + e], expect);
    }
    char count[64];
    // The line shows tailcount, so a tail of one entry prints 2.
    std::snprintf(count, sizeof count, " No river classes to be added =%12d", c.tailcount);
    EXPECT_EQ(lines[1 + c.entries.size()], count);
  }
}

TEST(ReplayAnswers, HoldsNinetyNineBasinNumberEntries) {
  TempDir dir;
  std::string tail = "heading\r\n";
  // k runs from 2 to 100, which makes 99 entries, the most the table holds. Element k gets the
  // value 1000 + k, so a shift by one place would show at either end.
  for (int k = 2; k <= 100; ++k)
    tail += std::to_string(1000 + k) + " " + std::to_string(k) + "\r\n";
  write_file(dir / "wpp_responses.txt", crlf(standard_records()) + tail);
  write_file(dir / "basin.map", "");
  Session s(dir.path(), "");
  replay_answers(s.run);
  EXPECT_EQ(s.run.st.outlets.tailcount, 100);
  EXPECT_EQ(s.run.st.outlets.basin_element(2), 1002);
  EXPECT_EQ(s.run.st.outlets.basin_element(100), 1100);
}

TEST(ReplayAnswers, EchoesTheAnswersAndPauses) {
  TempDir dir;
  write_file(dir / "wpp_responses.txt", crlf(standard_records()) + "Basins\r\n1482 7\r\n");
  write_file(dir / "basin.map", "");
  // The input holds empty lines for the pauses; the tests that call replay_answers directly give
  // no input at all.
  Session s(dir.path(), "\n\n");
  gather_answers(s.run);
  const std::vector<std::string> expected = test::replay_console({
      " Basins              ",
      "            2        1482           7",
      " No river classes to be added =           2",
  });
  EXPECT_EQ(s.con.lines(), expected);
  // the response file stays open on its unit
  EXPECT_TRUE(s.run.io.is_open(kUnitResponses));
}

TEST(ReplayAnswers, StopsOnMissingFilesAndValuesOutOfRange) {
  struct Case {
    const char* name;
    std::function<void(Records&)> edit;
    std::string tail;
    std::vector<std::string> files;
    const char* stop_text;
    std::vector<std::string> console;  // the last console lines before the stop
    bool outlet_count = false;         // the stop comes before an outlet is stored
  };
  // The files listed with a case are the ones that exist, so the stop can be put down to a single
  // cause. "nan" is a file name like any other and is looked for. Where par_file_name has no
  // value, the read goes on into the next record and takes its key as the file name, which is not
  // found.
  const Case cases[] = {
      {"map file missing",
       [](Records&) {},
       "",
       {},
       "Program aborted @ 212",
       {" file:" + padded("basin.map", 60), " not found - please check name"}},
      {"parameter file nan missing",
       [](Records& r) { r[2] = "par_file_name  nan"; },
       "",
       {"basin.map"},
       "Program aborted @ 220",
       {" file not found - please check name"}},
      {"parameter file nile_par.csv missing",
       [](Records& r) { r[2] = "par_file_name  nile_par.csv"; },
       "",
       {"basin.map"},
       "Program aborted @ 220",
       {" file not found - please check name"}},
      {"a record without its value shifts the later ones",
       [](Records& r) { r[2] = "par_file_name"; },
       "",
       {"basin.map"},
       "Program aborted @ 220",
       {" file not found - please check name"}},
      {"percent above 100",
       [](Records& r) {
         // The percent is tested only with 'y', option 1 and nca.r2s present, so all three are set
         // up here; with another option 100.5 would pass.
         r[9] = "adjust_frac_y|n  y";
         r[10] = "nca_choice_1|2  1";
         r[11] = "%_to_use(choice_1)  100.5";
       },
       "",
       {"basin.map", "nca.r2s"},
       "Program aborted @49",
       {}},
      {"percent below 0",
       [](Records& r) {
         r[9] = "adjust_frac_y|n  y";
         r[10] = "nca_choice_1|2  1";
         r[11] = "%_to_use(choice_1)  -0.5";
       },
       "",
       {"basin.map", "nca.r2s"},
       "Program aborted @ 50",
       {}},
      {"101 outlets",
       [](Records& r) { r[4] = "no_outlets_&_locations  101" + numbers(1, 101); },
       "",
       {"basin.map"},
       "Too many outlets: 101 given, at most 100",
       {},
       true},
      {"100 inlets",
       [](Records& r) { r[5] = "no_inlets_&_locations  100" + numbers(1, 100); },
       "",
       {"basin.map"},
       "Too many inlets: 100 given, at most 99",
       {}},
      {"negative outlet count",
       [](Records& r) { r[4] = "no_outlets_&_locations  -1 5"; },
       "",
       {"basin.map"},
       "The number of outlets cannot be negative: -1 given",
       {},
       true},
      {"100 basin-number entries",
       [](Records&) {},
       [] {
         // k from 2 to 101 makes 100 entries, one too many. Number 100 is still stored and echoed,
         // as the expected console line shows, and the stop comes at 101.
         std::string t = "heading\r\n";
         for (int k = 2; k <= 101; ++k) t += std::to_string(k) + " 1\r\n";
         return t;
       }(),
       {"basin.map"},
       "Too many basin-number entries in wpp_responses.txt: more than 99 given, at most 99",
       {"          100         100           1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Records r = standard_records();
    c.edit(r);
    write_file(dir / "wpp_responses.txt", crlf(r) + c.tail);
    for (const auto& f : c.files) write_file(dir / f, "");
    Session s(dir.path(), "");
    try {
      replay_answers(s.run);
      // Reached only if the replay returns. Without it a case in which nothing is thrown would
      // pass unnoticed.
      ADD_FAILURE() << "no stop";
    } catch (const Stop& e) {
      EXPECT_EQ(std::string(e.what()), c.stop_text);
      EXPECT_EQ(e.status, kExitStop);
    }
    // For a case that lists no console lines this compares two empty lists and so says nothing
    // about the output.
    EXPECT_EQ(last_lines(s.con, c.console.size()), c.console);
    if (c.outlet_count) {
      // Had the numbers been stored before the count was tested, the entry would hold 1 in the
      // case of 101 outlets and 5 in that of the count -1.
      EXPECT_EQ(s.run.st.outlets.lastgrid(1), 0);
    }
  }
}

TEST(ReplayAnswers, AnUnreadableRecordEndsTheRunNamingTheRecord) {
  struct Case {
    const char* name;
    std::function<void(Records&)> edit;
    const char* diagnostic;
  };
  // The message counts records from 1, so r[8] is reported as record 9. With a count of 3 and only
  // two numbers on the line, the read goes on into record 6 and meets its key, which is a wrong
  // type; it is still record 5 that is named, because that read began there.
  const Case cases[] = {
      {"version not a whole number", [](Records& r) { r[0] = "version_#  4.5"; },
       "while reading record 1 (version_#) of wpp_responses.txt"},
      {"outlet count not a number", [](Records& r) { r[4] = "no_outlets_&_locations  two"; },
       "while reading record 5 (no_outlets_&_locations) of wpp_responses.txt"},
      {"fewer outlet numbers than the count",
       [](Records& r) { r[4] = "no_outlets_&_locations  3 1 2"; },
       "value not of its variable's type while reading record 5 (no_outlets_&_locations)"},
      {"slope not a number", [](Records& r) { r[8] = "min_allowed_slope  flat"; },
       "while reading record 9 (min_allowed_slope) of wpp_responses.txt"},
      {"file ends before record 14", [](Records& r) { r.pop_back(); },
       "end of file while reading record 14 (create_max|mean.r2c_y~n) of wpp_responses.txt"},
      {"file ends inside the outlet numbers",
       [](Records& r) {
         // Records 6 to 14 are gone, so the search for the third number meets the end of the file
         // and not the next key.
         r.resize(5);
         r[4] = "no_outlets_&_locations  3 1 2";
       },
       "end of file while reading record 5 (no_outlets_&_locations) of wpp_responses.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Records r = standard_records();
    c.edit(r);
    write_file(dir / "wpp_responses.txt", crlf(r));
    write_file(dir / "basin.map", "");
    Session s(dir.path(), "");
    try {
      replay_answers(s.run);
      ADD_FAILURE() << "the read did not fail";
    } catch (const IoFailure& e) {
      // Only a part of the message is compared, since it also carries other text, such as the unit
      // number looked for below.
      EXPECT_NE(std::string(e.what()).find(c.diagnostic), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("unit 99"), std::string::npos) << e.what();
    }
  }
}

// ---------------------------------------------------------------- writing

TEST(WriteAnswers, WritesTheFourteenRecordsUnderTheirTemplates) {
  // A record is a key padded to 30 characters and then its values. set changes the filled Run and
  // expect makes the same change to the standard records, so a case shows only what differs. The
  // long name has 37 + 4 = 41 characters and loses its last one.
  struct Case {
    const char* name;
    std::function<void(wpp::Run&)> set;
    std::function<void(Records&)> expect;
  };
  const Case cases[] = {
      {"two outlets and one inlet", [](wpp::Run&) {}, [](Records&) {}},
      {"no outlets, no inlets",
       [](wpp::Run& run) {
         run.st.outlets.no_outlets = 0;
         run.st.outlets.no_inlets = 0;
       },
       [](Records& r) {
         r[4] = "no_outlets_&_locations        0";
         r[5] = "no_inlets_&_locations         0";
       }},
      {"a map file name of 41 characters is cut to 40",
       [](wpp::Run& run) { run.ans.mapfile = std::string(37, 'm') + ".map"; },
       [](Records& r) { r[1] = "map_file_name                 " + std::string(37, 'm') + ".ma"; }},
      {"numbers too wide for their fields",
       [](wpp::Run& run) {
         // Numbers that do not fit are replaced by asterisks over the whole field and the record
         // keeps its layout: nine digits in 8 characters, 12345 with its decimals in 12, and six
         // digits in 5. The key of record 13 has only 26 characters, so its field ends in column
         // 31 like the one-character answers.
         run.st.outlets.lastgrid(2) = 123456789;
         run.ans.split = 12345.0f;
         run.ans.nsplit = 123456;
       },
       [](Records& r) {
         r[4] = "no_outlets_&_locations        2    1482********";
         r[6] = "wetland_split_%               ************";
         r[12] = "nca_classes(1-3)(choice_2)*****";
       }},
      {"non-contributing areas option 1",
       [](wpp::Run& run) {
         run.ans.adjust_frac = YesNoAnswer('y');
         run.ans.nca_choice = 1;
         run.ans.nca_percent = 37.5f;
         // Fractions are written with seven decimals in 12 characters, so this slope just shows in
         // the last decimal.
         run.ans.min_allowed_slope = 0.0000001f;
         run.ans.answer_dem = YesNoAnswer('y');
       },
       [](Records& r) {
         r[9] = "adjust_frac_y|n               y";
         r[10] = "nca_choice_1|2                1";
         r[11] = "%_to_use(choice_1)              37.5000000";
         r[8] = "min_allowed_slope                0.0000001";
         r[13] = "create_max|mean.r2c_y~n       y";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Session s(dir.path(), "");
    wpp::Run& run = s.run;
    // Together these values are the standard records in the form of a Run; if the fixture's
    // records change, this block has to follow.
    run.ans.mapfile = "basin.map";
    run.st.files.fln_slot(2) = "na";
    run.hdr.WrittenBy = "NK";
    run.st.outlets.no_outlets = 2;
    run.st.outlets.lastgrid(1) = 1482;
    run.st.outlets.lastgrid(2) = 1043;
    run.st.outlets.no_inlets = 1;
    run.st.outlets.inletgrid(1) = 43;
    run.ans.split = 50.0f;
    run.ans.split_type = SplitTypeAnswer('2');
    run.ans.min_allowed_slope = 0.0001f;
    run.ans.adjust_frac = YesNoAnswer('n');
    run.ans.answer_dem = YesNoAnswer('n');
    c.set(run);
    Records expected = standard_records();
    c.expect(expected);

    run.io.open(77, "answers.txt", OpenStatus::unknown);
    write_answers(run, 77, kSplitTypeKeyFile);
    run.io.close(77);
    EXPECT_EQ(test::read_file(dir / "answers.txt"), crlf(expected));

    // the console copy differs only in the key of record 8
    write_answers(run, kConsole, kSplitTypeKeyEcho);
    // Both keys have 14 characters, so the value after them stays in its column.
    expected[7].replace(0, 14, "split_type_1|2");
    EXPECT_EQ(s.con.lines(), expected);
  }
}

}  // namespace
}  // namespace wpp
