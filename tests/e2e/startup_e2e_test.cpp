// The real binary in a temporary basin folder, its console answered from a file.

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace wpp {
namespace {

TEST(StartUpRun, AnsweringNoToTheMissingClassTableStopsTheRun) {
  test::TempDir dir;
  test::ProcessResult r = test::run_wpp(dir.path(), "\nn\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Program aborted in wpp @ 211\n");
  EXPECT_NE(r.out.find(" class_combine.csv not found\n"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("\n y/n ?\n")) << r.out;
}

TEST(StartUpRun, AnsweringYesGoesOnToTheAnswers) {
  test::TempDir dir;
  test::ProcessResult r = test::run_wpp(dir.path(), "\ny\n");
  EXPECT_EQ(r.err.find("@ 211"), std::string::npos) << r.err;
  std::size_t q = r.out.find(" y/n ?\n");
  ASSERT_NE(q, std::string::npos);
  // the run reaches its next step: the response file or the dialogue
  EXPECT_NE(r.out.find("wpp_responses.txt  NOT found", q), std::string::npos) << r.out.substr(q);
}

TEST(StartUpRun, EndOfConsoleInputAtTheQuestionIsADiagnosticNotACrash) {
  test::TempDir dir;
  test::ProcessResult r = test::run_wpp(dir.path(), "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("end of file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("class_combine.csv question"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace wpp
