// Runs inside tests/e2e/credentials/with_keyring.sh: a private session bus and keyring.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {
namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

class SecretService : public testing::Test {
 protected:
  void SetUp() override { (void)store->Delete("ov-mcp-test", "credentials"); }
  std::shared_ptr<Store> store = System();
};

TEST_F(SecretService, StoresTheSecretByteForByteUnderServiceAndUsername) {
  const std::string secret = "{\"client_id\":\"id \\u003c\",\"host\":\"h\u00e9\"}\n  trailing ";
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", secret));
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), secret);
  EXPECT_EQ(run("secret-tool lookup service ov-mcp-test username credentials"), secret);
  const auto listing = run("secret-tool search --all service ov-mcp-test 2>&1");
  EXPECT_NE(listing.find("label = ov-mcp: Varnetis API client credentials"), std::string::npos) << listing;
  EXPECT_NE(listing.find("attribute.username = credentials"), std::string::npos) << listing;
}

TEST_F(SecretService, ReplacesAnEntryPlantedByAnotherTool) {
  run("printf %s planted | secret-tool store --label=other service ov-mcp-test username credentials");
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "planted");
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "mine"));
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "mine");
  const auto listing = run("secret-tool search --all service ov-mcp-test 2>&1");
  EXPECT_EQ(listing.find("planted"), std::string::npos) << "one entry, replaced: " << listing;
}

TEST_F(SecretService, TellsNotFoundApartAndDeletes) {
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials").error().Is(kNotFound));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "x"));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials"));
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
}

TEST_F(SecretService, RefusesTooBigSecretsAndKeepsTheEntry) {
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "kept"));
  const auto r = store->Set("ov-mcp-test", "credentials", std::string(2561, 'x'));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "data passed to Set was too big");
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "kept");
}

}  // namespace
}  // namespace ovmcp::keyring
