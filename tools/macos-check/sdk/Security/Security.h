// For the Linux compile check only (scripts/check-macos.sh): the part of Apple's Security
// framework that the Keychain store uses, as Apple documents it. A macOS build uses the SDK's
// header instead.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

extern "C" {

// SecBase.h
enum : OSStatus {
  errSecSuccess = 0,
  errSecNotAvailable = -25291,
  errSecNoSuchKeychain = -25294,
  errSecDuplicateItem = -25299,
  errSecItemNotFound = -25300,
  errSecNoDefaultKeychain = -25307,
  errSecInteractionNotAllowed = -25308,
};
CFStringRef SecCopyErrorMessageString(OSStatus status, void* reserved);

// SecItem.h
extern const CFStringRef kSecClass;
extern const CFStringRef kSecClassGenericPassword;
extern const CFStringRef kSecAttrService;
extern const CFStringRef kSecAttrAccount;
extern const CFStringRef kSecAttrLabel;
extern const CFStringRef kSecValueData;
extern const CFStringRef kSecReturnData;
extern const CFStringRef kSecMatchLimit;
extern const CFStringRef kSecMatchLimitOne;
extern const CFStringRef kSecMatchLimitAll;
extern const CFStringRef kSecReturnAttributes;
OSStatus SecItemAdd(CFDictionaryRef attributes, CFTypeRef* result);
OSStatus SecItemCopyMatching(CFDictionaryRef query, CFTypeRef* result);
OSStatus SecItemUpdate(CFDictionaryRef query, CFDictionaryRef attributesToUpdate);
OSStatus SecItemDelete(CFDictionaryRef query);

}  // extern "C"
