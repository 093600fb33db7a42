// Stand-in: Foundation's geometry names, the Core Graphics types on 64-bit.
#pragma once
#include <Foundation/NSObjCRuntime.h>
#include <CoreGraphics/CGGeometry.h>

typedef CGPoint NSPoint;
typedef CGSize NSSize;
typedef CGRect NSRect;

FOUNDATION_EXPORT const NSPoint NSZeroPoint;
FOUNDATION_EXPORT const NSSize NSZeroSize;
FOUNDATION_EXPORT const NSRect NSZeroRect;

FOUNDATION_EXPORT NSPoint NSMakePoint(CGFloat x, CGFloat y);
FOUNDATION_EXPORT NSSize NSMakeSize(CGFloat w, CGFloat h);
FOUNDATION_EXPORT NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h);
