// Stand-in: the root class and the NSObject protocol.
#pragma once
#include <objc/objc.h>

#if defined(__OBJC__)
#include <objc/NSObjCRuntime.h>

// Forward declarations are enough, since NSString is used here only through pointers.
@class NSString, NSMethodSignature, NSInvocation;

@protocol NSObject
- (BOOL)isEqual:(nullable id)object;
// Objects that isEqual: reports as equal must return the same hash, or hashed collections fail to
// find them; override both together.
@property (readonly) NSUInteger hash;
@property (readonly, nullable) Class superclass;
- (nonnull Class)class;
- (nonnull instancetype)self;
- (BOOL)isProxy;
- (BOOL)isKindOfClass:(nonnull Class)aClass;
- (BOOL)isMemberOfClass:(nonnull Class)aClass;
- (BOOL)conformsToProtocol:(nonnull Protocol *)aProtocol;
- (BOOL)respondsToSelector:(nonnull SEL)aSelector;
- (nullable id)performSelector:(nonnull SEL)aSelector;
- (nonnull instancetype)retain OBJC_ARC_UNAVAILABLE;
- (oneway void)release OBJC_ARC_UNAVAILABLE;
- (nonnull instancetype)autorelease OBJC_ARC_UNAVAILABLE;
- (NSUInteger)retainCount OBJC_ARC_UNAVAILABLE;
@property (readonly, copy, nonnull) NSString *description;
// What follows up to the end of the protocol may be missing from a conforming class, so check
// respondsToSelector: first on an object known only by the protocol.
@optional
@property (readonly, copy, nonnull) NSString *debugDescription;
// The protocol and the class share the name NSObject; Objective-C keeps the two in separate
// namespaces.
@end

OBJC_ROOT_CLASS
@interface NSObject <NSObject> {
  Class isa;
}
+ (void)load;
+ (void)initialize;
- (nonnull instancetype)init;
+ (nonnull instancetype)new;
+ (nonnull instancetype)alloc;
- (void)dealloc;
- (nonnull id)copy;
- (nonnull id)mutableCopy;
+ (BOOL)instancesRespondToSelector:(nonnull SEL)aSelector;
+ (BOOL)conformsToProtocol:(nonnull Protocol *)protocol;
+ (nonnull Class)class;
+ (nullable Class)superclass;
+ (nonnull NSString *)description;
@end

#endif
