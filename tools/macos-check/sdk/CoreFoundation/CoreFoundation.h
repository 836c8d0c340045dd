// For the Linux compile check only (scripts/check-macos.sh): the part of Apple's
// CoreFoundation that the Keychain store uses, as Apple documents it. A macOS build uses the
// SDK's header instead.
#pragma once

extern "C" {

// MacTypes.h
typedef unsigned char UInt8;
// CFStringEncoding is built on this type.
typedef unsigned int UInt32;
typedef signed int SInt32;
typedef unsigned char Boolean;
// Keychain calls return this status, and 0 means success.
typedef SInt32 OSStatus;

// CFBase.h
typedef signed long CFIndex;
typedef const void* CFTypeRef;
// Each ...Ref points to a struct that is declared but never defined, so these types can only be
// passed around, never looked into.
typedef const struct __CFString* CFStringRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef unsigned long CFTypeID;
extern const CFAllocatorRef kCFAllocatorDefault;
// Every object obtained from a Create or Copy call must be released through this function.
void CFRelease(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);

// CFArray.h
typedef const struct __CFArray* CFArrayRef;
CFTypeID CFArrayGetTypeID(void);
CFIndex CFArrayGetCount(CFArrayRef theArray);
// Valid indexes run from 0 to CFArrayGetCount() - 1.
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);

// CFNumber.h
typedef const struct __CFBoolean* CFBooleanRef;
extern const CFBooleanRef kCFBooleanTrue;

// CFData.h
typedef const struct __CFData* CFDataRef;
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
const UInt8* CFDataGetBytePtr(CFDataRef theData);
CFIndex CFDataGetLength(CFDataRef theData);

// CFDictionary.h (the call-back structures are only passed by address here)
typedef const struct __CFDictionary* CFDictionaryRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;
typedef struct CFDictionaryKeyCallBacks CFDictionaryKeyCallBacks;
typedef struct CFDictionaryValueCallBacks CFDictionaryValueCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
// Passing the CFType callbacks makes the dictionary retain its keys and values and release them
// when the dictionary is released.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value);
CFTypeID CFDictionaryGetTypeID(void);
// Returns NULL when the key is absent.
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key);

// CFString.h
typedef UInt32 CFStringEncoding;
// The fixed underlying type lets this constant pass directly as a CFStringEncoding.
enum CFStringBuiltInEncodings : CFStringEncoding { kCFStringEncodingUTF8 = 0x08000100 };
CFTypeID CFStringGetTypeID(void);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
// Writes a NUL-terminated string into a buffer of bufferSize bytes. It returns false if the text
// does not fit or cannot be converted.
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

}  // extern "C"
