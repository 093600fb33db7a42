// Stand-in: facts about the running process and the system.
#pragma once
#include <Foundation/NSObject.h>

// Exposes facts about the running process and its host through one shared object, which callers
// fetch first and then read. The version struct travels both ways: it is the value reported and
// also the minimum handed to the version check.
NS_ASSUME_NONNULL_BEGIN

@class NSString, NSArray<ObjectType>, NSDictionary<KeyType, ObjectType>;

// Versions compare by major, then minor, then patch: 11.0.0 counts as at least 10.15.7 although
// its minor number is smaller.
typedef struct {
  NSInteger majorVersion;
  NSInteger minorVersion;
  NSInteger patchVersion;
} NSOperatingSystemVersion;

@interface NSProcessInfo : NSObject
@property (class, readonly, strong) NSProcessInfo *processInfo;
@property (readonly, copy) NSDictionary<NSString *, NSString *> *environment;
@property (readonly, copy) NSArray<NSString *> *arguments;
@property (copy) NSString *processName;
@property (readonly) int processIdentifier;
@property (readonly, copy) NSString *operatingSystemVersionString;
@property (readonly) NSOperatingSystemVersion operatingSystemVersion API_AVAILABLE(macos(10.10));
- (BOOL)isOperatingSystemAtLeastVersion:(NSOperatingSystemVersion)version API_AVAILABLE(macos(10.10));
@property (readonly) NSUInteger processorCount;
@property (readonly) NSTimeInterval systemUptime;
@end

NS_ASSUME_NONNULL_END
