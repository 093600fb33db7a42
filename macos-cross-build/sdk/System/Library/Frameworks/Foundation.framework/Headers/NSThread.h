// Stand-in: threads as Foundation sees them.
#pragma once
#include <Foundation/NSObject.h>

// Identifies the calling and main threads and lets the calling thread sleep.
NS_ASSUME_NONNULL_BEGIN

@interface NSThread : NSObject
@property (class, readonly, strong) NSThread *currentThread;
@property (class, readonly, strong) NSThread *mainThread;
@property (class, readonly) BOOL isMainThread;
// Asks about the thread this object represents; the class property of the same name asks about the
// caller's.
@property (readonly) BOOL isMainThread;
+ (void)sleepForTimeInterval:(NSTimeInterval)ti;
@end

NS_ASSUME_NONNULL_END
