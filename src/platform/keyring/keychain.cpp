// macOS: a generic password in the user's login Keychain (service and account as given).
#ifdef __APPLE__

#include <CoreFoundation/CoreFoundation.h>
#include <Security/Security.h>

#include <string>
#include <vector>

#include "platform/keyring/keyring.hpp"

namespace ovmcp::keyring {
namespace {

// Set writes this label on both the update and the add path, so an entry first written by another
// tool also takes this label once this program replaces its secret.
constexpr const char* kLabel = "ov-mcp: Varnetis API client credentials";

// Releases a Core Foundation object at the end of its scope.
template <typename T>
class CF {
 public:
  // Takes over one reference the caller already owns, as Create and Copy functions return; the
  // destructor releases it once, and a null wrapper releases nothing.
  explicit CF(T ref = nullptr) : ref_(ref) {}
  ~CF() {
    if (ref_ != nullptr) CFRelease(ref_);
  }
  // Copying is deleted so that no two wrappers release the same reference.
  CF(const CF&) = delete;
  CF& operator=(const CF&) = delete;
  T get() const { return ref_; }
  // Used only on a wrapper still holding null, so that a Copy function can fill the slot and the
  // destructor later releases what it wrote.
  T* out() { return &ref_; }

 private:
  T ref_;
};

// Null when s is not UTF-8, which a dictionary must never be handed (it retains its values).
CFStringRef cfString(std::string_view s) {
  // The caller owns the returned string and wraps it in CF; the callers test it for null before
  // building any query.
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(s.data()),
                                 static_cast<CFIndex>(s.size()), kCFStringEncodingUTF8, false);
}

// Returned before any Keychain call whenever cfString fails for the service or the account.
Error notUTF8() { return Error("keychain: the service and account must be UTF-8"); }

Error statusError(OSStatus status) {
  // The readable message may be null; the text then stays as the numeric status.
  CF<CFStringRef> msg(SecCopyErrorMessageString(status, nullptr));
  std::string text = "Keychain error " + std::to_string(status);
  if (msg.get() != nullptr) {
    char buf[512];
    // A message that does not fit in 512 bytes fails the conversion and leaves the numeric text in
    // place.
    if (CFStringGetCString(msg.get(), buf, sizeof buf, kCFStringEncodingUTF8)) text = buf;
  }
  // No keychain to open, or none that may be used without the user at the screen (an SSH
  // session, a launch agent before login).
  switch (status) {
    case errSecNotAvailable:
    case errSecInteractionNotAllowed:
    case errSecNoDefaultKeychain:
    case errSecNoSuchKeychain:
      // Tagging these statuses kUnavailable lets callers tell a missing or unusable keychain from
      // other failures.
      return Error(std::move(text), kUnavailable);
    default:
      return Error(std::move(text));
  }
}

// The query that names the one entry.
CFMutableDictionaryRef itemQuery(CFStringRef service, CFStringRef account) {
  // The CFType callbacks retain service and account, so the dictionary stays valid however long
  // the caller's strings live; the caller owns the dictionary.
  CFMutableDictionaryRef q = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                       &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(q, kSecClass, kSecClassGenericPassword);
  CFDictionarySetValue(q, kSecAttrService, service);
  CFDictionarySetValue(q, kSecAttrAccount, account);
  return q;
}

class KeychainStore : public Store {
 public:
  Result<void> Set(std::string_view service, std::string_view account, std::string_view secret) override {
    // The size limits are checked before any conversion, so an oversized secret is refused the
    // same way on every platform.
    if (auto ok = CheckSize(service, secret); !ok) return ok;
    CF<CFStringRef> svc(cfString(service));
    CF<CFStringRef> acct(cfString(account));
    if (svc.get() == nullptr || acct.get() == nullptr) return Fail(notUTF8());
    CF<CFStringRef> label(cfString(kLabel));
    CF<CFDataRef> data(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(secret.data()),
                                    static_cast<CFIndex>(secret.size())));
    // This query holds only class, service and account; it is reused for the retry update and so
    // never carries the secret.
    CF<CFMutableDictionaryRef> query(itemQuery(svc.get(), acct.get()));
    CF<CFMutableDictionaryRef> update(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(update.get(), kSecValueData, data.get());
    CFDictionarySetValue(update.get(), kSecAttrLabel, label.get());
    // An update first: for an existing entry it replaces only the data and label and keeps the
    // item's other attributes.
    OSStatus status = SecItemUpdate(query.get(), update.get());
    if (status == errSecItemNotFound) {
      // A separate dictionary holds the search keys plus the data and label, because an add needs
      // the new values in the same dictionary.
      CF<CFMutableDictionaryRef> item(itemQuery(svc.get(), acct.get()));
      CFDictionarySetValue(item.get(), kSecValueData, data.get());
      CFDictionarySetValue(item.get(), kSecAttrLabel, label.get());
      status = SecItemAdd(item.get(), nullptr);
      // Another process added the entry since the update found none: replace its secret.
      if (status == errSecDuplicateItem) status = SecItemUpdate(query.get(), update.get());
    }
    if (status != errSecSuccess) return Fail(statusError(status));
    return {};
  }

