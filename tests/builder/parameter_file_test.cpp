// The parameter file's place in a run: the class count, the per-class arrays the
// reader fills, and which file names are read as parameter files.

#include "builder/parameter_file.hpp"

#include <gtest/gtest.h>

#include "common/stop.hpp"
#include "common/units.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::Lines;

TEST(ParameterFileName, TheExtensionAfterTheLastPointOfTheFilesOwnName) {
  const struct {
    const char* name;
    bool csv;
  } cases[] = {
      {"basin.csv", true},
      {"./basin.csv", true},
      {"basin.v2.csv", true},
      {"../runs.d/basin.csv   ", true},
      {"basin.par", false},
      {"basin.CSV", false},
      {"basin", false},
      {"runs.csv/basin", false},
      {"basin.csvx", false},
      {"basin.", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_parameter_file_name(c.name), c.csv) << c.name;
}

TEST(ParameterFileName, OnlyNaNOrNoneOrABlankAnswerNamesNoFile) {
  for (const char* none :
       {"na", "n", "none", "NA", "Na", "N", "None", "NONE", "", "    ", "na    ", " none "})
    EXPECT_FALSE(names_a_parameter_file(none)) << "'" << none << "'";
  // the first letter decides nothing: these are files like any other
  for (const char* file :
       {"nile_par.csv", "new_shd.r2c", "nan", "nones", "n.csv", "na.csv", "basin.csv", "NA1"})
    EXPECT_TRUE(names_a_parameter_file(file)) << file;
}

struct HandOff {
  test::TempDir dir;
  Lines console;
  std::string stop_text;
  int classcount = 0;
  int arrays = -1;

  // A basin of `ntype` + 1 land-cover classes and the example's three river classes;
  // `par` names the parameter file (a copy of the example's), `parflag` says whether
  // the builder opened one.
  HandOff(int ntype, const std::string& par, bool parflag, int iopt = 0,
          const std::string& input = {}) {
    test::ScopedCwd cwd(dir.path());
    test::fs::create_directory(dir / "runs.d");
    for (const char* copy : {"basin.v2.csv", "runs.d/basin.csv", "basin.par"})
      test::fs::copy_file(test::source_dir() / "examples/snake_river/snake_river_par.csv",
                          dir / copy);
    test::Console con(input);
    Run run(con.io);
    create_fln(run.st);
    run.st.files.fln_slot(kSlotParameterFile) = par;
    run.st.switches.parflag = parflag;
    run.st.classes.ntype = ntype;
    run.st.channel.nrvr = 3;
    run.st.switches.iopt = iopt;
    try {
      read_parameter_file(run);
    } catch (const Stop& s) {
      stop_text = s.what();
    }
    con.io.close_all();
    console = con.lines();
    classcount = run.par.classcount;
    arrays = run.par.idump.size() + run.par.nsdc.size() + run.par.snocap.size();
  }
};

TEST(ParameterFileHandOff, WithoutAFileTheClassArraysStillExist) {
  HandOff h(9, "na", false);
  EXPECT_EQ(h.stop_text, "");
  EXPECT_EQ(h.classcount, 10);
  EXPECT_EQ(h.arrays, 30);
  EXPECT_TRUE(h.console.empty());
  HandOff debug(9, "na", false, 1);
  EXPECT_EQ(debug.console, (Lines{" Paused - hit enter to continue 11"}));
}

TEST(ParameterFileHandOff, ReadsACsvFileByItsOwnName) {
  for (const char* name : {"./basin.v2.csv", "runs.d/basin.csv"}) {
    SCOPED_TRACE(name);
    HandOff h(5, name, true);
    EXPECT_EQ(h.stop_text, "");
    EXPECT_EQ(h.console, (Lines{" parameter file read"}));
  }
  // a wetland split added a class: the file's six classes no longer fit
  HandOff split(6, "basin.v2.csv", true);
  EXPECT_EQ(split.classcount, 7);
  EXPECT_EQ(split.stop_text, "progran aborted in read_par_parser @ 662");
}

TEST(ParameterFileHandOff, RefusesTheOldFormat) {
  HandOff h(5, "basin.par", true);
  EXPECT_EQ(h.stop_text, "Program aborted in WPP @ 1975");
  EXPECT_EQ(h.console, (Lines{"", " Old format .par file no longer accepted", ""}));
  EXPECT_EQ(h.arrays, 18);  // created before the file's type is looked at
}

}  // namespace
}  // namespace wpp
