// Stand-in: the named font weights (the scale Core Text traits use).
#pragma once
#import <Foundation/Foundation.h>
#import <CoreGraphics/CoreGraphics.h>

// Declares the named font weights as external constants of one CGFloat-based type; the values live
// in AppKit itself, so this header cannot be used to read or change them.
typedef CGFloat NSFontWeight NS_TYPED_EXTENSIBLE_ENUM;

#if defined(__cplusplus)
// Objective-C++ needs C linkage spelled out, while Objective-C has it by default, so there a plain
// extern is enough.
#define APPKIT_EXTERN extern "C"
#else
#define APPKIT_EXTERN extern
#endif

APPKIT_EXTERN const NSFontWeight NSFontWeightUltraLight API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightThin API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightLight API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightRegular API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightMedium API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightSemibold API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightBold API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightHeavy API_AVAILABLE(macos(10.11));
APPKIT_EXTERN const NSFontWeight NSFontWeightBlack API_AVAILABLE(macos(10.11));
