// Stand-in: clocks.
#pragma once
#include <CoreMedia/CMTime.h>

// Declares the host time clock and the conversions between its CMTime values and raw system ticks.
CF_EXTERN_C_BEGIN
CF_ASSUME_NONNULL_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CF_BRIDGED_TYPE(id) OpaqueCMClock *CMClockRef;

CM_EXPORT CMClockRef CMClockGetHostTimeClock(void);
CM_EXPORT CMTime CMClockGetTime(CMClockRef clock);
// hostTime is in mach_absolute_time ticks, which are not necessarily nanoseconds.
CM_EXPORT CMTime CMClockMakeHostTimeFromSystemUnits(uint64_t hostTime);
CM_EXPORT uint64_t CMClockConvertHostTimeToSystemUnits(CMTime hostTime);

CF_IMPLICIT_BRIDGING_DISABLED
CF_ASSUME_NONNULL_END
CF_EXTERN_C_END
