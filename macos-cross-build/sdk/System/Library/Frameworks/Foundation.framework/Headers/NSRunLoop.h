// Stand-in: the Foundation view of a thread's run loop.
#pragma once
#include <Foundation/NSObject.h>
#include <CoreFoundation/CFRunLoop.h>

// Gives Foundation code the run loop of the calling thread or of the main thread, runs it in a
// chosen mode, and hands out the underlying CFRunLoopRef for Core Foundation calls. That reference
// comes unretained, so the caller must not release it.
NS_ASSUME_NONNULL_BEGIN

@class NSDate, NSString;

typedef NSString *NSRunLoopMode NS_TYPED_EXTENSIBLE_ENUM;
FOUNDATION_EXPORT NSRunLoopMode const NSDefaultRunLoopMode;
FOUNDATION_EXPORT NSRunLoopMode const NSRunLoopCommonModes;

@interface NSRunLoop : NSObject
@property (class, readonly, strong) NSRunLoop *currentRunLoop;
@property (class, readonly, strong) NSRunLoop *mainRunLoop;
// Null while the loop is not running, so test it before use.
@property (nullable, readonly, copy) NSRunLoopMode currentMode;
- (CFRunLoopRef)getCFRunLoop CF_RETURNS_NOT_RETAINED;
@end

@interface NSRunLoop (NSRunLoopConveniences)
- (void)run;
- (void)runUntilDate:(NSDate *)limitDate;
- (BOOL)runMode:(NSRunLoopMode)mode beforeDate:(NSDate *)limitDate;
@end

NS_ASSUME_NONNULL_END
