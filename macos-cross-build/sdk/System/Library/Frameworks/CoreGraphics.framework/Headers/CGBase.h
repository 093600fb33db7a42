// Stand-in: Core Graphics scalar types.
#pragma once
#include <CoreFoundation/CFBase.h>
#include <float.h>

typedef double CGFloat;
#define CGFLOAT_IS_DOUBLE 1
#define CGFLOAT_MIN DBL_MIN
#define CGFLOAT_MAX DBL_MAX
#define CG_EXTERN CF_EXPORT
#define CG_INLINE static inline
