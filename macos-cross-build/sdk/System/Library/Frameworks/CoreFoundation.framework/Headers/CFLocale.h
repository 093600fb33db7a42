// Stand-in: the user's locale.
#pragma once
#include <CoreFoundation/CFBase.h>

// Gives the user's current locale for calls such as CFStringUppercase; the caller releases the
// copy.
CF_EXTERN_C_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED
typedef const struct CF_BRIDGED_TYPE(NSLocale) __CFLocale *CFLocaleRef;
CF_EXPORT CFLocaleRef _Nullable CFLocaleCopyCurrent(void);
CF_IMPLICIT_BRIDGING_DISABLED
CF_EXTERN_C_END
