// Stand-in umbrella: Application Services as libuiohook uses it (Core
// Foundation and Quartz events; it looks the accessibility calls up by name).
#pragma once
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
