// The Objective-C classes the framework calls, each forwarding to one of the
// camera's source objects, and the mapping of property keys and records.

#import "MacObjects.h"

namespace {

using camera::PropertyKey;

struct KeyName {
  PropertyKey key;
  CMIOExtensionProperty name;
};

// Built on first use: the CMIO key constants are not compile-time values.
const std::vector<KeyName>& keyNames() {
  static const std::vector<KeyName> names = {
      {PropertyKey::providerName, CMIOExtensionPropertyProviderName},
      {PropertyKey::providerManufacturer, CMIOExtensionPropertyProviderManufacturer},
      {PropertyKey::deviceTransportType, CMIOExtensionPropertyDeviceTransportType},
      {PropertyKey::deviceModel, CMIOExtensionPropertyDeviceModel},
      {PropertyKey::streamActiveFormatIndex, CMIOExtensionPropertyStreamActiveFormatIndex},
      {PropertyKey::streamFrameDuration, CMIOExtensionPropertyStreamFrameDuration},
      {PropertyKey::streamSinkBufferQueueSize, CMIOExtensionPropertyStreamSinkBufferQueueSize},
      {PropertyKey::streamSinkBuffersRequiredForStartup,
       CMIOExtensionPropertyStreamSinkBuffersRequiredForStartup},
      {PropertyKey::streamSinkBufferUnderrunCount, CMIOExtensionPropertyStreamSinkBufferUnderrunCount},
      {PropertyKey::streamSinkEndOfData, CMIOExtensionPropertyStreamSinkEndOfData},
  };
  return names;
}

// Keys the camera does not know are dropped: it never answers them.
camera::PropertySet toKeys(NSSet<CMIOExtensionProperty>* properties) {
  camera::PropertySet keys;
  for (const auto& entry : keyNames()) {
    if ([properties containsObject:entry.name]) keys.insert(entry.key);
  }
  return keys;
}

NSSet<CMIOExtensionProperty>* toProperties(const camera::PropertySet& keys) {
  NSMutableSet<CMIOExtensionProperty>* properties = [NSMutableSet set];
  for (const auto& entry : keyNames()) {
    if (keys.contains(entry.key)) [properties addObject:entry.name];
  }
  return properties;
}

camera::ClientRef wrap(CMIOExtensionClient* client) {
  return std::make_shared<camera::macos::MacClient>(client);
}

// The error handed to the framework when a source object answers no.
NSError* refusal(NSString* what) {
  return [NSError errorWithDomain:@"lensbridge"
                             code:1
                         userInfo:@{NSLocalizedDescriptionKey : what}];
}

}  // namespace

@implementation LBProviderSourceAdapter {
  camera::ProviderSource* _core;
}

- (instancetype)initWithCore:(camera::ProviderSource*)core {
  self = [super init];
  if (self) _core = core;
  return self;
}

- (BOOL)connectClient:(CMIOExtensionClient*)client error:(NSError**)outError {
  if (_core->connect(wrap(client))) return YES;
  if (outError) *outError = refusal(@"connection refused");
  return NO;
}

- (void)disconnectClient:(CMIOExtensionClient*)client {
  _core->disconnect(wrap(client));
}

- (NSSet<CMIOExtensionProperty>*)availableProperties {
  return toProperties(_core->availableProperties());
}

- (nullable CMIOExtensionProviderProperties*)providerPropertiesForProperties:
                                                 (NSSet<CMIOExtensionProperty>*)properties
                                                                       error:(NSError**)outError {
  (void)outError;
  const camera::ProviderProperties answer = _core->providerProperties(toKeys(properties));
  CMIOExtensionProviderProperties* result =
      [CMIOExtensionProviderProperties providerPropertiesWithDictionary:@{}];
  if (answer.name) result.name = camera::macos::toNSString(*answer.name);
  if (answer.manufacturer) result.manufacturer = camera::macos::toNSString(*answer.manufacturer);
  return result;
}

- (BOOL)setProviderProperties:(CMIOExtensionProviderProperties*)providerProperties
                        error:(NSError**)outError {
  camera::ProviderProperties change;
  if (providerProperties.name) change.name = camera::macos::fromNSString(providerProperties.name);
  if (providerProperties.manufacturer) {
    change.manufacturer = camera::macos::fromNSString(providerProperties.manufacturer);
  }
  if (_core->setProviderProperties(change)) return YES;
  if (outError) *outError = refusal(@"provider properties refused");
  return NO;
}

