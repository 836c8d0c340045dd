#include <gtest/gtest.h>

#include "command_harness.hpp"

namespace ovmcp::commands {
namespace {

TEST(Logout, RemovesTheRecordAndSaysSoEvenWhenNothingWasStored) {
  auto store = std::make_shared<keyring::MemoryStore>();
  ASSERT_TRUE(store->Set(credstore::kService, credstore::kAccount, "{}"));
  const auto cmd = logoutCmd(testsupport::testDeps(store));
  for (int i = 0; i < 2; ++i) {
    const auto run = testsupport::runCommand(cmd);
    ASSERT_EQ(run.outcome(), "ok");
    EXPECT_EQ(run.out, "Credentials removed\n");
    EXPECT_EQ(testsupport::storedRecord(*store), "<none>");
  }
}

}  // namespace
}  // namespace ovmcp::commands
