// Stand-in: the event status driver's handle type.
#pragma once
#include <IOKit/hidsystem/IOHIDLib.h>
