// Stand-in: images loaded from files and drawn into the current context.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreGraphics/CoreGraphics.h>
#import <AppKit/NSGraphicsContext.h>

// Loads an image by name, or from a file, URL or data, and draws it into the current
// NSGraphicsContext or hands it out as a CGImageRef. The loading calls can return nil, so check
// the result before drawing.
NS_ASSUME_NONNULL_BEGIN

typedef NS_ENUM(NSUInteger, NSCompositingOperation) {
  // The numbers are part of the interface: the framework receives the raw value.
  NSCompositingOperationClear = 0,
  NSCompositingOperationCopy = 1,
  NSCompositingOperationSourceOver = 2,
};

typedef NSString *NSImageName NS_TYPED_EXTENSIBLE_ENUM;
typedef NSString *NSImageHintKey NS_TYPED_ENUM;

@interface NSImage : NSObject <NSCopying, NSSecureCoding>
+ (nullable NSImage *)imageNamed:(NSImageName)name;
- (instancetype)initWithSize:(NSSize)size NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithContentsOfURL:(NSURL *)url;
- (nullable instancetype)initWithContentsOfFile:(NSString *)fileName;
- (nullable instancetype)initWithData:(NSData *)data;
// Measured in points, which need not match the pixel size of the bitmap behind it.
@property NSSize size;
@property (readonly, getter=isValid) BOOL valid;
- (void)drawInRect:(NSRect)rect API_AVAILABLE(macos(10.9));
- (void)drawInRect:(NSRect)rect fromRect:(NSRect)fromRect operation:(NSCompositingOperation)op fraction:(CGFloat)delta;
- (void)drawAtPoint:(NSPoint)point fromRect:(NSRect)fromRect operation:(NSCompositingOperation)op fraction:(CGFloat)delta;
- (nullable CGImageRef)CGImageForProposedRect:(nullable NSRect *)proposedDestRect context:(nullable NSGraphicsContext *)referenceContext hints:(nullable NSDictionary<NSImageHintKey, id> *)hints CF_RETURNS_NOT_RETAINED;
@end

NS_ASSUME_NONNULL_END
