// Stand-in umbrella: the Core Text our Apple-only sources use.
// Declarations only, written from Apple's public documentation.
#pragma once
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#include <CoreText/CTFontDescriptor.h>
#include <CoreText/CTFont.h>
#include <CoreText/CTFontCollection.h>
