// Stand-in: 2-D affine transforms.
#pragma once
#include <CoreGraphics/CGGeometry.h>

// Declares the 2-D affine transform as a plain struct passed by value, with its identity constant
// and makers.
CF_EXTERN_C_BEGIN

struct CGAffineTransform {
  // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty; scaling by 2 and 3 gives a = 2, d
  // = 3 and zeros elsewhere.
  CGFloat a, b, c, d;
  CGFloat tx, ty;
};
typedef struct CGAffineTransform CGAffineTransform;

CG_EXTERN const CGAffineTransform CGAffineTransformIdentity;
CG_EXTERN CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty);
CG_EXTERN CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
CG_EXTERN CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);

CF_EXTERN_C_END
