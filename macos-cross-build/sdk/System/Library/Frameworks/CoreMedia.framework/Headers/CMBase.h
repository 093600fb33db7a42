// Stand-in: Core Media's shared names.
#pragma once
#include <CoreFoundation/CoreFoundation.h>

#define CM_EXPORT CF_EXPORT
#define CM_RETURNS_RETAINED_PARAMETER CF_RETURNS_RETAINED
#define CM_NONNULL _Nonnull
#define CM_NULLABLE _Nullable
