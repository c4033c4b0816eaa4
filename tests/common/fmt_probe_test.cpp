// The record-layer probe: requests on standard input, records on standard output.

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace wpp {
namespace {

// Runs the probe in a fresh directory and returns its whole standard output. Status 0 is required
// even when a request was bad.
std::string probe(const std::string& input) {
  test::TempDir dir;
  test::ProcessResult r = test::run_program(FMT_PROBE_BINARY, dir.path(), input);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(FmtProbe, AnswersEachKindOfRequest) {
  EXPECT_EQ(probe("fmt\t(A14, I3, 1X, F8.3)\ta::AttributeName\ti:21\tr:2.5\n"),
            ":AttributeName 21    2.500\n@@\n");
  // Three items fill the repeated group; the fourth starts a second record, which stops at the
  // next I2 after its literal.
  EXPECT_EQ(probe("fmt\t(3(\"x\",I2))\ti:1\ti:2\ti:3\ti:4\n"), "x 1x 2x 3\nx 4x\n@@\n");
  EXPECT_EQ(probe("fmt\t(I5, L2)\th:-3\tl:T\n"), "   -3 T\n@@\n");
  EXPECT_EQ(probe("list\t80\tr:1\ti:5\ta:abc\n"), "    1.000000               5 abc\n@@\n");
  // The blank between the commas is a null value: its target stays 0 and the read succeeds.
  EXPECT_EQ(probe("read\t3, ,7\ti\ti\ti\n"), "i:3\ti:0\ti:7\tstatus=0\n@@\n");
  EXPECT_EQ(probe("read\tone/\ta\ta\n"), "a:one\ta:\tstatus=0\n@@\n");
  // The error at x leaves the real already read in place.
  EXPECT_EQ(probe("read\t0.1 x\tr\ti\n"), "r:0.100000001\ti:0\tstatus=59\n@@\n");
  EXPECT_EQ(probe("read\t5\ti\ti\n"), "i:5\ti:0\tstatus=-1\n@@\n");
}

TEST(FmtProbe, ABadRequestIsReportedAndTheProbeGoesOn) {
  EXPECT_EQ(probe("fmt\t(Q5)\ti:1\nfmt\t(I2)\ti:1\n"),
            "error: bad record template (Q5): unknown edit Q\n@@\n 1\n@@\n");
}

}  // namespace
}  // namespace wpp
