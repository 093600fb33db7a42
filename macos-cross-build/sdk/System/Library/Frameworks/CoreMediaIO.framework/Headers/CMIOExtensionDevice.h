// Stand-in: camera-extension devices and the device source protocol.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreMediaIO/CMIOExtensionProperties.h>
#import <CoreMediaIO/CMIOExtensionStream.h>

// Declares a camera device and the protocol its owner implements to answer for its properties. The
// device is built with a name, identifiers and a source, then streams are added to it. Property
// reads and writes go to the source, which lists the keys it supports in availableProperties. When
// a value changes on the extension's side, notifyPropertiesChanged: passes the new states on to
// clients.
NS_ASSUME_NONNULL_BEGIN

API_AVAILABLE(macos(12.3))
@protocol CMIOExtensionDeviceSource <NSObject>
@required
@property (readonly, copy) NSSet<CMIOExtensionProperty> *availableProperties;
- (nullable CMIOExtensionDeviceProperties *)devicePropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties error:(NSError **)outError;
- (BOOL)setDeviceProperties:(CMIOExtensionDeviceProperties *)deviceProperties error:(NSError **)outError;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionDevice : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)deviceWithLocalizedName:(NSString *)localizedName deviceID:(NSUUID *)deviceID legacyDeviceID:(nullable NSString *)legacyDeviceID source:(id<CMIOExtensionDeviceSource>)source;
- (instancetype)initWithLocalizedName:(NSString *)localizedName deviceID:(NSUUID *)deviceID legacyDeviceID:(nullable NSString *)legacyDeviceID source:(id<CMIOExtensionDeviceSource>)source NS_DESIGNATED_INITIALIZER;
// The variants without a legacy identifier exist for Mac Catalyst only;
// on macOS pass nil as legacyDeviceID above.
+ (instancetype)deviceWithLocalizedName:(NSString *)localizedName deviceID:(NSUUID *)deviceID source:(id<CMIOExtensionDeviceSource>)source API_UNAVAILABLE(macos) __attribute__((unavailable("Mac Catalyst only: use the legacyDeviceID: variant with nil")));
- (instancetype)initWithLocalizedName:(NSString *)localizedName deviceID:(NSUUID *)deviceID source:(id<CMIOExtensionDeviceSource>)source API_UNAVAILABLE(macos) __attribute__((unavailable("Mac Catalyst only: use the legacyDeviceID: variant with nil")));
@property (readonly, copy) NSString *localizedName;
@property (readonly, copy) NSUUID *deviceID;
// May be nil, which is how a device without a legacy identifier is made.
@property (readonly, copy, nullable) NSString *legacyDeviceID;
// Weak, so the device does not keep its source alive; the creator must hold a strong reference, or
// this becomes nil.
@property (readonly, weak, nullable) id<CMIOExtensionDeviceSource> source;
// Read-only: the list changes through addStream:error: and removeStream:error:, both of which can
// fail.
@property (readonly, copy) NSArray<CMIOExtensionStream *> *streams;
- (BOOL)addStream:(CMIOExtensionStream *)stream error:(NSError **)outError;
- (BOOL)removeStream:(CMIOExtensionStream *)stream error:(NSError **)outError;
- (void)notifyPropertiesChanged:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertyStates;
@end

NS_ASSUME_NONNULL_END
