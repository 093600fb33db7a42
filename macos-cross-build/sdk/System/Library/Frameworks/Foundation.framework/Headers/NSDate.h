// Stand-in: points in time.
#pragma once
#include <Foundation/NSObject.h>

// Represents a moment as seconds in a double, counted from the start of 2001 UTC. Comparing and
// shifting dates works on that number and yields new objects.
NS_ASSUME_NONNULL_BEGIN

@interface NSDate : NSObject <NSCopying, NSSecureCoding>
@property (readonly) NSTimeInterval timeIntervalSinceReferenceDate;
- (instancetype)init NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithTimeIntervalSinceReferenceDate:(NSTimeInterval)ti NS_DESIGNATED_INITIALIZER;
@end

@interface NSDate (NSExtendedDate)
- (NSTimeInterval)timeIntervalSinceDate:(NSDate *)anotherDate;
// Negative for a past date: one made 5 seconds ago gives about -5, so elapsed time needs the sign
// turned.
@property (readonly) NSTimeInterval timeIntervalSinceNow;
// Equals timeIntervalSinceReferenceDate plus 978307200, the seconds between 1970 and 2001.
@property (readonly) NSTimeInterval timeIntervalSince1970;
- (NSComparisonResult)compare:(NSDate *)other;
- (BOOL)isEqualToDate:(NSDate *)otherDate;
- (NSDate *)earlierDate:(NSDate *)anotherDate;
- (NSDate *)laterDate:(NSDate *)anotherDate;
- (instancetype)dateByAddingTimeInterval:(NSTimeInterval)ti;
@end

@interface NSDate (NSDateCreation)
+ (instancetype)date;
+ (instancetype)dateWithTimeIntervalSinceNow:(NSTimeInterval)secs;
+ (instancetype)dateWithTimeIntervalSince1970:(NSTimeInterval)secs;
- (instancetype)initWithTimeIntervalSinceNow:(NSTimeInterval)secs;
// Serves as a deadline that does not arrive in practice.
@property (class, readonly, copy) NSDate *distantFuture;
@property (class, readonly, copy) NSDate *distantPast;
@end

NS_ASSUME_NONNULL_END
