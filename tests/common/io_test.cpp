/*
 * Drives the record layer through the Io that test::Console holds, against small files in a fresh
 * working folder. Tests put known bytes on disk, open them on a unit number, read, write or
 * reposition that unit, then check the status, the variables, or the bytes left after the close.
 * Failures take one of two paths: a status pointer receives a nonzero code and the run goes on,
 * and without one IoFailure is thrown with a text naming unit and file. The later tests use
 * console input given to the constructor, where each read carries on from where the previous one
 * stopped.
 */
#include "common/io.hpp"

#include <gtest/gtest.h>

#include "common/stop.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

using test::read_file;
using test::write_file;

// Members are built in order of declaration, so the folder exists before the working directory
// moves into it, and on the way out the old directory is restored before the folder goes. The
// relative names used in the tests therefore stay inside the folder.
class IoTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
};

TEST_F(IoTest, OpenStatusesAndTheirStatusResults) {
  test::Console con;
  // Starts at a value that no check accepts, so an open that forgot to store its status would fail
  // the next expectation.
  int ios = -7;
  con.io.open(10, "missing.txt", OpenStatus::old_file, &ios);
  EXPECT_GT(ios, 0);
  EXPECT_FALSE(Io::exists("missing.txt"));

  // A new_file open refuses a name that already exists. The two refused opens and the good one all
  // use unit 10: a refusal reported through the status leaves the unit usable.
  write_file("here.txt", "x\n");
  con.io.open(10, "here.txt", OpenStatus::new_file, &ios);
  EXPECT_GT(ios, 0);
  con.io.open(10, "here.txt", OpenStatus::old_file, &ios);
  EXPECT_EQ(ios, 0);

  // an open that may create the file creates it at once: a listing never written stays empty
  con.io.open(38, "ssdata.out", OpenStatus::unknown, &ios, kWrapListing);
  EXPECT_EQ(ios, 0);
  // The units are closed before the folder is examined, because an output takes its own name at
  // the close.
  con.io.close_all();
  EXPECT_TRUE(Io::exists("ssdata.out"));
  EXPECT_EQ(read_file("ssdata.out"), "");
  // names compare without trailing blanks, as the program's texts do
  EXPECT_TRUE(Io::exists(Text(256, "here.txt")));
}

// A null status pointer is the default, and it turns the failed open into an exception. The text
// must carry both the file name and the unit, since that is what a user has to go on.
TEST_F(IoTest, AnOpenWithoutStatusResultEndsTheRunWithADiagnostic) {
  test::Console con;
  try {
    con.io.open(31, "wshd.map", OpenStatus::old_file);
    FAIL();
  } catch (const IoFailure& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("wshd.map"), std::string::npos) << m;
    EXPECT_NE(m.find("unit 31"), std::string::npos) << m;
  }
}

TEST_F(IoTest, RecordsEndInCarriageReturnAndLineFeedAndAWriteReplacesTheFile) {
  write_file("out.txt", "old contents that are longer than the new ones\r\nsecond\r\n");
  {
    test::Console con;
    con.io.open(99, "out.txt", OpenStatus::unknown);
    // Free-form output starts the record with a blank and gives the integer 12 columns, so 5 comes
    // after eleven blanks. The formatted write below adds no such blank: I3 makes "  7" and x
    // follows directly. A print of no items is an empty record, a bare line end.
    con.io.print(99, {"abc", 5});
    con.io.write(99, fmt<"(I3, A)">(), {7, "x"});
    con.io.print(99, {});
    con.io.close(99);
  }
  EXPECT_EQ(read_file("out.txt"), " abc           5\r\n  7x\r\n\r\n");
}

// The input mixes both kinds of line end and leaves the last record without one; all three must
// count as records.
TEST_F(IoTest, RewindBackspaceAndEndTest) {
  write_file("in.txt", "1 2\r\n3\n4");
  test::Console con;
  con.io.open(31, "in.txt", OpenStatus::old_file);
  EXPECT_FALSE(con.io.at_end(31));
  std::int32_t a = 0, b = 0;
  con.io.read(31, {a, b});
  EXPECT_EQ(a + b, 3);
  con.io.read(31, {a});
  EXPECT_EQ(a, 3);
  // Steps back over the record just read, so the same 3 comes again. The end test before and after
  // this consumes nothing.
  con.io.backspace(31);
  con.io.read(31, {a});
  EXPECT_EQ(a, 3);
  con.io.read(31, {a});  // the last record has no line end
  EXPECT_EQ(a, 4);
  EXPECT_TRUE(con.io.at_end(31));
  int ios = 0;
  con.io.read(31, {a}, &ios);
  EXPECT_EQ(ios, kEndOfFile);
  con.io.rewind(31);
  // Takes 1 and drops the 2 that shares its record, which is why the whole-record read below finds
  // "3".
  con.io.read(31, {a});
  EXPECT_EQ(a, 1);
  std::string line;
  con.io.read_record(31, line);
  EXPECT_EQ(line, "3");
}

