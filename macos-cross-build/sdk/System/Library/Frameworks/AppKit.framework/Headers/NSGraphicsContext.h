// Stand-in: AppKit drawing contexts over Core Graphics contexts.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreGraphics/CoreGraphics.h>

// Wraps a CGContextRef in an object and makes it current, which is where AppKit drawing such as
// NSImage's goes.
NS_ASSUME_NONNULL_BEGIN

@interface NSGraphicsContext : NSObject
+ (NSGraphicsContext *)graphicsContextWithCGContext:(CGContextRef)graphicsPort flipped:(BOOL)initialFlippedState API_AVAILABLE(macos(10.10));
// Setting it redirects later drawing on this thread, so save the graphics state first and restore
// it afterwards.
@property (class, strong, nullable) NSGraphicsContext *currentContext;
+ (void)saveGraphicsState;
+ (void)restoreGraphicsState;
- (void)saveGraphicsState;
- (void)restoreGraphicsState;
- (void)flushGraphics;
@property (readonly) CGContextRef CGContext API_AVAILABLE(macos(10.10));
@property (readonly, getter=isFlipped) BOOL flipped;
@end

NS_ASSUME_NONNULL_END
