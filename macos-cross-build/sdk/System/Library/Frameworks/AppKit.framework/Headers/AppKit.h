// Stand-in umbrella: the AppKit our Apple-only sources use (drawing an
// image into a bitmap, the named font weights).
// Declarations only, written from Apple's public documentation.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreGraphics/CoreGraphics.h>
#import <AppKit/NSGraphicsContext.h>
#import <AppKit/NSImage.h>
#import <AppKit/NSFontDescriptor.h>
