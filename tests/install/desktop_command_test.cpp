#include "install/desktop_command.hpp"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "install/test_support.hpp"

namespace ovmcp::install {
namespace {

using testsupport::TempDir;
namespace fs = std::filesystem;

const std::string kWhy = "Claude Desktop may start it through cmd.exe, which splits a path at its spaces";

TEST(WithoutSpaces, APathWithoutASpaceStaysAsItIs) {
  std::ostringstream err;
  EXPECT_EQ(withoutSpaces("C:\\ov-mcp\\ov-mcp.exe", err), "C:\\ov-mcp\\ov-mcp.exe");
  EXPECT_EQ(err.str(), "");
}

// Every system but Windows has no short names, and on Windows a path without one (a volume
// that keeps none; here, a file that is not there) is the same case.
TEST(WithoutSpaces, APathWithASpaceAndNoShortFormStaysWithAWarning) {
  TempDir dir;
  const std::string program = dir / "Program Files/ov-mcp/ov-mcp.exe";
#ifndef _WIN32
  testsupport::writeFile(program, "");
#endif
  std::ostringstream err;
  EXPECT_EQ(withoutSpaces(program, err), program);
  EXPECT_EQ(err.str(),
            "warning: " + program + " has no short (8.3) form: " + kWhy + "; move ov-mcp to a folder without spaces\n");
}

#ifdef _WIN32
TEST(WithoutSpaces, APathWithASpaceIsRegisteredInItsShortForm) {
  TempDir dir;
  const std::string program = dir / "Program Files/ov-mcp/ov-mcp.exe";
  testsupport::writeFile(program, "");
  std::ostringstream err;
  const std::string got = withoutSpaces(program, err);
  EXPECT_EQ(got.find(' '), std::string::npos) << got;
  EXPECT_TRUE(fs::equivalent(got, program)) << got;
  EXPECT_EQ(err.str(), "note: registering " + got + ", the short form of " + program + ": " + kWhy + "\n");
}
#endif

}  // namespace
}  // namespace ovmcp::install
