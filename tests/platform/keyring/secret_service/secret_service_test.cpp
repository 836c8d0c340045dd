// Runs inside tests/e2e/credentials/with_keyring.sh: a private session bus and keyring.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {
namespace {

// Runs a shell command and returns everything it wrote to standard output, appending 4096-byte
// chunks until fread returns 0. If popen fails it returns a marker string instead, which none of
// the expected values match.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Tests of the system store that check its work from outside through secret-tool.
class SecretService : public testing::Test {
 protected:
  // Each test starts without the test entry. The result is ignored because not-found is the usual
  // outcome here.
  void SetUp() override { (void)store->Delete("ov-mcp-test", "credentials"); }
  std::shared_ptr<Store> store = System();
};

TEST_F(SecretService, StoresTheSecretByteForByteUnderServiceAndUsername) {
  // JSON-like text with escapes, a two-byte UTF-8 character, a newline and trailing spaces, so any
  // trimming or re-encoding of the secret would show up in the comparison.
  const std::string secret = "{\"client_id\":\"id \\u003c\",\"host\":\"h\u00e9\"}\n  trailing ";
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", secret));
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), secret);
  // secret-tool finds the same item by the attributes "service" and "username", so the store must
  // write exactly those attribute names and values.
  EXPECT_EQ(run("secret-tool lookup service ov-mcp-test username credentials"), secret);
  // stderr is merged in so that a secret-tool failure message appears in the assertion output.
  const auto listing = run("secret-tool search --all service ov-mcp-test 2>&1");
  // The listing must show the store's item label and the account as the username attribute.
  EXPECT_NE(listing.find("label = ov-mcp: Varnetis API client credentials"), std::string::npos) << listing;
  EXPECT_NE(listing.find("attribute.username = credentials"), std::string::npos) << listing;
}

TEST_F(SecretService, ReplacesAnEntryPlantedByAnotherTool) {
  // Plants an item with the same attributes but a different label, the way another tool would.
  // printf %s writes it with no trailing newline.
  run("printf %s planted | secret-tool store --label=other service ov-mcp-test username credentials");
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "planted");
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "mine"));
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "mine");
  const auto listing = run("secret-tool search --all service ov-mcp-test 2>&1");
  // Had Set added a second item instead of replacing the first, "planted" would still appear in
  // the listing.
  EXPECT_EQ(listing.find("planted"), std::string::npos) << "one entry, replaced: " << listing;
}

TEST_F(SecretService, TellsNotFoundApartAndDeletes) {
  // SetUp has just deleted the entry, so both reading and deleting must report not-found rather
  // than some other failure.
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials").error().Is(kNotFound));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "x"));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials"));
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
}

TEST_F(SecretService, RefusesTooBigSecretsAndKeepsTheEntry) {
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "kept"));
  // 2561 bytes is one past the largest secret the store accepts.
  const auto r = store->Set("ov-mcp-test", "credentials", std::string(2561, 'x'));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "data passed to Set was too big");
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), "kept");
}

TEST_F(SecretService, ListsTheAccountsOfOneServiceWithoutReadingSecrets) {
  // A service with no items gives an empty list, not an error.
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(), (std::vector<std::string>{}));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "a"));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials:eu", "b"));
  // A service whose name merely begins with the tested name must not be counted.
  ASSERT_TRUE(store->Set("ov-mcp-test-other", "credentials:no", "c"));
  // An item written by another tool is listed as well, since only its service and username
  // attributes matter.
  run("printf %s d | secret-tool store --label=other service ov-mcp-test username planted");
  // The result is sorted by name and holds account names only; no secret is read or compared.
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(),
            (std::vector<std::string>{"credentials", "credentials:eu", "planted"}));
  // Removes everything but "credentials", which SetUp deletes before the next test.
  for (const char* account : {"credentials:eu", "planted"}) EXPECT_TRUE(store->Delete("ov-mcp-test", account));
  EXPECT_TRUE(store->Delete("ov-mcp-test-other", "credentials:no"));
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(), (std::vector<std::string>{"credentials"}));
}

// Locks the keyring holding the test item. Nothing here can unlock it again without a
// prompt, so CMakeLists.txt runs this test in a keyring session of its own.
TEST(LockedKeyring, ReportsTheLockInsteadOfNoEntryAndKeepsTheItem) {
  // Uses a store of its own rather than the fixture, because this test ends with the keyring
  // locked.
  const auto store = System();
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "kept"));
  const std::string call =
      "dbus-send --session --dest=org.freedesktop.secrets --type=method_call --print-reply "
      "/org/freedesktop/secrets org.freedesktop.Secret.Service.";
  // Asks the Secret Service which collection the "default" alias points to.
  const auto alias = run(call + "ReadAlias string:default");
  const auto at = alias.find("object path \"");
  ASSERT_NE(at, std::string::npos) << alias;
  // 13 is the length of `object path "`, so the substring runs from just after that opening quote
  // up to the closing quote: the collection's object path.
  const auto path = alias.substr(at + 13, alias.find('"', at + 13) - (at + 13));
  // Locks that collection. The reply lists the paths it locked, so finding the path there confirms
  // the lock took effect.
  ASSERT_NE(run(call + "Lock array:objpath:" + path).find(path), std::string::npos);

  const std::string locked = "the keyring holding the credentials is locked; unlock it and try again";
  const auto got = store->Get("ov-mcp-test", "credentials");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), locked);
  // Reporting not-found here would let a caller treat a present but unreadable item as missing.
  EXPECT_FALSE(got.error().Is(kNotFound));
  EXPECT_TRUE(got.error().Is(kUnavailable)) << "a locked keyring cannot be read: the way without one applies";
  // Delete meets the same lock, reports it with the same message and must not remove the item.
  const auto deleted = store->Delete("ov-mcp-test", "credentials");
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().message(), locked);
  EXPECT_FALSE(deleted.error().Is(kNotFound));

  const auto listing = run("secret-tool search --all service ov-mcp-test 2>&1");
  // secret-tool can still list the locked item's attributes, which shows the item was not removed.
  EXPECT_NE(listing.find("attribute.username = credentials"), std::string::npos) << "the item survives: " << listing;
  // A service that has no item still reports not-found while the keyring is locked.
  EXPECT_TRUE(store->Get("ov-mcp-other", "credentials").error().Is(kNotFound)) << "no item is still not found";
}

}  // namespace
}  // namespace ovmcp::keyring
