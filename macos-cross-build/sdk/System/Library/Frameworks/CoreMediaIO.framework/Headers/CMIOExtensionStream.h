// Stand-in: camera-extension streams, their formats, clients and the stream
// source protocol a camera implements.
#pragma once
#import <Foundation/Foundation.h>
#import <CoreMedia/CoreMedia.h>
#import <CoreMediaIO/CMIOExtensionProperties.h>

// Declares what a camera extension and the framework exchange about one stream. An object adopting
// the source protocol is given to the stream at creation; through it the framework reads formats
// and properties, asks whether a client may start the stream, and starts or stops it. While the
// stream runs, the extension pushes frames out with the send method, or pulls frames from one
// client with the consume method when the direction is sink. Property changes and output timing
// are reported by the notify methods.
NS_ASSUME_NONNULL_BEGIN

typedef NS_ENUM(NSInteger, CMIOExtensionStreamDirection) {
  // Seen from the extension: a source hands frames to client applications, a sink takes frames
  // from them.
  CMIOExtensionStreamDirectionSource = 0,
  CMIOExtensionStreamDirectionSink = 1,
} API_AVAILABLE(macos(12.3));

typedef NS_ENUM(NSInteger, CMIOExtensionStreamClockType) {
  // Names the clock that the stream's sample times are measured against, so it must agree with the
  // times put into the sample buffers.
  CMIOExtensionStreamClockTypeHostTime = 0,
  CMIOExtensionStreamClockTypeLinkedCoreAudioDeviceUID = 1,
  CMIOExtensionStreamClockTypeCustom = 2,
} API_AVAILABLE(macos(12.3));

typedef NS_OPTIONS(uint32_t, CMIOExtensionStreamDiscontinuityFlags) {
  // These are bits to be or-ed: a jump in time together with dropped samples is 2 | 64 = 66. Bits
  // 2 to 5 have no name here.
  CMIOExtensionStreamDiscontinuityFlagNone = 0,
  CMIOExtensionStreamDiscontinuityFlagUnknown = (1 << 0),
  CMIOExtensionStreamDiscontinuityFlagTime = (1 << 1),
  CMIOExtensionStreamDiscontinuityFlagSampleDropped = (1 << 6),
} API_AVAILABLE(macos(12.3));

// A client of the framework (an application using the camera). Opaque to
// the camera beyond its identity.
API_AVAILABLE(macos(12.3))
@interface CMIOExtensionClient : NSObject <NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
@property (readonly, copy) NSUUID *clientID;
// The system can reuse a process ID after the process ends, so clientID is the better key for
// anything kept per client.
@property (readonly) pid_t pid;
// Can be nil, so a decision based on it needs a branch for a client without one.
@property (readonly, copy, nullable) NSString *signingID;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionStreamFormat : NSObject <NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)streamFormatWithFormatDescription:(CMFormatDescriptionRef)formatDescription maxFrameDuration:(CMTime)maxFrameDuration minFrameDuration:(CMTime)minFrameDuration validFrameDurations:(nullable NSArray<NSDictionary *> *)validFrameDurations;
- (instancetype)initWithFormatDescription:(CMFormatDescriptionRef)formatDescription maxFrameDuration:(CMTime)maxFrameDuration minFrameDuration:(CMTime)minFrameDuration validFrameDurations:(nullable NSArray<NSDictionary *> *)validFrameDurations NS_DESIGNATED_INITIALIZER;
// A Core Foundation reference, which ARC does not manage. Code that keeps it longer than this
// format object must retain it itself.
@property (atomic, readonly) CMFormatDescriptionRef formatDescription;
// The longest frame duration is the lowest frame rate: 1/15 s means 15 frames per second.
@property (atomic, readonly) CMTime maxFrameDuration;
// The shortest frame duration is the highest frame rate: 1/60 s means 60 frames per second. It
// should not exceed maxFrameDuration.
@property (atomic, readonly) CMTime minFrameDuration;
// Durations are wrapped in dictionaries because an array holds objects and CMTime is a plain
// struct. The list is optional and may be nil.
@property (atomic, strong, readonly, nullable) NSArray<NSDictionary *> *validFrameDurations;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionScheduledOutput : NSObject <NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)scheduledOutputWithSequenceNumber:(uint64_t)sequenceNumber hostTimeInNanoseconds:(uint64_t)hostTimeInNanoseconds;
- (instancetype)initWithSequenceNumber:(uint64_t)sequenceNumber hostTimeInNanoseconds:(uint64_t)hostTimeInNanoseconds NS_DESIGNATED_INITIALIZER;
// Ties the report to a frame: it is the counterpart of the sampleBufferSequenceNumber passed to
// the consume method's handler.
@property (readonly) uint64_t sequenceNumber;
// Counted in nanoseconds, not in mach ticks, whose length differs between machines; convert ticks
// before passing them. One second is 1000000000.
@property (readonly) uint64_t hostTimeInNanoseconds;
@end

