// Stand-in: points, sizes and rectangles.
#pragma once
#include <CoreGraphics/CGBase.h>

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

// Declared here and defined in the framework, so using one of these makes the program import a
// symbol.
CG_EXTERN const CGPoint CGPointZero;
CG_EXTERN const CGSize CGSizeZero;
CG_EXTERN const CGRect CGRectZero;

CG_EXTERN CGPoint CGPointMake(CGFloat x, CGFloat y);
CG_EXTERN CGSize CGSizeMake(CGFloat width, CGFloat height);
CG_EXTERN CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height);
// Gives the standardized width: a rectangle stored with width -10 yields 10, while reading
// rect.size.width yields -10.
CG_EXTERN CGFloat CGRectGetWidth(CGRect rect);
CG_EXTERN CGFloat CGRectGetHeight(CGRect rect);

CF_EXTERN_C_END
