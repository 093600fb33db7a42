// Stand-in: points, sizes and rectangles.
#pragma once
#include <CoreGraphics/CGBase.h>

// Declares points, sizes and rectangles as CGFloat structs that are passed by value, with zero
// constants, inline makers and rectangle accessors.
CF_EXTERN_C_BEGIN

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;

struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;

struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;

CG_EXTERN const CGPoint CGPointZero;
CG_EXTERN const CGSize CGSizeZero;
CG_EXTERN const CGRect CGRectZero;

// The makers are inline, as on a Mac: Core Graphics exports none of them.
CG_INLINE CGPoint CGPointMake(CGFloat x, CGFloat y) {
  // The local starts uninitialised, so each field has to be assigned before the return.
  CGPoint point;
  point.x = x;
  point.y = y;
  return point;
}
CG_INLINE CGSize CGSizeMake(CGFloat width, CGFloat height) {
  CGSize size;
  size.width = width;
  size.height = height;
  return size;
}
// Stores the values as given, without normalising. A width of -4 stays -4 in the struct, while
// CGRectGetWidth reports 4.
CG_INLINE CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  CGRect rect;
  rect.origin.x = x;
  rect.origin.y = y;
  rect.size.width = width;
  rect.size.height = height;
  return rect;
}
CG_EXTERN CGFloat CGRectGetWidth(CGRect rect);
CG_EXTERN CGFloat CGRectGetHeight(CGRect rect);

CF_EXTERN_C_END