@end

@implementation LBDeviceSourceAdapter {
  camera::DeviceSource* _core;
}

- (instancetype)initWithCore:(camera::DeviceSource*)core {
  self = [super init];
  if (self) _core = core;
  return self;
}

- (camera::DeviceSource*)core {
  return _core;
}

- (NSSet<CMIOExtensionProperty>*)availableProperties {
  return toProperties(_core->availableProperties());
}

- (nullable CMIOExtensionDeviceProperties*)devicePropertiesForProperties:
                                               (NSSet<CMIOExtensionProperty>*)properties
                                                                   error:(NSError**)outError {
  (void)outError;
  const camera::DeviceProperties answer = _core->deviceProperties(toKeys(properties));
  CMIOExtensionDeviceProperties* result =
      [CMIOExtensionDeviceProperties devicePropertiesWithDictionary:@{}];
  if (answer.transportType) result.transportType = @(*answer.transportType);
  if (answer.model) result.model = camera::macos::toNSString(*answer.model);
  return result;
}

- (BOOL)setDeviceProperties:(CMIOExtensionDeviceProperties*)deviceProperties
                      error:(NSError**)outError {
  camera::DeviceProperties change;
  if (deviceProperties.transportType) change.transportType = deviceProperties.transportType.unsignedIntValue;
  if (deviceProperties.model) change.model = camera::macos::fromNSString(deviceProperties.model);
  if (_core->setDeviceProperties(change)) return YES;
  if (outError) *outError = refusal(@"device properties refused");
  return NO;
}

@end

@implementation LBStreamSourceAdapter {
  camera::StreamSource* _core;
}

- (instancetype)initWithCore:(camera::StreamSource*)core {
  self = [super init];
  if (self) _core = core;
  return self;
}

- (NSArray<CMIOExtensionStreamFormat*>*)formats {
  NSMutableArray<CMIOExtensionStreamFormat*>* formats = [NSMutableArray array];
  for (const auto& format : _core->formats()) {
    [formats addObject:static_cast<const camera::macos::MacStreamFormat&>(*format).format];
  }
  return formats;
}

- (NSSet<CMIOExtensionProperty>*)availableProperties {
  return toProperties(_core->availableProperties());
}

- (nullable CMIOExtensionStreamProperties*)streamPropertiesForProperties:
                                               (NSSet<CMIOExtensionProperty>*)properties
                                                                   error:(NSError**)outError {
  (void)outError;
  const camera::StreamProperties answer = _core->streamProperties(toKeys(properties));
  CMIOExtensionStreamProperties* result =
      [CMIOExtensionStreamProperties streamPropertiesWithDictionary:@{}];
  if (answer.activeFormatIndex) result.activeFormatIndex = @(*answer.activeFormatIndex);
  if (answer.frameDuration) {
    result.frameDuration = CFBridgingRelease(
        CMTimeCopyAsDictionary(camera::macos::toCMTime(*answer.frameDuration), kCFAllocatorDefault));
  }
  if (answer.sinkBufferQueueSize) result.sinkBufferQueueSize = @(*answer.sinkBufferQueueSize);
  if (answer.sinkBuffersRequiredForStartup) {
    result.sinkBuffersRequiredForStartup = @(*answer.sinkBuffersRequiredForStartup);
  }
  return result;
}

- (BOOL)setStreamProperties:(CMIOExtensionStreamProperties*)streamProperties
                      error:(NSError**)outError {
  camera::StreamProperties change;
  if (streamProperties.activeFormatIndex) {
    change.activeFormatIndex = streamProperties.activeFormatIndex.longLongValue;
  }
  if (_core->setStreamProperties(change)) return YES;
  if (outError) *outError = refusal(@"stream properties refused");
  return NO;
}

- (BOOL)authorizedToStartStreamForClient:(CMIOExtensionClient*)client {
  return _core->authorizedToStartStream(wrap(client)) ? YES : NO;
}

- (BOOL)startStreamAndReturnError:(NSError**)outError {
  if (_core->startStream()) return YES;
  if (outError) *outError = refusal(@"stream start refused");
  return NO;
}

- (BOOL)stopStreamAndReturnError:(NSError**)outError {
  if (_core->stopStream()) return YES;
  if (outError) *outError = refusal(@"stream stop refused");
  return NO;
}

@end
