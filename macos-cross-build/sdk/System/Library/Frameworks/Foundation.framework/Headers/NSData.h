// Stand-in: byte buffers.
#pragma once
#include <Foundation/NSObject.h>

// Holds a run of bytes with its length, copied from memory or read from a file.
NS_ASSUME_NONNULL_BEGIN

@class NSURL, NSString;

@interface NSData : NSObject <NSCopying, NSMutableCopying, NSSecureCoding>
@property (readonly) NSUInteger length;
// Points into the object, so it must not be used after the data is gone.
@property (readonly) const void *bytes NS_RETURNS_INNER_POINTER;
+ (instancetype)data;
+ (instancetype)dataWithBytes:(nullable const void *)bytes length:(NSUInteger)length;
+ (nullable instancetype)dataWithContentsOfURL:(NSURL *)url;
+ (nullable instancetype)dataWithContentsOfFile:(NSString *)path;
@end

NS_ASSUME_NONNULL_END