// The number follows the position: it grows by each record passed, empty ones included, falls by
// one on a backspace and returns to 0 on a rewind.
TEST_F(IoTest, RecordNumberIsTheLineOfTheLastRecordRead) {
  write_file("in.txt", "1 2\r\n3\n\n4 x\n5");
  test::Console con;
  con.io.open(31, "in.txt", OpenStatus::old_file);
  EXPECT_EQ(con.io.record_number(31), 0u);
  std::int32_t a = 0, b = 0, c = 0;
  con.io.read(31, {a, b});
  EXPECT_EQ(con.io.record_number(31), 1u);
  con.io.read(31, {a, b});  // over lines 2 to 4 (an empty line between)
  EXPECT_EQ(con.io.record_number(31), 4u);
  con.io.backspace(31);
  EXPECT_EQ(con.io.record_number(31), 3u);
  int ios = 0;
  con.io.read(31, {a, b}, &ios);  // the x on line 4 fails
  EXPECT_EQ(ios, kErrorSyntax);
  EXPECT_EQ(con.io.record_number(31), 4u);
  // Takes 5 from the last line and then runs out of records with b and c still to fill. The number
  // stays at 5, the last line that exists.
  con.io.read(31, {a, b, c}, &ios);  // the last line has no line end
  EXPECT_EQ(ios, kEndOfFile);
  EXPECT_EQ(con.io.record_number(31), 5u);
  con.io.rewind(31);
  EXPECT_EQ(con.io.record_number(31), 0u);
  EXPECT_EQ(con.io.record_number(77), 0u);  // not open
  // writing after two records read: the records written count on from there
  con.io.read(31, {a});
  con.io.read(31, {a});
  con.io.print(31, {"new"});
  EXPECT_EQ(con.io.record_number(31), 3u);
}

TEST_F(IoTest, WritingAfterReadingKeepsTheRecordsBeforeAndReadingAfterWritingFindsTheEnd) {
  write_file("f.txt", "one\r\ntwo\r\nthree\r\n");
  test::Console con;
  con.io.open(5, "f.txt", OpenStatus::old_file);
  std::string line;
  con.io.read_record(5, line);
  // A write makes its record the last one of the file: "two" and "three" are gone, and the read
  // that follows is at the end.
  con.io.print(5, {"new"});
  int ios = 0;
  con.io.read_record(5, line, &ios);
  EXPECT_EQ(ios, kEndOfFile);
  con.io.close(5);
  EXPECT_EQ(read_file("f.txt"), "one\r\n new\r\n");
}

TEST_F(IoTest, CloseCanDeleteTheFile) {
  write_file("new.map", "x");
  test::Console con;
  con.io.open(999, "new.map", OpenStatus::old_file);
  con.io.close(999, true);
  EXPECT_FALSE(Io::exists("new.map"));
}

TEST_F(IoTest, UnitsWrittenWithoutAnOpenAreStreamsWithTheirOwnNames) {
  {
    // The block matters: no unit is closed by hand here, so the files are complete under their own
    // names only once the Console has been destroyed.
    test::Console con;
    con.io.print(kUnitLegacyMapCopy, {"#"});
    con.io.print(kUnitSideLog, {"Error: x"});
    con.io.print(kUnitFallback, {"before the info file"});
    con.io.open(kUnitInfo, "wpp_info.txt", OpenStatus::unknown, nullptr, kWrapListing);
    con.io.print(kUnitInfo, {"info"});
    // no open by name ends a stream: the files opened later in a run take other units
    for (int unit : {kUnitMap, kUnitParameters, kUnitPdl, kUnitNewFormatShd, kUnitOldFormatShd,
                     kUnitSsdata, kUnitWatershed, kUnitInfo, kUnitNetworkPoints, kUnitProfile,
                     kUnitShared, kUnitNca, kUnitReachLocations})
      for (int stream : {kUnitFallback, kUnitLegacyMapCopy, kUnitSideLog, kUnitDrainErrors,
                         kUnitElementPairs, kUnitOptimiserWarnings})
        EXPECT_NE(unit, stream);
  }
  EXPECT_EQ(read_file("new_format.map"), " #\r\n");
  EXPECT_EQ(read_file("wpp_side_log.txt"), " Error: x\r\n");
  EXPECT_EQ(read_file("wpp_fallback.txt"), " before the info file\r\n");
  EXPECT_EQ(read_file("wpp_info.txt"), " info\r\n");
}

