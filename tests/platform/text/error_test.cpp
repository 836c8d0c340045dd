/*
 * Tests Error wrapping: a wrapped error's message is the prefix followed by the cause's message,
 * and Is still finds the kind of a cause even two levels down.
 */
#include "platform/text/error.hpp"

#include <gtest/gtest.h>

namespace ovmcp {
namespace {

// A failing Result whose error carries the kind keyring.not_found.
Result<int> notFound() { return Fail("secret not found", "keyring.not_found"); }

TEST(Error, WrappingKeepsTheCauseTestable) {
  const auto inner = notFound();
  ASSERT_FALSE(inner);
  const Error outer = Error::Wrap("reading from keychain: ", inner.error());
  EXPECT_EQ(outer.message(), "reading from keychain: secret not found");
  EXPECT_TRUE(outer.Is("keyring.not_found"));
  EXPECT_FALSE(outer.Is("other"));
  ASSERT_NE(outer.cause(), nullptr);
  EXPECT_EQ(outer.cause()->message(), "secret not found");

  const Error twice = Error::Wrap("validating: ", outer);
  EXPECT_EQ(twice.message(), "validating: reading from keychain: secret not found");
  EXPECT_TRUE(twice.Is("keyring.not_found"));
}

TEST(Error, AFormattedMessageCanWrapACause) {
  // The message is taken as given and is not built from the cause, yet Is still reaches the
  // cause's kind.
  const Error e("tool 'X' not found: tool not found", Error("tool not found", "mcp.tool_not_found"));
  EXPECT_EQ(e.message(), "tool 'X' not found: tool not found");
  EXPECT_TRUE(e.Is("mcp.tool_not_found"));
}

}  // namespace
}  // namespace ovmcp
