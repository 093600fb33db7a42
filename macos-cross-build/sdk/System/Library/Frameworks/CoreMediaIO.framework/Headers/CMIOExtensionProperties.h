// Stand-in: camera-extension property keys, property states and the
// provider, device and stream property objects.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreMedia/CoreMedia.h>

// Declares the keys, values and containers through which a camera extension exchanges properties.
// A key maps to a CMIOExtensionPropertyState, which pairs a value with optional attributes, and
// dictionaries of such pairs fill the provider, device and stream property objects. A source
// returns one of these objects when asked for a set of keys and receives one when a client sets
// values. Each container offers typed accessors for the common keys as well as the whole
// dictionary, and setPropertyState:forProperty: for a single key.
NS_ASSUME_NONNULL_BEGIN

typedef NSString *CMIOExtensionProperty NS_TYPED_EXTENSIBLE_ENUM API_AVAILABLE(macos(12.3));

// The keys are constant string objects resolved at link time; use the constants, not string
// literals of their names.
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyProviderName API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyProviderManufacturer API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyDeviceTransportType API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyDeviceModel API_AVAILABLE(macos(12.3));
// The stream keys from here on pair with the typed accessors of CMIOExtensionStreamProperties,
// which show the expected value types.
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamActiveFormatIndex API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamFrameDuration API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamMaxFrameDuration API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamSinkBufferQueueSize API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamSinkBuffersRequiredForStartup API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamSinkBufferUnderrunCount API_AVAILABLE(macos(12.3));
FOUNDATION_EXPORT CMIOExtensionProperty const CMIOExtensionPropertyStreamSinkEndOfData API_AVAILABLE(macos(12.3));

// Writability and value range of a property; the camera passes it through.
API_AVAILABLE(macos(12.3))
@interface CMIOExtensionPropertyAttributes : NSObject <NSSecureCoding, NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
// A ready-made attributes object, needed because init and new are unavailable. Pass it to
// propertyStateWithValue:attributes: to mark a value as not settable.
@property (class, readonly) CMIOExtensionPropertyAttributes *readOnlyPropertyAttribute;
@property (readonly, getter=isReadOnly) BOOL readOnly;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionPropertyState<ObjectType> : NSObject <NSSecureCoding, NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)propertyStateWithValue:(nullable ObjectType)value;
+ (instancetype)propertyStateWithValue:(nullable ObjectType)value attributes:(nullable CMIOExtensionPropertyAttributes *)attributes;
- (instancetype)initWithValue:(nullable ObjectType)value attributes:(nullable CMIOExtensionPropertyAttributes *)attributes NS_DESIGNATED_INITIALIZER;
// Both this and attributes are read-only, so a changed value needs a new state object.
@property (atomic, readonly, strong, nullable) ObjectType value;
@property (atomic, readonly, strong, nullable) CMIOExtensionPropertyAttributes *attributes;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionProviderProperties : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)providerPropertiesWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary;
- (instancetype)initWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary NS_DESIGNATED_INITIALIZER;
// Typed access to the provider name entry; nil means that no name is given.
@property (atomic, copy, nullable) NSString *name;
@property (atomic, copy, nullable) NSString *manufacturer;
// Copied on assignment, so later edits to a mutable dictionary passed in do not reach this object.
// The states inside are shared, not duplicated.
@property (atomic, copy) NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *propertiesDictionary;
- (void)setPropertyState:(nullable CMIOExtensionPropertyState *)propertyState forProperty:(CMIOExtensionProperty)property;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionDeviceProperties : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)devicePropertiesWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary;
- (instancetype)initWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary NS_DESIGNATED_INITIALIZER;
// A boxed number, so nil can mean not supplied while 0 remains a real value.
@property (atomic, strong, nullable) NSNumber *transportType;
@property (atomic, copy, nullable) NSString *model;
@property (atomic, copy) NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *propertiesDictionary;
- (void)setPropertyState:(nullable CMIOExtensionPropertyState *)propertyState forProperty:(CMIOExtensionProperty)property;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionStreamProperties : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)streamPropertiesWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary;
- (instancetype)initWithDictionary:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertiesDictionary NS_DESIGNATED_INITIALIZER;
// Test for nil before unboxing: integerValue on nil also yields 0, which would look like a request
// for the first format.
@property (atomic, strong, nullable) NSNumber *activeFormatIndex;
// A CMTime dictionary (CMTimeCopyAsDictionary).
@property (atomic, strong, nullable) NSDictionary *frameDuration;
// Also a CMTime dictionary. The longest duration corresponds to the lowest frame rate: 1/15 s
// means no fewer than 15 frames per second.
@property (atomic, strong, nullable) NSDictionary *maxFrameDuration;
// The sink properties concern streams that take buffers from a client instead of supplying them.
@property (atomic, strong, nullable) NSNumber *sinkBufferQueueSize;
@property (atomic, strong, nullable) NSNumber *sinkBuffersRequiredForStartup;
@property (atomic, strong, nullable) NSNumber *sinkBufferUnderrunCount;
// A boolean carried as NSNumber. Read it with boolValue, because a plain pointer test is true even
// for a boxed NO.
@property (atomic, strong, nullable) NSNumber *sinkEndOfData;
@property (atomic, copy) NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *propertiesDictionary;
- (void)setPropertyState:(nullable CMIOExtensionPropertyState *)propertyState forProperty:(CMIOExtensionProperty)property;
@end

NS_ASSUME_NONNULL_END
