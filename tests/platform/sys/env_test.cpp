/*
 * Checks that LookupEnv tells an unset variable (nullopt) from one set to a value or to nothing,
 * while Getenv gives an empty string for unset. Each ScopedEnv sets or unsets kName only for its
 * block.
 */
#include "platform/sys/env.hpp"

#include <gtest/gtest.h>

#include "support/scoped.hpp"

namespace ovmcp::sys {
namespace {

constexpr const char* kName = "OVMCP_ENV_TEST_VARIABLE";

TEST(LookupEnv, TellsAnUnsetVariableFromASetOne) {
  {
    testsupport::ScopedEnv unset(kName, std::nullopt);
    EXPECT_EQ(LookupEnv(kName), std::nullopt);
    EXPECT_EQ(Getenv(kName), "");
  }
  {
    testsupport::ScopedEnv set(kName, "caf\xc3\xa9 value");
    EXPECT_EQ(LookupEnv(kName), std::optional<std::string>("caf\xc3\xa9 value"));
  }
#ifndef _WIN32  // where setting a variable to nothing removes it
  {
    testsupport::ScopedEnv empty(kName, "");
    EXPECT_EQ(LookupEnv(kName), std::optional<std::string>(""));
  }
#endif
}

}  // namespace
}  // namespace ovmcp::sys
