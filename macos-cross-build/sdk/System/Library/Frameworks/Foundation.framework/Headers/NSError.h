// Stand-in: error objects.
#pragma once
#include <Foundation/NSObject.h>

// Carries a failure as a domain, a code and a dictionary of details. A code has meaning only
// within its domain, so compare both.
NS_ASSUME_NONNULL_BEGIN

@class NSString, NSDictionary<KeyType, ObjectType>;

// A plain alias of NSString; compare domains with isEqualToString:, not by pointer.
typedef NSString *NSErrorDomain;
typedef NSString *NSErrorUserInfoKey;

FOUNDATION_EXPORT NSErrorDomain const NSCocoaErrorDomain;
// Codes in this domain are errno values.
FOUNDATION_EXPORT NSErrorDomain const NSPOSIXErrorDomain;
FOUNDATION_EXPORT NSErrorDomain const NSOSStatusErrorDomain;
FOUNDATION_EXPORT NSErrorUserInfoKey const NSLocalizedDescriptionKey;
FOUNDATION_EXPORT NSErrorUserInfoKey const NSLocalizedFailureReasonErrorKey;
// Its value is another NSError, the lower-level cause, so errors can form a chain.
FOUNDATION_EXPORT NSErrorUserInfoKey const NSUnderlyingErrorKey;

@interface NSError : NSObject <NSCopying, NSSecureCoding>
- (instancetype)initWithDomain:(NSErrorDomain)domain code:(NSInteger)code userInfo:(nullable NSDictionary<NSErrorUserInfoKey, id> *)dict NS_DESIGNATED_INITIALIZER;
+ (instancetype)errorWithDomain:(NSErrorDomain)domain code:(NSInteger)code userInfo:(nullable NSDictionary<NSErrorUserInfoKey, id> *)dict;
@property (readonly, copy) NSErrorDomain domain;
@property (readonly) NSInteger code;
@property (readonly, copy) NSDictionary<NSErrorUserInfoKey, id> *userInfo;
@property (readonly, copy) NSString *localizedDescription;
// Nil when no reason is known, unlike localizedDescription, which is nonnull.
@property (nullable, readonly, copy) NSString *localizedFailureReason;
@end

NS_ASSUME_NONNULL_END
