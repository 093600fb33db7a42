// Stand-in: UUID values.
#pragma once
#include <Foundation/NSObject.h>
#include <uuid/uuid.h>

// Wraps a 16-byte UUID as an object, converting between raw bytes and text. Since uuid_t is an
// array, getUUIDBytes: writes straight into the caller's storage.
NS_ASSUME_NONNULL_BEGIN

@class NSString;

API_AVAILABLE(macos(10.8))
@interface NSUUID : NSObject <NSCopying, NSSecureCoding>
+ (instancetype)UUID;
- (instancetype)init NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithUUIDString:(NSString *)string;
- (instancetype)initWithUUIDBytes:(const uuid_t _Nullable)bytes;
- (void)getUUIDBytes:(uuid_t _Nonnull)uuid;
- (NSComparisonResult)compare:(NSUUID *)otherUUID;
@property (readonly, copy) NSString *UUIDString;
@end

NS_ASSUME_NONNULL_END
