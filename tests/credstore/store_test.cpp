/*
 * Tests the store for the default account. Save validates and normalises a record, then writes
 * compact JSON. Load decodes and validates without rewriting what is stored, and Delete succeeds
 * even when nothing is there. The fixture plants raw text straight into an in-memory keyring, so
 * decoding and validation can be tried on any bytes. A store whose every call fails shows the
 * prefix each operation adds to a keyring error.
 */
#include <gtest/gtest.h>

#include <string>

#include "credstore/credentials.hpp"
#include "credstore/store.hpp"

namespace ovmcp::credstore {
namespace {

const std::string P = ProductionHosts()[0];

class StoreTest : public testing::Test {
 protected:
  keyring::MemoryStore keyring;

  // ASSERT_TRUE in a void helper only returns from the helper, but a failed plant still marks the
  // test as failed.
  void plant(const std::string& text) { ASSERT_TRUE(keyring.Set(kService, kAccount, text)); }
  std::string stored() {
    auto s = keyring.Get(kService, kAccount);
    return s ? *s : "<none>";
  }
  // Gives "<loaded>" on success so that one string comparison covers both outcomes.
  std::string loadError() {
    auto r = Load(keyring);
    return r ? "<loaded>" : r.error().message();
  }
};

TEST_F(StoreTest, SaveStoresTheCompactJSONOfTheNormalisedRecord) {
  ASSERT_TRUE(Save(keyring, {"id<&>", "s\"ec", "https://" + P, true}));
  EXPECT_EQ(stored(), R"({"client_id":"id\u003c\u0026\u003e","client_secret":"s\"ec","host":")" + P + "\"}");

  ASSERT_TRUE(SaveWithOptions(keyring, {"id", "sec", "localhost:8080", false}, {.AllowLocalHTTP = true}));
  EXPECT_EQ(stored(),
            R"({"client_id":"id","client_secret":"sec","host":"http://localhost:8080","allow_local_http":true})");
}

TEST_F(StoreTest, SaveThenLoadGivesTheNormalisedRecord) {
  // Spaces around the host are trimmed before the record is stored, so Load returns the bare host.
  ASSERT_TRUE(Save(keyring, {"id", "sec", " " + P + " ", false}));
  EXPECT_EQ(Load(keyring).value(), (Credentials{"id", "sec", P, false}));
}

// A host with a path is rejected during validation, before any write: the earlier entry stays and
// the message has no keychain prefix.
TEST_F(StoreTest, SaveWithABadHostStoresNothingAndHasNoPrefix) {
  plant("before");
  const auto r = Save(keyring, {"id", "sec", P + "/x", false});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "host \"" + P + "/x\" must not include a path");
  EXPECT_EQ(stored(), "before");
}

TEST_F(StoreTest, SaveOfATooLongRecordKeepsTheEarlierEntry) {
  plant("before");
  // A 2600-character secret is too big for the in-memory store, so the failure comes from Set,
  // carries the writing prefix, and leaves the earlier entry in place.
  const auto r = Save(keyring, {"id", std::string(2600, 'x'), P, false});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "writing to keychain: data passed to Set was too big");
  EXPECT_EQ(stored(), "before");
}

TEST_F(StoreTest, LoadWithNothingStoredAsksForLogin) {
  const auto r = Load(keyring);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no credentials stored; run `ov-mcp login`");
  EXPECT_TRUE(r.error().Is(kNoCredentials));
}

// Each planted text has CANARY in a secret or in the data itself. The messages may give an offset,
// a JSON type or a field name, but never echo stored bytes, and Load must never change the stored
// text.
TEST_F(StoreTest, LoadExplainsPlantedRecordsWithoutShowingTheirBytes) {
  const struct {
    std::string planted;
    std::string want;
  } cases[] = {
      {"not json CANARY", "decoding stored credentials: invalid JSON at offset 2"},
      {R"({"client_secret":"CANARY")", "decoding stored credentials: unexpected end of JSON input"},
      {R"(["CANARY"])", "decoding stored credentials: cannot decode array into the credentials record"},
      {R"({"client_id":5,"client_secret":"CANARY"})",
       "decoding stored credentials: cannot decode number into field client_id of type string"},
      {R"({"host":"x","allow_local_http":"yes"})",
       "decoding stored credentials: cannot decode string into field allow_local_http of type bool"},
      {"{}", "validating stored credentials: host is required"},
      {R"({"client_id":"i","client_secret":"CANARY","host":"http://localhost:8080"})",
       "validating stored credentials: local HTTP host \"http://localhost:8080\" now requires an explicit opt-in; run "
       "`ov-mcp login --allow-local-http --host http://localhost:8080` to re-save local development credentials"},
      {R"({"client_id":"i","client_secret":"CANARY","host":"retired.example.com"})",
       "validating stored credentials: host \"retired.example.com\" is not an allowed production host (expected one "
       "of: " +
           ProductionHostList() + ")"},
  };
  for (const auto& c : cases) {
    plant(c.planted);
    const auto message = loadError();
    EXPECT_EQ(message, c.want) << c.planted;
    // The planted marker must not reach the message, whatever part of the text failed.
    EXPECT_EQ(message.find("CANARY"), std::string::npos);
    EXPECT_EQ(stored(), c.planted) << "Load never rewrites the record";
  }
}

// An unknown member such as "x" is ignored, and the host is normalised only in the returned
// record; the stored text stays as planted.
TEST_F(StoreTest, LoadAcceptsALocalHostWithTheOptInAndLeavesTheTextAsStored) {
  const std::string planted =
      R"({"client_id":"i","client_secret":"s","host":"localhost:8080","allow_local_http":true,"x":1})";
  plant(planted);
  EXPECT_EQ(Load(keyring).value(), (Credentials{"i", "s", "http://localhost:8080", true}));
  EXPECT_EQ(stored(), planted);
}

TEST_F(StoreTest, LoadTreatsNullAndMissingKeysAsEmpty) {
  // A null client_id and an absent client_secret both load as empty strings rather than failing.
  plant(R"({"client_id":null,"host":")" + P + "\"}");
  EXPECT_EQ(Load(keyring).value(), (Credentials{"", "", P, false}));
}

// Every operation fails with the same text, so each store function's added prefix can be seen on
// its own.
class FailingStore : public keyring::Store {
 public:
  Result<void> Set(std::string_view, std::string_view, std::string_view) override { return Fail("bus gone"); }
  Result<std::string> Get(std::string_view, std::string_view) override { return Fail("bus gone"); }
  Result<void> Delete(std::string_view, std::string_view) override { return Fail("bus gone"); }
  Result<std::vector<std::string>> Accounts(std::string_view) override { return Fail("bus gone"); }
};

TEST(StoreFailures, AreWrappedWithWhatWasBeingDone) {
  FailingStore store;
  EXPECT_EQ(Save(store, {"i", "s", P, false}).error().message(), "writing to keychain: bus gone");
  EXPECT_EQ(Load(store).error().message(), "reading from keychain: bus gone");
  EXPECT_EQ(Delete(store).error().message(), "deleting from keychain: bus gone");
  EXPECT_EQ(Profiles(store).error().message(), "listing keychain entries: bus gone");
}

// Deleting an entry that does not exist still succeeds, so a repeated delete is not an error.
TEST_F(StoreTest, DeleteRemovesTheEntryAndSucceedsWhenThereIsNone) {
  plant("{}");
  EXPECT_TRUE(Delete(keyring));
  EXPECT_EQ(stored(), "<none>");
  EXPECT_TRUE(Delete(keyring));
}

}  // namespace
}  // namespace ovmcp::credstore