// Clock details of a stream with its own clock; passed through only.
API_AVAILABLE(macos(12.3))
@interface CMIOExtensionStreamCustomClockConfiguration : NSObject <NSCopying>
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
@end

API_AVAILABLE(macos(12.3))
@protocol CMIOExtensionStreamSource <NSObject>
@required
@property (readonly, copy) NSArray<CMIOExtensionStreamFormat *> *formats;
// Tells the framework which properties to ask for; the two property methods below should handle
// what is listed here.
@property (readonly, copy) NSSet<CMIOExtensionProperty> *availableProperties;
- (nullable CMIOExtensionStreamProperties *)streamPropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties error:(NSError **)outError;
- (BOOL)setStreamProperties:(CMIOExtensionStreamProperties *)streamProperties error:(NSError **)outError;
- (BOOL)authorizedToStartStreamForClient:(CMIOExtensionClient *)client;
- (BOOL)startStreamAndReturnError:(NSError **)outError;
- (BOOL)stopStreamAndReturnError:(NSError **)outError;
@end

API_AVAILABLE(macos(12.3))
@interface CMIOExtensionStream : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)streamWithLocalizedName:(NSString *)localizedName streamID:(NSUUID *)streamID direction:(CMIOExtensionStreamDirection)direction clockType:(CMIOExtensionStreamClockType)clockType source:(id<CMIOExtensionStreamSource>)source;
- (instancetype)initWithLocalizedName:(NSString *)localizedName streamID:(NSUUID *)streamID direction:(CMIOExtensionStreamDirection)direction clockType:(CMIOExtensionStreamClockType)clockType source:(id<CMIOExtensionStreamSource>)source NS_DESIGNATED_INITIALIZER;
@property (readonly, copy) NSString *localizedName;
@property (readonly, copy) NSUUID *streamID;
@property (readonly) CMIOExtensionStreamDirection direction;
@property (readonly) CMIOExtensionStreamClockType clockType;
// Describes the clients at the moment of the call. Read it again after clients come or go instead
// of keeping the array.
@property (readonly, copy) NSArray<CMIOExtensionClient *> *streamingClients;
@property (readonly, copy, nullable) CMIOExtensionStreamCustomClockConfiguration *customClockConfiguration;
// Weak, so the stream does not keep its source alive. The extension must hold the source strongly
// elsewhere, or this turns nil; in return a source may own its stream without a retain cycle.
@property (readonly, weak, nullable) id<CMIOExtensionStreamSource> source;
- (void)notifyPropertiesChanged:(NSDictionary<CMIOExtensionProperty, CMIOExtensionPropertyState *> *)propertyStates;
- (void)sendSampleBuffer:(CMSampleBufferRef)sampleBuffer discontinuity:(CMIOExtensionStreamDiscontinuityFlags)discontinuity hostTimeInNanoseconds:(uint64_t)hostTimeInNanoseconds;
- (void)consumeSampleBufferFromClient:(CMIOExtensionClient *)client completionHandler:(void (^)(CMSampleBufferRef _Nullable sampleBuffer, uint64_t sampleBufferSequenceNumber, CMIOExtensionStreamDiscontinuityFlags discontinuity, BOOL hasMoreSampleBuffers, NSError * _Nullable error))completionHandler;
- (void)notifyScheduledOutputChanged:(CMIOExtensionScheduledOutput *)scheduledOutput;
@end

NS_ASSUME_NONNULL_END
