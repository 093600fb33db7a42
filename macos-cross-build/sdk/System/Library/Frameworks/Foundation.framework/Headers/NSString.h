// Stand-in: immutable and mutable strings.
#pragma once
#include <Foundation/NSObject.h>

// Declares text as a sequence of 16-bit units, with conversion to and from C strings and bytes,
// searching, slicing, number parsing and path handling. Lengths and ranges count those units,
// while the byte-oriented methods count bytes in a named encoding, so the two must not be mixed.
// Operations on the immutable class return new strings; the mutable subclass edits in place.
NS_ASSUME_NONNULL_BEGIN

@class NSArray<ObjectType>, NSData, NSURL, NSError;

// One UTF-16 code unit, not a whole character: U+1F600 takes two, so a string holding only that
// has length 2 but needs 4 bytes in UTF-8.
typedef unsigned short unichar;
typedef NSUInteger NSStringEncoding;
// These numbers cross into Foundation as plain integers, so they must match the values the
// framework itself uses.
enum {
  NSASCIIStringEncoding = 1,
  NSUTF8StringEncoding = 4,
  NSUTF16StringEncoding = 10,
};

// Covers location up to but not including location + length: {2, 3} takes units 2, 3 and 4. A
// failed rangeOfString: gives location NSNotFound and length 0, so check for that before passing
// the range to substringWithRange:, which raises an exception when out of bounds.
typedef struct _NSRange {
  NSUInteger location;
  NSUInteger length;
} NSRange;
// Inline, as on a Mac: Foundation exports no NSMakeRange.
NS_INLINE NSRange NSMakeRange(NSUInteger loc, NSUInteger len) {
  NSRange range;
  range.location = loc;
  range.length = len;
  return range;
}

@interface NSString : NSObject <NSCopying, NSMutableCopying, NSSecureCoding>
@property (readonly) NSUInteger length;
- (unichar)characterAtIndex:(NSUInteger)index;
- (instancetype)init NS_DESIGNATED_INITIALIZER;
@end

@interface NSString (NSStringExtensionMethods)
+ (instancetype)string;
+ (instancetype)stringWithString:(NSString *)string;
+ (nullable instancetype)stringWithUTF8String:(const char *)nullTerminatedCString;
+ (nullable instancetype)stringWithCString:(const char *)cString encoding:(NSStringEncoding)enc;
+ (instancetype)stringWithFormat:(NSString *)format, ... NS_FORMAT_FUNCTION(1, 2);
- (nullable instancetype)initWithUTF8String:(const char *)nullTerminatedCString;
- (nullable instancetype)initWithCString:(const char *)nullTerminatedCString encoding:(NSStringEncoding)encoding;
- (nullable instancetype)initWithBytes:(const void *)bytes length:(NSUInteger)len encoding:(NSStringEncoding)encoding;
- (instancetype)initWithFormat:(NSString *)format, ... NS_FORMAT_FUNCTION(1, 2);
- (instancetype)initWithString:(NSString *)aString;
// The characters belong to the string or to a temporary object, so copy them if they must outlive
// either. The attribute makes ARC keep the receiver alive while the pointer may be in use.
@property (nullable, readonly) const char *UTF8String NS_RETURNS_INNER_POINTER;
- (nullable const char *)cStringUsingEncoding:(NSStringEncoding)encoding NS_RETURNS_INNER_POINTER;
- (BOOL)getCString:(char *)buffer maxLength:(NSUInteger)maxBufferCount encoding:(NSStringEncoding)encoding;
- (NSUInteger)lengthOfBytesUsingEncoding:(NSStringEncoding)enc;
- (nullable NSData *)dataUsingEncoding:(NSStringEncoding)encoding;
- (NSUInteger)maximumLengthOfBytesUsingEncoding:(NSStringEncoding)enc;
- (BOOL)isEqualToString:(NSString *)aString;
- (NSComparisonResult)compare:(NSString *)string;
- (NSComparisonResult)caseInsensitiveCompare:(NSString *)string;
- (BOOL)hasPrefix:(NSString *)str;
- (BOOL)hasSuffix:(NSString *)str;
- (BOOL)containsString:(NSString *)str;
- (NSRange)rangeOfString:(NSString *)searchString;
- (NSString *)substringFromIndex:(NSUInteger)from;
- (NSString *)substringToIndex:(NSUInteger)to;
- (NSString *)substringWithRange:(NSRange)range;
- (NSString *)stringByAppendingString:(NSString *)aString;
- (NSString *)stringByAppendingFormat:(NSString *)format, ... NS_FORMAT_FUNCTION(1, 2);
- (NSArray<NSString *> *)componentsSeparatedByString:(NSString *)separator;
@property (readonly, copy) NSString *lowercaseString;
@property (readonly, copy) NSString *uppercaseString;
// The numeric readers parse a leading number and ignore what follows: "12px" gives 12. Text
// without one gives 0, which cannot be told from a real "0".
@property (readonly) int intValue;
@property (readonly) NSInteger integerValue;
@property (readonly) long long longLongValue;
@property (readonly) double doubleValue;
@property (readonly) float floatValue;
@property (readonly) BOOL boolValue;
@end

@interface NSString (NSStringPathExtensions)
@property (readonly, copy) NSString *lastPathComponent;
// Works on the text alone, without touching the disk: "/tmp/a.txt" becomes "/tmp".
@property (readonly, copy) NSString *stringByDeletingLastPathComponent;
// Comes without the dot: "a.txt" gives "txt", and a name without an extension gives an empty
// string, not null.
@property (readonly, copy) NSString *pathExtension;
- (NSString *)stringByAppendingPathComponent:(NSString *)str;
@property (readonly) const char *fileSystemRepresentation NS_RETURNS_INNER_POINTER;
@end

@interface NSMutableString : NSString
- (void)replaceCharactersInRange:(NSRange)range withString:(NSString *)aString;
@end

@interface NSMutableString (NSMutableStringExtensionMethods)
+ (NSMutableString *)stringWithCapacity:(NSUInteger)capacity;
- (void)appendString:(NSString *)aString;
- (void)appendFormat:(NSString *)format, ... NS_FORMAT_FUNCTION(1, 2);
- (void)setString:(NSString *)aString;
@end

NS_ASSUME_NONNULL_END
