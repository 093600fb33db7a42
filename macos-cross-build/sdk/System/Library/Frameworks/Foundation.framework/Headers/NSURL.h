// Stand-in: URLs (file URLs mostly).
#pragma once
#include <Foundation/NSObject.h>

// Declares URL values built from file paths or from URL text. Parsing text can fail and return
// null, whereas the path-based makers are declared nonnull.
NS_ASSUME_NONNULL_BEGIN

@class NSString, NSArray<ObjectType>;

@interface NSURL : NSObject <NSSecureCoding, NSCopying>
+ (NSURL *)fileURLWithPath:(NSString *)path;
+ (NSURL *)fileURLWithPath:(NSString *)path isDirectory:(BOOL)isDir;
+ (nullable instancetype)URLWithString:(NSString *)URLString;
- (instancetype)initFileURLWithPath:(NSString *)path;
- (nullable instancetype)initWithString:(NSString *)URLString;
@property (nullable, readonly, copy) NSString *absoluteString;
@property (nullable, readonly, copy) NSString *path;
@property (nullable, readonly, copy) NSString *lastPathComponent;
@property (nullable, readonly, copy) NSString *pathExtension;
@property (readonly, getter=isFileURL) BOOL fileURL;
// This pointer lives no longer than the URL; getFileSystemRepresentation:maxLength: fills the
// caller's buffer instead and returns NO if it does not fit.
@property (readonly) const char *fileSystemRepresentation NS_RETURNS_INNER_POINTER;
- (BOOL)getFileSystemRepresentation:(char *)buffer maxLength:(NSUInteger)maxBufferLength;
- (NSURL *)URLByAppendingPathComponent:(NSString *)pathComponent;
@property (nullable, readonly, copy) NSURL *URLByDeletingLastPathComponent;
@end

NS_ASSUME_NONNULL_END