TEST_F(IoTest, ListingUnitsWrapAt2048AndOthersAt80) {
  // Ten reals of 15 columns and the leading blank make 151 columns. That fits in 2048, while a
  // width of 80 takes five reals (76 columns) per record and needs two.
  std::vector<float> row(10, 1.0f);
  {
    test::Console con;
    con.io.open(51, "wide.txt", OpenStatus::unknown, nullptr, kWrapListing);
    con.io.open(52, "narrow.txt", OpenStatus::unknown);
    con.io.print(51, {std::span<const float>(row)});
    con.io.print(52, {std::span<const float>(row)});
    con.io.print(kConsole, {std::span<const float>(row)});
    EXPECT_EQ(con.lines().size(), 2u);
  }
  EXPECT_EQ(test::read_records("wide.txt").size(), 1u);
  EXPECT_EQ(test::read_records("narrow.txt").size(), 2u);
}

TEST_F(IoTest, AReadFailureWithoutStatusResultSaysWhatWasBeingRead) {
  write_file("r.txt", "abc\n");
  test::Console con;
  con.io.open(99, "r.txt", OpenStatus::old_file);
  std::int32_t n = 0;
  try {
    // The fourth argument is text for the diagnostic alone. It joins the unit and the file name in
    // the message, so a reader of the log knows which item was wanted.
    con.io.read(99, {n}, nullptr, "record 5 of r.txt");
    FAIL();
  } catch (const IoFailure& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("record 5 of r.txt"), std::string::npos) << m;
    EXPECT_NE(m.find("unit 99"), std::string::npos) << m;
    EXPECT_NE(m.find("file r.txt"), std::string::npos) << m;
  }
  // with a status result the run goes on
  con.io.rewind(99);
  int ios = 0;
  // The rewind was needed because a failed read still uses up its record. The status comes back
  // twice, as the result and through the pointer.
  EXPECT_GT(con.io.read(99, {n}, &ios), 0);
  EXPECT_EQ(ios, kErrorSyntax);
}

// Input is used line by line: the read takes the first, the first pause the empty one, the second
// pause "ignored", and the third finds nothing left and still returns. The expected lines show
// that one text is printed as given while 1456 is put after the standard prompt.
TEST(Console, ReadsAnswersAndPausesFromConsoleInput) {
  test::Console con("  12, abc\n\nignored\n");
  std::int32_t n = 0;
  Text t(10);
  con.io.read(kConsole, {n, t});
  EXPECT_EQ(n, 12);
  EXPECT_EQ(t, "abc");
  con.io.pause("Hit enter to continue");
  con.io.pause("1456");
  con.io.pause();  // the end of console input also continues
  EXPECT_EQ(con.lines(), (std::vector<std::string>{" Hit enter to continue",
                                                   " Paused - hit enter to continue 1456",
                                                   " Paused - hit enter to continue"}));
  int ios = 0;
  con.io.read(kConsole, {n}, &ios);
  EXPECT_EQ(ios, kEndOfFile);
}

// I5 takes the first five columns, so 123456 gives 12345 and the 6 is dropped with its record. The
// empty second line reads as 0, not as an error; starting at -1 proves that b was stored.
TEST(Console, FixedFormatReadOfAnOutletNumber) {
  test::Console con("123456\n\n");
  std::int32_t a = -1, b = -1;
  con.io.read_fmt(kConsole, format_of("(I5)"), {a});
  con.io.read_fmt(kConsole, format_of("(I5)"), {b});
  EXPECT_EQ(a, 12345);
  EXPECT_EQ(b, 0);
}

TEST(Clock, DateAndTimeHaveTheirFixedLengths) {
  DateTime t = local_date_time();
  EXPECT_EQ(t.date.size(), 8u);
  EXPECT_EQ(t.time.size(), 10u);
  EXPECT_EQ(t.time[6], '.');
}

}  // namespace
}  // namespace wpp

namespace wpp {
namespace {

TEST(Console, AStatementReadInPartsGoesOnWhereTheLastPartStopped) {
  // a count, then that many numbers, over two lines; the rest of the last line is dropped
  test::Console con("key 3 10\n20 30 40\nnext\n");
  // Here n is both read and used as the length of the next part, so it is checked before the span
  // is made: the table has five places. The first part stops after 3, the second takes 10 from the
  // same line and 20 and 30 from the next, and 40 is never stored.
  Text key(10);
  std::int32_t n = 0;
  std::int32_t table[5] = {};
  {
    // The block ends the statement before the unit is read again; the next read then starts on a
    // fresh record and finds "next".
    Io::Statement read(con.io, kConsole, nullptr, "a counted record");
    read.read({key, n});
    ASSERT_EQ(n, 3);
    read.read({std::span<std::int32_t>(table, static_cast<std::size_t>(n))});
  }
  EXPECT_EQ(std::vector<int>(table, table + 4), std::vector<int>({10, 20, 30, 0}));
  Text word(10);
  con.io.read(kConsole, {word});
  EXPECT_EQ(word, "next");
  // a part that runs out of records fails like a whole read
  Io::Statement more(con.io, kConsole, nullptr, "a counted record");
  EXPECT_THROW(more.read({n}), IoFailure);
}

}  // namespace
}  // namespace wpp
