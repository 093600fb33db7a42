// Stand-in: fast enumeration (for ... in) and enumerators.
#pragma once
#include <Foundation/NSObject.h>

// Supplies what the compiler needs for for-in loops, which fetch objects in batches until a call
// returns 0.
NS_ASSUME_NONNULL_BEGIN

typedef struct {
  // Zero on the first call; afterwards the collection uses it to remember its place.
  unsigned long state;
  id __unsafe_unretained _Nullable * _Nullable itemsPtr;
  // The loop compares the value behind this pointer to detect changes during enumeration.
  unsigned long * _Nullable mutationsPtr;
  unsigned long extra[5];
} NSFastEnumerationState;

@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState *)state
                                  objects:(id __unsafe_unretained _Nullable [_Nonnull])buffer
                                    count:(NSUInteger)len;
@end

@interface NSEnumerator<ObjectType> : NSObject <NSFastEnumeration>
- (nullable ObjectType)nextObject;
@end

NS_ASSUME_NONNULL_END
