// Linux and other Unix desktops: the freedesktop Secret Service (GNOME Keyring, KWallet) over
// the D-Bus session bus, through libsecret.
#if !defined(_WIN32) && !defined(__APPLE__)

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <libsecret/secret.h>

#include "platform/keyring/keyring.hpp"
#include "platform/keyring/session_bus.hpp"

namespace ovmcp::keyring {
namespace {

// What a person sees in a keyring manager such as Seahorse.
constexpr const char* kLabel = "ov-mcp: Varnetis API client credentials";

constexpr const char* kDaemonHint =
    "a keyring daemon such as GNOME Keyring or KWallet must be running (and unlocked) in your desktop session";

// Settles the session bus address before GLib first reads it: when the environment names no
// bus, the usual socket is named instead. Returns an error when no session bus can be found.
std::optional<Error> settleSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return std::nullopt;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  const auto uid = static_cast<unsigned long>(::getuid());
  const auto socket = SessionBusSocket(runtimeDir ? std::optional<std::string_view>(runtimeDir) : std::nullopt, uid,
                                       [](const std::string& path) {
                                         struct stat st {};
                                         return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
                                       });
  if (socket) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", UnixBusAddress(*socket).c_str(), 1);
    return std::nullopt;
  }
  std::string places = "/run/user/" + std::to_string(uid) + "/bus";
  if (runtimeDir != nullptr && *runtimeDir != '\0') places = std::string(runtimeDir) + "/bus or " + places;
  return Error(
      "cannot reach the Secret Service: no D-Bus session bus found (DBUS_SESSION_BUS_ADDRESS is unset and "
      "there is no socket at " +
          places + "); " + kDaemonHint,
      kUnavailable);
}

// Turns a GError into an Error, explaining the usual "no keyring daemon" cases in words a
// person can act on. Frees the GError.
Error fromGError(GError* err) {
  std::string text = err != nullptr && err->message != nullptr ? err->message : "unknown Secret Service error";
  bool noService = false;
  if (err != nullptr && err->domain == G_DBUS_ERROR) {
    switch (err->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FORK_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        noService = true;
        break;
      default:
        break;
    }
  }
  const bool noBus = err != nullptr && err->domain == G_IO_ERROR;
  if (err != nullptr) g_error_free(err);
  if (noService) {
    return Error("the Secret Service (org.freedesktop.secrets) is not available on the D-Bus session bus; " +
                     std::string(kDaemonHint) + " (" + text + ")",
                 kUnavailable);
  }
  if (noBus) {
    return Error("cannot connect to the D-Bus session bus to reach the Secret Service: " + text + "; " + kDaemonHint,
                 kUnavailable);
  }
  return Error(std::move(text));
}

constexpr const char* kServiceAttribute = "service";
constexpr const char* kAccountAttribute = "username";

// The item attributes, exactly service and username, so that items written by other tools
// with the same two attributes (secret-tool, for one) are found and replaced. Without an
// account they match every item of the service.
class Attributes {
 public:
  explicit Attributes(std::string_view service, std::optional<std::string_view> account = std::nullopt)
      : table_(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free)) {
    g_hash_table_insert(table_, g_strdup(kServiceAttribute), g_strndup(service.data(), service.size()));
    if (account) {
      g_hash_table_insert(table_, g_strdup(kAccountAttribute), g_strndup(account->data(), account->size()));
    }
  }
  ~Attributes() { g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  GHashTable* table_;
};

// Whether an item with these attributes sits in a locked collection. Lookups and clears see
// unlocked items only, so without this a locked keyring reads as "no such entry". The search
// does not unlock anything, so no prompt appears.
Result<bool> lockedItemExists(const Attributes& attrs) {
  GError* err = nullptr;
  GList* items = secret_service_search_sync(nullptr, nullptr, attrs.get(), SECRET_SEARCH_ALL, nullptr, &err);
  if (err != nullptr) return Fail(fromGError(err));
  bool locked = false;
  for (GList* it = items; it != nullptr; it = it->next)
    locked = locked || secret_item_get_locked(SECRET_ITEM(it->data));
  g_list_free_full(items, g_object_unref);
  return locked;
}

// What Get and Delete return when they saw no unlocked item: the locked-keyring error when a
// locked item exists, not-found otherwise.
Error missingOrLocked(const Attributes& attrs) {
  auto locked = lockedItemExists(attrs);
  if (!locked) return locked.error();
  if (*locked) return Error("the keyring holding the credentials is locked; unlock it and try again", kUnavailable);
  return NotFound();
}

class SecretServiceStore : public Store {
 public:
  SecretServiceStore() : noBus_(settleSessionBus()) {}

  Result<void> Set(std::string_view service, std::string_view account, std::string_view secret) override {
    if (auto ok = CheckSize(service, secret); !ok) return ok;
    if (noBus_) return Fail(*noBus_);
    Attributes attrs(service, account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* err = nullptr;
    const gboolean ok = secret_service_store_sync(nullptr, nullptr, attrs.get(), SECRET_COLLECTION_DEFAULT, kLabel,
                                                  value, nullptr, &err);
    secret_value_unref(value);
    if (!ok) return Fail(fromGError(err));
    return {};
  }

  Result<std::string> Get(std::string_view service, std::string_view account) override {
    if (noBus_) return Fail(*noBus_);
    Attributes attrs(service, account);
    GError* err = nullptr;
    SecretValue* value = secret_service_lookup_sync(nullptr, nullptr, attrs.get(), nullptr, &err);
    if (err != nullptr) return Fail(fromGError(err));
    if (value == nullptr) return Fail(missingOrLocked(attrs));
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
  }

  Result<void> Delete(std::string_view service, std::string_view account) override {
    if (noBus_) return Fail(*noBus_);
    Attributes attrs(service, account);
    GError* err = nullptr;
    const gboolean removed = secret_service_clear_sync(nullptr, nullptr, attrs.get(), nullptr, &err);
    if (err != nullptr) return Fail(fromGError(err));
    // A locked item survives the clear; removing an unlocked copy beside it is not enough.
    if (auto left = missingOrLocked(attrs); !left.Is(kNotFound)) return Fail(std::move(left));
    if (!removed) return Fail(NotFound());
    return {};
  }

  // One search by the service attribute alone. Locked items are listed too: their attributes
  // are not secret, and nothing is unlocked, so no prompt appears.
  Result<std::vector<std::string>> Accounts(std::string_view service) override {
    if (noBus_) return Fail(*noBus_);
    Attributes attrs(service);
    GError* err = nullptr;
    GList* items = secret_service_search_sync(nullptr, nullptr, attrs.get(), SECRET_SEARCH_ALL, nullptr, &err);
    if (err != nullptr) return Fail(fromGError(err));
    std::vector<std::string> accounts;
    for (GList* it = items; it != nullptr; it = it->next) {
      GHashTable* found = secret_item_get_attributes(SECRET_ITEM(it->data));
      if (found == nullptr) continue;
      if (const auto* account = static_cast<const char*>(g_hash_table_lookup(found, kAccountAttribute))) {
        accounts.emplace_back(account);
      }
      g_hash_table_unref(found);
    }
    g_list_free_full(items, g_object_unref);
    return SortedUnique(std::move(accounts));
  }

 private:
  std::optional<Error> noBus_;
};

}  // namespace

// The environment is changed here, so the first call must come while the process has a single
// thread: the entry point builds the commands, and with them this store, before anything runs.
std::shared_ptr<Store> System() {
  static const auto store = std::make_shared<SecretServiceStore>();
  return store;
}

}  // namespace ovmcp::keyring

#endif
