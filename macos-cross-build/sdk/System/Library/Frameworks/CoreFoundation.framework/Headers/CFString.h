// Stand-in: Core Foundation strings.
#pragma once
#include <CoreFoundation/CFBase.h>

// Creates strings from bytes or UTF-16 units, converts them back and compares them. Lengths and
// indexes count UTF-16 units, not characters or bytes, so a character outside the basic plane
// takes two.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef UInt32 CFStringEncoding;
enum {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
};
// Marks an unknown encoding; 0 cannot, as it is MacRoman.
#define kCFStringEncodingInvalidId (0xffffffffU)

// A compile-time constant string; never released.
#define CFSTR(cStr) ((CFStringRef)__builtin___CFStringMakeConstantString("" cStr ""))

CF_EXPORT CFTypeID CFStringGetTypeID(void);
// cStr must end in a zero byte. Null comes back if the bytes are not valid in the encoding.
CF_EXPORT CFStringRef _Nullable CFStringCreateWithCString(CFAllocatorRef _Nullable alloc, const char *cStr, CFStringEncoding encoding);
CF_EXPORT CFStringRef _Nullable CFStringCreateWithBytes(CFAllocatorRef _Nullable alloc, const UInt8 *bytes, CFIndex numBytes, CFStringEncoding encoding, Boolean isExternalRepresentation);
CF_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef _Nullable alloc, const UniChar *chars, CFIndex numChars);
CF_EXPORT CFStringRef _Nullable CFStringCreateCopy(CFAllocatorRef _Nullable alloc, CFStringRef theString);
CF_EXPORT CFIndex CFStringGetLength(CFStringRef theString);
CF_EXPORT UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
CF_EXPORT void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar *buffer);
// bufferSize includes the terminating zero; false means the text did not fit or could not be
// converted.
CF_EXPORT Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize, CFStringEncoding encoding);
// A shortcut that may return null for a perfectly good string, so fall back to CFStringGetCString.
CF_EXPORT const char * _Nullable CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
// Returns the UTF-16 units converted, while usedBufLen receives bytes. A null buffer just
// measures.
CF_EXPORT CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte, Boolean isExternalRepresentation, UInt8 * _Nullable buffer, CFIndex maxBufLen, CFIndex * _Nullable usedBufLen);
// A worst case without the terminator: 10 units in UTF-8 give 30, so allocate 31 for a C string.
CF_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
CF_EXPORT CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2, CFOptionFlags compareOptions);
// Works directly in the caller's array, which must outlive the string if the last allocator is
// kCFAllocatorNull.
CF_EXPORT CFMutableStringRef _Nullable CFStringCreateMutableWithExternalCharactersNoCopy(
    CFAllocatorRef _Nullable alloc, UniChar *_Nullable chars, CFIndex numChars, CFIndex capacity,
    CFAllocatorRef _Nullable externalCharactersAllocator);
// Changes the string in place, and its length may grow: the German sharp s becomes SS.
CF_EXPORT void CFStringUppercase(CFMutableStringRef theString, const struct __CFLocale *_Nullable locale);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
