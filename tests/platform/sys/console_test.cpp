#include <gtest/gtest.h>

#include <string>

#include "platform/sys/console.hpp"

namespace ovmcp::sys {
namespace {

// Feeds the bytes of `input`, then end of input.
Result<std::string> lineOf(const std::string& input) {
  std::size_t i = 0;
  return readPasswordLine([&]() -> Result<int> {
    if (i == input.size()) return -1;
    return static_cast<unsigned char>(input[i++]);
  });
}

TEST(SecretLine, EndsAtEnterAndEditsWithBackspace) {
#ifdef _WIN32
  const std::string enter = "\r", dropped = "\n";
#else
  const std::string enter = "\n", dropped = "\r";
#endif
  EXPECT_EQ(lineOf("s3cret" + enter + "rest").value(), "s3cret");
  EXPECT_EQ(lineOf("ab\bc" + dropped + enter).value(), "ac");
  EXPECT_EQ(lineOf("\b\bx" + enter).value(), "x");
  EXPECT_EQ(lineOf(" spaced ").value(), " spaced ") << "end of input after some bytes ends the line";
  EXPECT_EQ(lineOf(enter).value(), "");
  EXPECT_EQ(lineOf("").error().message(), "EOF");
}

TEST(SecretLine, PassesReadErrorsOn) {
  int calls = 0;
  const auto r = readPasswordLine([&]() -> Result<int> {
    if (calls++ == 0) return 'a';
    return Fail("input/output error");
  });
  EXPECT_EQ(r.error().message(), "input/output error");
}

}  // namespace
}  // namespace ovmcp::sys
