// The record layer keeps the files it reads safe: a file open on one unit is never
// replaced or deleted through another (whatever name leads to it), a read never
// turns into a bus error when the file shrinks under it, and a named pipe never
// blocks an open or a read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::read_file;
using test::write_file;

class IoSafety : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
};

// A file of `n` numbered records, each `width` characters before its line end.
std::string numbered_records(int n, std::size_t width) {
  std::string s;
  for (int k = 1; k <= n; ++k) {
    std::string r = std::to_string(k);
    r.resize(width, ' ');
    s += r + "\r\n";
  }
  return s;
}

TEST_F(IoSafety, AFileOpenForReadingIsNeitherWrittenNorDeletedThroughAnotherUnit) {
  const std::string map = "# map\r\n:endHeader\r\n1 2 3\r\n";
  write_file("basin.map", map);
  ASSERT_EQ(::link("basin.map", "hard.map"), 0);
  ASSERT_EQ(::symlink("basin.map", "soft.map"), 0);
  struct Case {
    const char* name;
    bool unopened_stream;
    bool remove;
  };
  for (const Case& c : {Case{"basin.map", false, false}, Case{"hard.map", false, false},
                        Case{"soft.map", false, false}, Case{"./basin.map", false, true},
                        Case{"new_format.map", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.unopened_stream) {
      ASSERT_EQ(::symlink("basin.map", c.name), 0);
    }
    test::Console con;
    con.io.open(31, "basin.map", OpenStatus::old_file);
    std::string line;
    con.io.read_record(31, line);
    if (c.remove) {
      con.io.open(999, c.name, OpenStatus::old_file);
      try {
        con.io.close(999, /*delete_file=*/true);
        FAIL() << "deleted";
      } catch (const IoFailure& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("cannot delete"), std::string::npos) << m;
        EXPECT_NE(m.find("unit 31"), std::string::npos) << m;
      }
    } else {
      const int unit = c.unopened_stream ? kUnitLegacyMapCopy : 36;
      if (!c.unopened_stream) con.io.open(unit, c.name, OpenStatus::unknown);
      try {
        con.io.print(unit, {"overwritten"});
        FAIL() << "written";
      } catch (const IoFailure& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("cannot write"), std::string::npos) << m;
        EXPECT_NE(m.find("basin.map open on unit 31"), std::string::npos) << m;
      }
    }
    // the reader goes on as if nothing had happened
    con.io.read_record(31, line);
    EXPECT_EQ(line, ":endHeader");
    EXPECT_EQ(read_file("basin.map"), map);
  }
  // once the reader is closed the name may take new content; as the new file replaces
  // the name, the other name of the old file keeps what it held
  test::Console con;
  con.io.open(31, "basin.map", OpenStatus::old_file);
  con.io.close(31);
  con.io.open(36, "hard.map", OpenStatus::unknown);
  con.io.print(36, {"replaced"});
  con.io.close(36);
  EXPECT_EQ(read_file("hard.map"), " replaced\r\n");
  EXPECT_EQ(read_file("basin.map"), map);
}

TEST_F(IoSafety, AFileThatShrinksWhileItIsReadEndsTheReadInsteadOfCrashing) {
  // larger than the reader's buffer, so that reads after the cut meet the cut
  const std::string content = numbered_records(60000, 78);
  write_file("big.map", content);
  test::Console con;
  con.io.open(31, "big.map", OpenStatus::old_file);
  std::string line;
  con.io.read_record(31, line);
  EXPECT_EQ(line, "1" + std::string(77, ' '));
  ASSERT_EQ(::truncate("big.map", 0), 0);
  int ios = 0;
  int records = 1;
  while (con.io.read_record(31, line, &ios) == 0) ++records;
  EXPECT_EQ(ios, kEndOfFile);
  EXPECT_LT(records, 60000);
}

TEST_F(IoSafety, RecordsLongerThanTheBufferAndStepsBackOverItsEdge) {
  const std::string long_record(3'000'000, 'x');
  const std::string content = numbered_records(20000, 60) + long_record + "\r\nlast\r\n";
  write_file("f.txt", content);
  test::Console con;
  con.io.open(7, "f.txt", OpenStatus::old_file);
  std::string line;
  for (int k = 1; k <= 20000; ++k) {
    con.io.read_record(7, line);
    ASSERT_EQ(line.substr(0, std::to_string(k).size()), std::to_string(k)) << k;
  }
  con.io.read_record(7, line);
  EXPECT_EQ(line, long_record);
  con.io.backspace(7);
  con.io.read_record(7, line);
  EXPECT_EQ(line, long_record);
  con.io.read_record(7, line);
  EXPECT_EQ(line, "last");
  con.io.backspace(7);
  con.io.backspace(7);
  con.io.backspace(7);
  con.io.read_record(7, line);
  EXPECT_EQ(line.substr(0, 5), "20000");
  EXPECT_FALSE(con.io.at_end(7));
}

TEST_F(IoSafety, ANamedPipeIsRefusedInsteadOfBlocking) {
  ASSERT_EQ(::mkfifo("pipe.map", 0644), 0);
  ASSERT_EQ(::mkdir("folder.map", 0755), 0);
  test::Console con;
  for (OpenStatus s : {OpenStatus::old_file, OpenStatus::unknown}) {
    int ios = 0;
    con.io.open(31, "pipe.map", s, &ios);
    EXPECT_EQ(ios, kErrorNotRegular);
    con.io.open(31, "folder.map", s, &ios);
    EXPECT_EQ(ios, EISDIR);
  }
  try {
    con.io.open(31, "pipe.map", OpenStatus::old_file);
    FAIL();
  } catch (const IoFailure& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("pipe.map"), std::string::npos) << m;
    EXPECT_NE(m.find("not a regular file"), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace wpp
