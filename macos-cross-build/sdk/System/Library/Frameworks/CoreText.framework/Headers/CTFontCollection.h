// Stand-in: collections of font descriptors.
#pragma once
#include <CoreText/CTFontDescriptor.h>

// Gathers font descriptors, from the installed fonts or from query descriptors, and expands them
// into the matching ones.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef const struct CF_BRIDGED_TYPE(id) __CTFontCollection *CTFontCollectionRef;

CT_EXPORT CFTypeID CTFontCollectionGetTypeID(void);
CT_EXPORT CTFontCollectionRef CTFontCollectionCreateFromAvailableFonts(CFDictionaryRef _Nullable options);
CT_EXPORT CTFontCollectionRef CTFontCollectionCreateWithFontDescriptors(CFArrayRef _Nullable queryDescriptors, CFDictionaryRef _Nullable options);
// Can return NULL, so check before counting or releasing; otherwise the caller owns the array.
CT_EXPORT CFArrayRef _Nullable CTFontCollectionCreateMatchingFontDescriptors(CTFontCollectionRef collection);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
