// Stand-in: the camera-extension provider and the provider source protocol.
#pragma once
#import <Foundation/Foundation.h>
#import <dispatch/dispatch.h>
#import <CoreMediaIO/CMIOExtensionProperties.h>
#import <CoreMediaIO/CMIOExtensionDevice.h>
#import <CoreMediaIO/CMIOExtensionStream.h>

// Declares the top object of a camera extension and the protocol that answers for it. The provider
// is built from a source and a queue, given its devices, and then handed to
// startServiceWithProvider:. From then on, clients reach the source through connectClient:error:,
// which can refuse them by returning NO, and disconnectClient:.
NS_ASSUME_NONNULL_BEGIN

API_AVAILABLE(macos(12.3))
@protocol CMIOExtensionProviderSource <NSObject>
@required
- (BOOL)connectClient:(CMIOExtensionClient *)client error:(NSError **)outError;
- (void)disconnectClient:(CMIOExtensionClient *)client;
// Names the keys that the source is prepared to answer for in the two property methods below.
@property (readonly, copy) NSSet<CMIOExtensionProperty> *availableProperties;
- (nullable CMIOExtensionProviderProperties *)providerPropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties error:(NSError **)outError;
- (BOOL)setProviderProperties:(CMIOExtensionProviderProperties *)providerProperties error:(NSError **)outError;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionProvider : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (void)startServiceWithProvider:(CMIOExtensionProvider *)provider;
+ (void)stopServiceWithProvider:(CMIOExtensionProvider *)provider;
+ (instancetype)providerWithSource:(id<CMIOExtensionProviderSource>)source clientQueue:(nullable dispatch_queue_t)clientQueue;
- (instancetype)initWithSource:(id<CMIOExtensionProviderSource>)source clientQueue:(nullable dispatch_queue_t)clientQueue NS_DESIGNATED_INITIALIZER;
// Weak, so keep the source alive elsewhere for as long as the service runs.
@property (readonly, weak, nullable) id<CMIOExtensionProviderSource> source;
// Non-null even though the initialiser accepts a nil queue.
@property (readonly) dispatch_queue_t clientQueue;
@property (readonly, copy) NSArray<CMIOExtensionClient *> *connectedClients;
// Changes through addDevice:error: and removeDevice:error:, not by assignment.
@property (readonly, copy) NSArray<CMIOExtensionDevice *> *devices;
- (BOOL)addDevice:(CMIOExtensionDevice *)device error:(NSError **)outError;
- (BOOL)removeDevice:(CMIOExtensionDevice *)device error:(NSError **)outError;
- (void)notifyPropertiesChanged:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertyStates;
@end

NS_ASSUME_NONNULL_END
