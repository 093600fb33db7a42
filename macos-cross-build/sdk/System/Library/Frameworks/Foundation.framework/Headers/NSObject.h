// Stand-in: Foundation's additions to the root class, copying protocols and
// the Core Foundation bridging helpers.
#pragma once
#include <objc/NSObject.h>
#include <Foundation/NSObjCRuntime.h>
#include <CoreFoundation/CFBase.h>

NS_ASSUME_NONNULL_BEGIN

@class NSCoder;

@protocol NSCopying
- (id)copyWithZone:(nullable NSZone *)zone;
@end

@protocol NSMutableCopying
- (id)mutableCopyWithZone:(nullable NSZone *)zone;
@end

@protocol NSCoding
- (void)encodeWithCoder:(NSCoder *)coder;
- (nullable instancetype)initWithCoder:(NSCoder *)coder;
@end

@protocol NSSecureCoding <NSCoding>
@property (class, readonly) BOOL supportsSecureCoding;
@end

// Moves a Core Foundation object in and out of automatic reference counting.
FOUNDATION_EXPORT id _Nullable CFBridgingRelease(CFTypeRef _Nullable CF_CONSUMED X);
FOUNDATION_EXPORT CFTypeRef _Nullable CFBridgingRetain(id _Nullable X) CF_RETURNS_RETAINED;

NS_ASSUME_NONNULL_END
