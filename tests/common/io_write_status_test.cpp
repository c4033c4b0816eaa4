// Opens for writing that check the file can be written, and writes with a status result.

#include <gtest/gtest.h>

#include <cerrno>

#include "common/io.hpp"
#include "common/stop.hpp"
#include "support/restricted.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::read_file;
using test::write_file;

class IoWriteStatus : public ::testing::Test {
 protected:
  IoWriteStatus() { test::open_to_everyone(dir.path()); }
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
};

TEST_F(IoWriteStatus, AnOpenForWritingFailsOnAFileThatCannotBeWritten) {
  write_file("locked.csv", "kept\r\n");
  test::make_read_only(dir / "locked.csv");
  std::filesystem::create_directory(dir / "shut");
  test::make_read_only(dir / "shut");
  test::AsUnprivilegedUser user;
  test::Console con;
  int ios = -7;
  con.io.open(40, "locked.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  EXPECT_EQ(ios, EACCES);
  EXPECT_FALSE(con.io.is_open(40));
  // a new file in a folder that cannot be written
  con.io.open(40, "shut/new.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  EXPECT_EQ(ios, EACCES);
  // without a status result: the diagnostic names the file and the unit
  try {
    con.io.open(40, "locked.csv", OpenStatus::unknown, nullptr, 0, OpenAction::write);
    ADD_FAILURE() << "the open went through";
  } catch (const IoFailure& e) {
    EXPECT_NE(std::string(e.what()).find("locked.csv on unit 40: Permission denied"),
              std::string::npos)
        << e.what();
  }
  // an open that does not say it is for writing still takes the file (to read it)
  con.io.open(40, "locked.csv", OpenStatus::unknown, &ios);
  EXPECT_EQ(ios, 0);
  // a writable file opens for writing and is not changed until it is written
  write_file("free.csv", "old\r\n");
  con.io.open(41, "free.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(read_file("free.csv"), "old\r\n");
  con.io.close_all();
  EXPECT_EQ(read_file("locked.csv"), "kept\r\n");
}

TEST_F(IoWriteStatus, AFileThatAnotherUnitReadsIsNotOpenedForWriting) {
  write_file("in.csv", "line\r\n");
  test::Console con;
  int ios = 0;
  con.io.open(32, "in.csv", OpenStatus::old_file, &ios);
  ASSERT_EQ(ios, 0);
  con.io.open(40, "./in.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  EXPECT_EQ(ios, kErrorHeldElsewhere);
  EXPECT_EQ(describe_status(ios), "the file is open on another unit");
  con.io.close_all();
  EXPECT_EQ(read_file("in.csv"), "line\r\n");
}

TEST_F(IoWriteStatus, AWriteWithStatusResultReachesTheFileAtOnce) {
  test::Console con;
  int ios = -7;
  con.io.open(40, "out.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(con.io.write(40, format_of("(A, F6.2)"), {"x", 1.5f}, {}, &ios), 0);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(read_file(test::written("out.csv")), "x  1.50\r\n");  // before the close
  con.io.write(40, format_of("(A)"), {"y"});
  con.io.close(40);
  EXPECT_EQ(read_file("out.csv"), "x  1.50\r\ny\r\n");
  // on the console as well
  EXPECT_EQ(con.io.write(kConsole, format_of("(A)"), {"z"}, {}, &ios), 0);
  EXPECT_EQ(con.out.str(), "z\n");
}

TEST_F(IoWriteStatus, AFailedWriteGivesItsStatusInsteadOfEndingTheRun) {
  test::Console con;
  int ios = 0;
  con.io.open(40, "out.csv", OpenStatus::unknown, &ios, 0, OpenAction::write);
  ASSERT_EQ(ios, 0);
  {
    test::FileSizeLimit limit(8);
    con.io.write(40, format_of("(A)"), {"a record longer than eight bytes"}, {}, &ios);
  }
  EXPECT_EQ(ios, EFBIG);
  // the failed record is not written again at the close, which goes through and
  // leaves the file as it was before: here, not there at all
  EXPECT_NO_THROW(con.io.close(40));
  EXPECT_EQ(con.err.str(), "");
  EXPECT_FALSE(Io::exists("out.csv"));
  EXPECT_FALSE(Io::exists(temporary_name("out.csv")));
}

}  // namespace
}  // namespace wpp
