// Stand-in: availability annotations. The check runs for a Linux target, so
// they are accepted and dropped; the real SDK enforces them on a Mac.
#pragma once

#define API_AVAILABLE(...)
#define API_UNAVAILABLE(...)
#define API_DEPRECATED(...)
#define API_DEPRECATED_WITH_REPLACEMENT(...)
#define __API_AVAILABLE(...)
#define __API_UNAVAILABLE(...)
