// Stand-in: reading a preference value.
#pragma once
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

// Reads one preference value for a chosen combination of application, user and host.
CF_EXTERN_C_BEGIN
CF_EXPORT const CFStringRef kCFPreferencesAnyApplication;
CF_EXPORT const CFStringRef kCFPreferencesCurrentApplication;
CF_EXPORT const CFStringRef kCFPreferencesAnyHost;
CF_EXPORT const CFStringRef kCFPreferencesCurrentHost;
CF_EXPORT const CFStringRef kCFPreferencesAnyUser;
CF_EXPORT const CFStringRef kCFPreferencesCurrentUser;
// Null means no value is set there. The type is whatever was stored, so check CFGetTypeID before
// casting, and release the result.
CF_EXPORT CFTypeRef _Nullable CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                                     CFStringRef hostName) CF_RETURNS_RETAINED;
CF_EXTERN_C_END
