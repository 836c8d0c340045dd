/*
 * Checks the in-memory store and the session bus helpers without any real keyring. Secrets
 * round-trip byte for byte, and a missing entry is its own not-found error. Accounts of one
 * service come back sorted. A refused oversized write leaves the stored entry as it was. Finding
 * the bus socket and building its address are driven by a fake existence check, as shown.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/keyring/keyring.hpp"
#include "platform/keyring/session_bus.hpp"

namespace ovmcp::keyring {
namespace {

TEST(MemoryStore, KeepsSecretsByteForByteAndTellsNotFoundApart) {
  MemoryStore store;
  // Five bytes holding a NUL, a 0xff byte and a newline. The explicit length keeps the string from
  // stopping at the NUL, so the round trip shows the secret is never handled as a C string.
  const std::string secret("a\0b\xff\n", 5);
  ASSERT_TRUE(store.Set("svc", "acct", secret));
  EXPECT_EQ(store.Get("svc", "acct").value(), secret);
  EXPECT_TRUE(store.Get("svc", "other").error().Is(kNotFound));
  ASSERT_TRUE(store.Set("svc", "acct", "replaced"));
  EXPECT_EQ(store.Get("svc", "acct").value(), "replaced");
  ASSERT_TRUE(store.Delete("svc", "acct"));
  EXPECT_TRUE(store.Get("svc", "acct").error().Is(kNotFound));
  // Deleting an entry that is already gone is an error too, of the same not-found kind, not a
  // silent success.
  EXPECT_TRUE(store.Delete("svc", "acct").error().Is(kNotFound));
}

TEST(MemoryStore, ListsTheAccountsOfOneServiceSorted) {
  MemoryStore store;
  for (const auto& [service, account] : {std::pair{"svc", "b"}, std::pair{"svc", "a"}, std::pair{"other", "c"}}) {
    ASSERT_TRUE(store.Set(service, account, "x"));
  }
  // Only the accounts under "svc" come back, with "a" before "b" although "b" was set first. An
  // unknown service gives an empty list, not an error.
  EXPECT_EQ(store.Accounts("svc").value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(store.Accounts("none").value(), std::vector<std::string>{});
}

TEST(SizeLimit, RefusesSecretsOver2560BytesAndLongServiceNames) {
  MemoryStore store;
  EXPECT_TRUE(store.Set("svc", "acct", std::string(2560, 'x')));
  const auto tooBig = store.Set("svc", "acct", std::string(2561, 'y'));
  ASSERT_FALSE(tooBig);
  EXPECT_EQ(tooBig.error().message(), "data passed to Set was too big");
  // The refused 2561-byte write leaves the earlier 2560-byte secret in place.
  EXPECT_EQ(store.Get("svc", "acct").value(), std::string(2560, 'x'));
  // With an empty secret, a 511-byte service name passes and a 512-byte one is refused.
  EXPECT_TRUE(CheckSize(std::string(511, 's'), ""));
  EXPECT_FALSE(CheckSize(std::string(512, 's'), ""));
}

TEST(SessionBus, LooksInTheRuntimeDirThenUnderRunUser) {
  // Builds an existence check that is true only for the listed paths, so the lookup runs without
  // touching the file system.
  const auto only = [](std::set<std::string> sockets) {
    return [sockets](const std::string& p) { return sockets.count(p) > 0; };
  };
  EXPECT_EQ(SessionBusSocket("/xdg", 1000, only({"/xdg/bus", "/run/user/1000/bus"})), "/xdg/bus");
  EXPECT_EQ(SessionBusSocket("/xdg", 1000, only({"/run/user/1000/bus"})), "/run/user/1000/bus");
  EXPECT_EQ(SessionBusSocket(std::nullopt, 0, only({"/run/user/0/bus"})), "/run/user/0/bus");
  // An empty runtime directory yields no candidate: "/bus" is not returned, and with no
  // /run/user/7/bus nothing is found.
  EXPECT_EQ(SessionBusSocket("", 7, only({"/bus"})), std::nullopt);
  EXPECT_EQ(SessionBusSocket(std::nullopt, 7, only({})), std::nullopt);
}

TEST(SessionBus, AddressEscapesUnusualBytes) {
  EXPECT_EQ(UnixBusAddress("/run/user/1000/bus"), "unix:path=/run/user/1000/bus");
  // Space, ';' and '=' become %20, %3b and %3d with lowercase hex digits, while '/' is kept as it
  // is.
  EXPECT_EQ(UnixBusAddress("/tmp/a b;c=d/bus"), "unix:path=/tmp/a%20b%3bc%3dd/bus");
}

}  // namespace
}  // namespace ovmcp::keyring
