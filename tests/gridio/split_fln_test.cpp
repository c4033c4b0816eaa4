/*
 * Checks how a file name in a store slot is taken apart and rebuilt. split_fln cuts the name at
 * its first dot, at position p, and leaves the stem, a three-character extension and the length p
 * + 3 in the shared fln_split record. convert_fln builds a new name from those parts and a suffix,
 * puts it in another slot or the same one, tells the user and logs the split. The split record is
 * not cleared between calls, which one test pins down.
 */
#include "gridio/split_fln.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace wpp {
namespace {

TEST(SplitFln, SplitsAtTheFirstDot) {
  struct Case {
    std::string name;
    std::string stem;  // characters 1..p of filestem
    std::string filetype;
    int filename_length;
  };
  // For `my.basin.csv` the first dot is character 3, so the stem is `my.`, the extension is the
  // next three characters `bas`, and the length is 3 + 3 = 6. In `a.b` the extension is filled
  // with blanks, and the length still counts them: 2 + 3 = 5.
  const Case cases[] = {
      {"basin_par.csv", "basin_par.", "csv", 13},
      {"my.basin.csv", "my.", "bas", 6},
      {".map", ".", "map", 4},
      {"a.b", "a.", "b  ", 5},
      // no dot: the split falls after character 225, among the blanks of a short name
      {"basin_par", padded("basin_par", 225), "   ", 228},
  };
  for (const Case& c : cases) {
    Store st;
    create_fln(st);
    st.files.fln_slot(2) = c.name;
    split_fln(st.files, 2);
    // Only the characters up to the dot are compared, because the split does not define the rest
    // of the stem.
    EXPECT_EQ(st.files.fln_split.filestem.view().substr(0, c.stem.size()), c.stem) << c.name;
    EXPECT_EQ(st.files.fln_split.filetype.view(), c.filetype) << c.name;
    EXPECT_EQ(st.files.fln_split.filename_length, c.filename_length) << c.name;
  }
}

TEST(SplitFln, DotlessLongNameTakesItsExtensionFromCharacters226To228) {
  Store st;
  create_fln(st);
  // Of the 231 characters, 225 fill the stem and `abc` becomes the extension; `def` appears in
  // neither.
  st.files.fln_slot(7) = std::string(225, 'x') + "abcdef";
  split_fln(st.files, 7);
  EXPECT_EQ(st.files.fln_split.filetype.view(), "abc");
  EXPECT_EQ(st.files.fln_split.filename_length, 228);
  EXPECT_EQ(st.files.fln_split.filestem.view(), std::string(225, 'x'));
}

TEST(SplitFln, TheStemBeyondTheDotKeepsTheLastSplit) {
  Store st;
  create_fln(st);
  st.files.fln_slot(2) = "longer_name.csv";
  split_fln(st.files, 2);
  st.files.fln_slot(2) = "my.csv";
  split_fln(st.files, 2);
  // The second split writes only `my.` over the first three characters of `longer_name.`, so code
  // that reads the stem must stop at the dot.
  EXPECT_EQ(st.files.fln_split.filestem, "my.ger_name.");
  EXPECT_EQ(st.files.fln_split.filetype.view(), "csv");
  EXPECT_EQ(st.files.fln_split.filename_length, 6);
}

TEST(ConvertFln, FoldsTheExtensionIntoTheStem) {
  struct Case {
    std::string old_name, suffix, new_name;
  };
  // The new name is a blank, the stem without its dot, an underscore, the extension, a dot and the
  // suffix, cut to 30 characters.
  const Case cases[] = {
      {"lake.map", "r2c", " lake_map.r2c"},
      {"basin_par.csv", "txt", " basin_par_csv.txt"},
      {"my.basin.csv", "r2c", " my_bas.r2c"},
      {".map", "r2c", " _map.r2c"},        // no stem characters at all
      {"abcd.e", "r2s", " abcd_e  .r2s"},  // a short extension keeps its blanks
      // the new name is cut at 30 characters
      {"a_rather_long_basin_name_of_a_map.map", "r2c", " a_rather_long_basin_name_of_a"},
      // without a dot the stem is 224 characters: nothing of the extension is left
      {"lake", "r2c", " lake"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::Console con;
    Store st;
    create_fln(st);
    st.files.fln_slot(3) = c.old_name;
    // As long as the longest new name, so any part not overwritten or blanked would show in the
    // comparison of all 256 characters.
    st.files.fln_slot(4) = "previous name that is replaced";
    convert_fln(con.io, st.files, 3, 4, c.suffix);
    EXPECT_EQ(st.files.fln_slot(4).view(), padded(c.new_name, 256)) << c.old_name;
    EXPECT_EQ(st.files.fln_slot(3), c.old_name) << c.old_name;
  }
}

TEST(ConvertFln, TellsTheUserAndLogsTheSplit) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  Store st;
  create_fln(st);
  st.files.fln_slot(5) = "lake.map";
  convert_fln(con.io, st.files, 5, 5, "r2c");  // the same slot may be converted in place
  // The side log is read back from disk below, so its unit has to be closed first.
  con.io.close_all();
  EXPECT_EQ(st.files.fln_slot(5), " lake_map.r2c");

  const std::string tildes(57, '~');
  EXPECT_EQ(con.lines(), (std::vector<std::string>{
                             "",
                             " " + tildes,
                             " IMPORTANT NOTE:",
                             // the 256-character entry does not fit behind the label
                             " A new filename       ",
                             " " + padded(" lake_map.r2c", 256),
                             " has been created from " + padded("lake.map", 30),
                             " in accordance with the new ENSIM compatible file formats",
                             "",
                             " " + tildes,
                             "",
                         }));
  // The log describes the old name: the dot of `lake.map` is character 5, and 5 + 3 gives 8.
  EXPECT_EQ(test::read_records(dir / "wpp_side_log.txt"),
            (std::vector<std::string>{" filetype=map", " filename_length=           8", ""}));
}

}  // namespace
}  // namespace wpp