  Result<std::string> Get(std::string_view service, std::string_view account) override {
    CF<CFStringRef> svc(cfString(service));
    CF<CFStringRef> acct(cfString(account));
    if (svc.get() == nullptr || acct.get() == nullptr) return Fail(notUTF8());
    CF<CFMutableDictionaryRef> query(itemQuery(svc.get(), acct.get()));
    // Asking for the data of at most one match makes the result a single CFData, not an array.
    CFDictionarySetValue(query.get(), kSecReturnData, kCFBooleanTrue);
    CFDictionarySetValue(query.get(), kSecMatchLimit, kSecMatchLimitOne);
    CF<CFTypeRef> result;
    const OSStatus status = SecItemCopyMatching(query.get(), result.out());
    // Mapped to the shared NotFound error, so callers can test its kNotFound kind on every
    // platform.
    if (status == errSecItemNotFound) return Fail(NotFound());
    if (status != errSecSuccess) return Fail(statusError(status));
    const auto data = static_cast<CFDataRef>(result.get());
    // The bytes are copied into the string before the CFData is released; an empty secret comes
    // back as an empty string.
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                       static_cast<std::size_t>(CFDataGetLength(data)));
  }

  Result<void> Delete(std::string_view service, std::string_view account) override {
    CF<CFStringRef> svc(cfString(service));
    CF<CFStringRef> acct(cfString(account));
    if (svc.get() == nullptr || acct.get() == nullptr) return Fail(notUTF8());
    CF<CFMutableDictionaryRef> query(itemQuery(svc.get(), acct.get()));
    // The query names service and account, so only entries with exactly that pair are deleted.
    const OSStatus status = SecItemDelete(query.get());
    if (status == errSecItemNotFound) return Fail(NotFound());
    if (status != errSecSuccess) return Fail(statusError(status));
    return {};
  }

  // One search by service for every item's attributes; without kSecReturnData no secret is
  // read, so the Keychain asks nothing of the user.
  Result<std::vector<std::string>> Accounts(std::string_view service) override {
    CF<CFStringRef> svc(cfString(service));
    if (svc.get() == nullptr) return Fail(notUTF8());
    CF<CFMutableDictionaryRef> query(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                               &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(query.get(), kSecClass, kSecClassGenericPassword);
    CFDictionarySetValue(query.get(), kSecAttrService, svc.get());
    CFDictionarySetValue(query.get(), kSecReturnAttributes, kCFBooleanTrue);
    CFDictionarySetValue(query.get(), kSecMatchLimit, kSecMatchLimitAll);
    CF<CFTypeRef> result;
    const OSStatus status = SecItemCopyMatching(query.get(), result.out());
    // No entry under the service is an empty list, not an error, unlike Get and Delete.
    if (status == errSecItemNotFound) return std::vector<std::string>();
    if (status != errSecSuccess) return Fail(statusError(status));
    std::vector<std::string> accounts;
    // An unexpected result type yields an empty list rather than a wrong cast.
    if (result.get() == nullptr || CFGetTypeID(result.get()) != CFArrayGetTypeID()) return accounts;
    const auto items = static_cast<CFArrayRef>(result.get());
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
      const void* item = CFArrayGetValueAtIndex(items, i);
      // Items without a string account are skipped instead of failing the whole listing.
      if (item == nullptr || CFGetTypeID(item) != CFDictionaryGetTypeID()) continue;
      const void* account = CFDictionaryGetValue(static_cast<CFDictionaryRef>(item), kSecAttrAccount);
      if (account == nullptr || CFGetTypeID(account) != CFStringGetTypeID()) continue;
      // Accounts this program writes are short; a longer one is not ours.
      char buf[256];
      // The buffer holds 255 bytes plus the terminator; a longer account fails the conversion and
      // is left out.
      if (CFStringGetCString(static_cast<CFStringRef>(account), buf, sizeof buf, kCFStringEncodingUTF8)) {
        accounts.emplace_back(buf);
      }
    }
    // Sorted with duplicates dropped, as the Store contract for Accounts requires.
    return SortedUnique(std::move(accounts));
  }
};

}  // namespace

std::shared_ptr<Store> System() {
  // A function-local static is initialised once, even under concurrent first calls, and every
  // caller shares that one store.
  static const auto store = std::make_shared<KeychainStore>();
  return store;
}

}  // namespace ovmcp::keyring

#endif
