// Stand-in: font descriptors, their attribute and trait keys.
#pragma once
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

// Describes fonts by attributes without loading them. A descriptor is built from a name and size
// or from a dictionary with the attribute keys below, then matched against the installed fonts,
// and the result can be turned into a font. Create and Copy results must be released by the
// caller.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

#define CT_EXPORT CF_EXPORT

typedef const struct CF_BRIDGED_TYPE(NSFontDescriptor) __CTFontDescriptor *CTFontDescriptorRef;

CT_EXPORT const CFStringRef kCTFontURLAttribute;
CT_EXPORT const CFStringRef kCTFontNameAttribute;
CT_EXPORT const CFStringRef kCTFontDisplayNameAttribute;
CT_EXPORT const CFStringRef kCTFontFamilyNameAttribute;
CT_EXPORT const CFStringRef kCTFontStyleNameAttribute;
// The value is itself a dictionary, looked up with the trait keys below.
CT_EXPORT const CFStringRef kCTFontTraitsAttribute;
CT_EXPORT const CFStringRef kCTFontSizeAttribute;

CT_EXPORT const CFStringRef kCTFontSymbolicTrait;
// A normalized number from -1.0 to 1.0, with 0.0 for regular weight; it is not the 100 to 900
// scale of CSS.
CT_EXPORT const CFStringRef kCTFontWeightTrait;
CT_EXPORT const CFStringRef kCTFontWidthTrait;
CT_EXPORT const CFStringRef kCTFontSlantTrait;

typedef CF_OPTIONS(uint32_t, CTFontSymbolicTraits) {
  // Bold italic is 1 | 2 = 3. The top four bits hold one class number instead of flags, so mask
  // with ClassMask before comparing. The 15 is unsigned because 15 << 28 does not fit a signed
  // 32-bit int. The second group of names repeats the same values.
  kCTFontTraitItalic = (1 << 0),
  kCTFontTraitBold = (1 << 1),
  kCTFontTraitExpanded = (1 << 5),
  kCTFontTraitCondensed = (1 << 6),
  kCTFontTraitMonoSpace = (1 << 10),
  kCTFontTraitVertical = (1 << 11),
  kCTFontTraitUIOptimized = (1 << 12),
  kCTFontTraitColorGlyphs = (1 << 13),
  kCTFontTraitComposite = (1 << 14),
  kCTFontTraitClassMask = (15U << 28),

  kCTFontItalicTrait = kCTFontTraitItalic,
  kCTFontBoldTrait = kCTFontTraitBold,
  kCTFontExpandedTrait = kCTFontTraitExpanded,
  kCTFontCondensedTrait = kCTFontTraitCondensed,
  kCTFontMonoSpaceTrait = kCTFontTraitMonoSpace,
  kCTFontVerticalTrait = kCTFontTraitVertical,
  kCTFontUIOptimizedTrait = kCTFontTraitUIOptimized,
  kCTFontColorGlyphsTrait = kCTFontTraitColorGlyphs,
  kCTFontCompositeTrait = kCTFontTraitComposite,
  kCTFontClassMaskTrait = kCTFontTraitClassMask
};

CT_EXPORT CFTypeID CTFontDescriptorGetTypeID(void);
CT_EXPORT CTFontDescriptorRef CTFontDescriptorCreateWithNameAndSize(CFStringRef name, CGFloat size);
CT_EXPORT CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(CFDictionaryRef attributes);
// Attributes in the set must match exactly; with NULL, the matching is free to settle for a near
// font. The result can be NULL.
CT_EXPORT CFArrayRef _Nullable CTFontDescriptorCreateMatchingFontDescriptors(CTFontDescriptorRef descriptor, CFSetRef _Nullable mandatoryAttributes);
CT_EXPORT CTFontDescriptorRef _Nullable CTFontDescriptorCreateMatchingFontDescriptor(CTFontDescriptorRef descriptor, CFSetRef _Nullable mandatoryAttributes);
CT_EXPORT CFDictionaryRef CTFontDescriptorCopyAttributes(CTFontDescriptorRef descriptor);
CT_EXPORT CFTypeRef _Nullable CTFontDescriptorCopyAttribute(CTFontDescriptorRef descriptor, CFStringRef attribute);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
