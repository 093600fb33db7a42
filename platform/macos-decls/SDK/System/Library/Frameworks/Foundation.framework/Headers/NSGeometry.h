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

// The makers are inline, as on a Mac: Foundation exports none of them.
NS_INLINE NSPoint NSMakePoint(CGFloat x, CGFloat y) {
  NSPoint point;
  point.x = x;
  point.y = y;
  return point;
}
NS_INLINE NSSize NSMakeSize(CGFloat w, CGFloat h) {
  NSSize size;
  size.width = w;
  size.height = h;
  return size;
}
NS_INLINE NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  NSRect rect;
  rect.origin.x = x;
  rect.origin.y = y;
  rect.size.width = w;
  rect.size.height = h;
  return rect;
}
