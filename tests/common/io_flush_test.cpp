#include <gtest/gtest.h>

#include "common/io.hpp"
#include "support/test_support.hpp"

namespace wpp {
namespace {

// A file that stays open for the whole run (the info file) can be followed in its
// temporary after a flush, by a test or by the user watching the run; it takes its
// own name when the unit is closed.
TEST(IoFlush, WhatWasWrittenCanBeReadInTheTemporaryWhileTheUnitStaysOpen) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::Console con;
  con.io.open(51, "wpp_info.txt", OpenStatus::unknown, nullptr, 2048);
  con.io.print(51, {"first"});
  con.io.flush();
  EXPECT_EQ(test::read_file(dir / temporary_name("wpp_info.txt")), " first\r\n");
  EXPECT_FALSE(test::fs::exists(dir / "wpp_info.txt"));
  con.io.print(51, {"second"});
  con.io.flush();
  EXPECT_EQ(test::read_records(dir / temporary_name("wpp_info.txt")),
            (std::vector<std::string>{" first", " second"}));
  con.io.close(51);
  EXPECT_EQ(test::read_records(dir / "wpp_info.txt"),
            (std::vector<std::string>{" first", " second"}));
  EXPECT_FALSE(test::fs::exists(dir / temporary_name("wpp_info.txt")));
}

}  // namespace
}  // namespace wpp
