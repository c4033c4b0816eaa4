#include <gtest/gtest.h>

#include "common/io.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// A file that stays open for the whole run (the info file) can be read by name
// after a flush, by a test or by the user watching the run.
TEST(IoFlush, WhatWasWrittenCanBeReadByNameWhileTheUnitStaysOpen) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  con.io.open(51, "wpp_info.txt", OpenStatus::unknown, nullptr, 2048);
  con.io.print(51, {"first"});
  con.io.flush();
  EXPECT_EQ(test::read_file(dir / "wpp_info.txt"), " first\r\n");
  con.io.print(51, {"second"});
  con.io.flush();
  EXPECT_EQ(test::read_records(dir / "wpp_info.txt"), (std::vector<std::string>{" first", " second"}));
}

}  // namespace
}  // namespace wpp
