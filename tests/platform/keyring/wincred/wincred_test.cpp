/*
 * Runs the system store against the Windows Credential Manager and reads back its work through the
 * Win32 credential API. A secret is stored byte for byte as one generic credential named
 * "service:account", with the account as its user name. Absent entries give not-found. Oversized
 * secrets and service names are refused without replacing the stored value. Accounts are listed
 * per service from the credential enumeration. The fixture deletes the test entry before and after
 * each test, so a failing test leaves nothing behind.
 */
#include <windows.h>  // first: the other Windows headers need it

#include <wincred.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {
namespace {

class CredentialManager : public testing::Test {
 protected:
  void SetUp() override { (void)store->Delete("ov-mcp-test", "credentials"); }
  void TearDown() override { (void)store->Delete("ov-mcp-test", "credentials"); }
  std::shared_ptr<Store> store = System();
};

TEST_F(CredentialManager, StoresTheSecretByteForByteAsAGenericCredential) {
  // Holds a UTF-8 "ï", CR LF and a 0x01 byte. The literal is split after \xAF so that the
  // following 'e' is not read as a further hex digit.
  const std::string secret =
      "{\"client_id\":\"cl\xC3\xAF"
      "ent\",\"host\":\"h\"}\r\n\x01 trailing ";
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", secret));
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), secret);
  // What other tools see: one generic credential named "service:account".
  PCREDENTIALW cred = nullptr;
  // Reads the credential directly under its target name "ov-mcp-test:credentials", bypassing the
  // store.
  ASSERT_TRUE(CredReadW(L"ov-mcp-test:credentials", CRED_TYPE_GENERIC, 0, &cred));
  // The blob holds the secret's raw bytes, with no wide-character conversion.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize), secret);
  EXPECT_EQ(std::wstring(cred->UserName), L"credentials");
  // CredReadW allocated the record, so it is released with CredFree.
  CredFree(cred);
}

TEST_F(CredentialManager, TellsNotFoundApartAndDeletes) {
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials").error().Is(kNotFound));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "x"));
  EXPECT_TRUE(store->Delete("ov-mcp-test", "credentials"));
  EXPECT_TRUE(store->Get("ov-mcp-test", "credentials").error().Is(kNotFound));
}

// Windows refuses blobs over 2560 bytes; wine does not, so the store must check first.
TEST_F(CredentialManager, RefusesTooBigSecretsAndKeepsTheEntry) {
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", "kept"));
  ASSERT_TRUE(store->Set("ov-mcp-test", "credentials", std::string(2560, 'x')));
  // Two refusals: a 2561-byte secret under the usual service, and a small secret under a 512-byte
  // service name.
  for (const auto& [service, secret] : {std::pair{std::string("ov-mcp-test"), std::string(2561, 'x')},
                                        std::pair{std::string(512, 's'), std::string("small")}}) {
    const auto r = store->Set(service, "credentials", secret);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "data passed to Set was too big");
  }
  // The entry still holds the 2560-byte value written before the refused attempts.
  EXPECT_EQ(store->Get("ov-mcp-test", "credentials").value(), std::string(2560, 'x'));
}

TEST_F(CredentialManager, ListsTheAccountsOfOneServiceFromTheEnumeration) {
  const std::pair<const char*, const char*> entries[] = {
      {"ov-mcp-test", "credentials"}, {"ov-mcp-test", "credentials:eu"}, {"ov-mcp-testx", "credentials:no"}};
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(), std::vector<std::string>{});
  for (const auto& [service, account] : entries) ASSERT_TRUE(store->Set(service, account, "{}"));
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(), (std::vector<std::string>{"credentials", "credentials:eu"}));
  // Deletes all three entries, including those the fixture does not clean up.
  for (const auto& [service, account] : entries) EXPECT_TRUE(store->Delete(service, account));
  EXPECT_EQ(store->Accounts("ov-mcp-test").value(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ovmcp::keyring
