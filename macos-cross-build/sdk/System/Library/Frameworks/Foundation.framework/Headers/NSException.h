// Stand-in: exceptions (raised by the frameworks on programming errors).
#pragma once
#include <Foundation/NSObject.h>

// Describes a raised exception by name, reason and optional details. Both raise methods are marked
// noreturn, so the compiler treats code after them as unreachable. Under ARC, objects may leak
// when an exception passes through Objective-C code, so use NSError for expected failures.
NS_ASSUME_NONNULL_BEGIN

@class NSString, NSDictionary<KeyType, ObjectType>;

typedef NSString *NSExceptionName NS_TYPED_EXTENSIBLE_ENUM;
FOUNDATION_EXPORT NSExceptionName const NSGenericException;
FOUNDATION_EXPORT NSExceptionName const NSInvalidArgumentException;
FOUNDATION_EXPORT NSExceptionName const NSInternalInconsistencyException;
// Raised for example when an array index is at or past count.
FOUNDATION_EXPORT NSExceptionName const NSRangeException;

@interface NSException : NSObject <NSCopying, NSSecureCoding>
+ (NSException *)exceptionWithName:(NSExceptionName)name reason:(nullable NSString *)reason userInfo:(nullable NSDictionary *)userInfo;
- (instancetype)initWithName:(NSExceptionName)aName reason:(nullable NSString *)aReason userInfo:(nullable NSDictionary *)aUserInfo NS_DESIGNATED_INITIALIZER;
@property (readonly, copy) NSExceptionName name;
// May be nil, so guard before logging or converting it.
@property (nullable, readonly, copy) NSString *reason;
@property (nullable, readonly, copy) NSDictionary *userInfo;
- (void)raise __attribute__((noreturn));
+ (void)raise:(NSExceptionName)name format:(NSString *)format, ... NS_FORMAT_FUNCTION(2, 3) __attribute__((noreturn));
@end

NS_ASSUME_NONNULL_END
