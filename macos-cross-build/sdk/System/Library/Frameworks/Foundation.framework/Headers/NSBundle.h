// Stand-in: the running program's bundle, its Info.plist and resources.
#pragma once
#include <Foundation/NSObject.h>

// Finds a program's bundle and looks up its files and Info.plist values. Lookups return nil when
// the item is absent, so callers need a fallback.
NS_ASSUME_NONNULL_BEGIN

@class NSString, NSURL, NSDictionary<KeyType, ObjectType>;

@interface NSBundle : NSObject
@property (class, readonly, strong) NSBundle *mainBundle;
+ (nullable instancetype)bundleWithURL:(NSURL *)url;
+ (nullable instancetype)bundleWithPath:(NSString *)path;
+ (nullable NSBundle *)bundleWithIdentifier:(NSString *)identifier;
@property (readonly, copy) NSURL *bundleURL;
@property (readonly, copy) NSString *bundlePath;
// Points at the folder that holds the resources, which in an application bundle lies below
// bundleURL.
@property (nullable, readonly, copy) NSURL *resourceURL;
@property (nullable, readonly, copy) NSString *resourcePath;
// Comes from Info.plist, so a bare command-line program without one gets nil.
@property (nullable, readonly, copy) NSString *bundleIdentifier;
// Values have no fixed type; check the class before using one as a string or number.
@property (nullable, readonly, copy) NSDictionary<NSString *, id> *infoDictionary;
- (nullable id)objectForInfoDictionaryKey:(NSString *)key;
- (nullable NSURL *)URLForResource:(nullable NSString *)name withExtension:(nullable NSString *)ext;
- (nullable NSURL *)URLForResource:(nullable NSString *)name withExtension:(nullable NSString *)ext subdirectory:(nullable NSString *)subpath;
- (nullable NSString *)pathForResource:(nullable NSString *)name ofType:(nullable NSString *)ext;
@end

NS_ASSUME_NONNULL_END
