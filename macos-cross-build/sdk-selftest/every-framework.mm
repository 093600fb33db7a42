// Uses each stand-in framework the way the project's Apple-only sources do,
// so a stand-in that stops compiling (or stops matching that use) fails the
// cross-build here, in one file, as well as in the sources that use it.
#import <AppKit/AppKit.h>
#import <CoreFoundation/CoreFoundation.h>
#import <CoreMedia/CoreMedia.h>
#import <CoreMediaIO/CMIOExtension.h>
#import <CoreMediaIO/CoreMediaIO.h>
#import <CoreText/CoreText.h>
#import <CoreVideo/CoreVideo.h>
#import <Foundation/Foundation.h>
#import <IOKit/audio/IOAudioTypes.h>
#import <SystemExtensions/SystemExtensions.h>
#include <dispatch/dispatch.h>
#include <os/log.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

@interface SelfTestStreamSource : NSObject <CMIOExtensionStreamSource>
@property (nonatomic, strong) CMIOExtensionStream *stream;
@end

@implementation SelfTestStreamSource {
  dispatch_queue_t _queue;
  dispatch_source_t _timer;
  CVPixelBufferPoolRef _pool;
  CMFormatDescriptionRef _format;
}

- (instancetype)initWithDevice:(CMIOExtensionDevice *)device {
  self = [super init];
  if (self) {
    dispatch_queue_attr_t attr = dispatch_queue_attr_make_with_autorelease_frequency(
        dispatch_queue_attr_make_with_qos_class(DISPATCH_QUEUE_SERIAL, QOS_CLASS_USER_INTERACTIVE, 0),
        DISPATCH_AUTORELEASE_FREQUENCY_WORK_ITEM);
    _queue = dispatch_queue_create_with_target("timerQueue", attr,
                                               dispatch_get_global_queue(QOS_CLASS_USER_INTERACTIVE, 0));
    NSUUID *streamID = [[NSUUID alloc] initWithUUIDString:@"68753A44-4D6F-1226-9C60-0050E4C00067"];
    _stream = [[CMIOExtensionStream alloc] initWithLocalizedName:@"stream"
                                                        streamID:streamID
                                                       direction:CMIOExtensionStreamDirectionSource
                                                       clockType:CMIOExtensionStreamClockTypeHostTime
                                                          source:self];
    NSError *error = nil;
    if (![device addStream:_stream error:&error]) {
      NSLog(@"%@", error.localizedDescription);
    }
    CMVideoFormatDescriptionCreate(kCFAllocatorDefault, kCVPixelFormatType_32BGRA, 1920, 1080, nil, &_format);
    NSDictionary *attributes = @{
      (__bridge NSString *)kCVPixelBufferWidthKey : @1920,
      (__bridge NSString *)kCVPixelBufferHeightKey : @1080,
      (__bridge NSString *)kCVPixelBufferPixelFormatTypeKey : @(kCVPixelFormatType_32BGRA),
      (__bridge NSString *)kCVPixelBufferIOSurfacePropertiesKey : @{},
    };
    CVPixelBufferPoolCreate(kCFAllocatorDefault, nil, (__bridge CFDictionaryRef)attributes, &_pool);
  }
  return self;
}

- (NSArray<CMIOExtensionStreamFormat *> *)formats {
  return @[ [[CMIOExtensionStreamFormat alloc] initWithFormatDescription:_format
                                                        maxFrameDuration:CMTimeMake(1, 60)
                                                        minFrameDuration:CMTimeMake(1, 60)
                                                     validFrameDurations:nil] ];
}

- (NSSet<CMIOExtensionProperty> *)availableProperties {
  return [NSSet setWithObjects:CMIOExtensionPropertyStreamActiveFormatIndex,
                               CMIOExtensionPropertyStreamFrameDuration, nil];
}

- (nullable CMIOExtensionStreamProperties *)streamPropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties
                                                                     error:(NSError **)outError {
  (void)outError;
  CMIOExtensionStreamProperties *answer = [CMIOExtensionStreamProperties streamPropertiesWithDictionary:@{}];
  if ([properties containsObject:CMIOExtensionPropertyStreamActiveFormatIndex]) {
    answer.activeFormatIndex = @0;
  }
  if ([properties containsObject:CMIOExtensionPropertyStreamFrameDuration]) {
    answer.frameDuration = CFBridgingRelease(CMTimeCopyAsDictionary(CMTimeMake(1, 60), kCFAllocatorDefault));
  }
  return answer;
}

- (BOOL)setStreamProperties:(CMIOExtensionStreamProperties *)streamProperties error:(NSError **)outError {
  (void)outError;
  if (streamProperties.activeFormatIndex != nil && streamProperties.activeFormatIndex.integerValue != 0) {
    os_log_error(OS_LOG_DEFAULT, "Invalid index");
  }
  return YES;
}

- (BOOL)authorizedToStartStreamForClient:(CMIOExtensionClient *)client {
  return client.pid > 0;
}

- (BOOL)startStreamAndReturnError:(NSError **)outError {
  (void)outError;
  _timer = dispatch_source_create(DISPATCH_SOURCE_TYPE_TIMER, 0, DISPATCH_TIMER_STRICT, _queue);
  dispatch_source_set_timer(_timer, DISPATCH_TIME_NOW, (uint64_t)(NSEC_PER_SEC / 60.0), 0);
  __weak SelfTestStreamSource *weakSelf = self;
  dispatch_source_set_event_handler(_timer, ^{
    [weakSelf tick];
  });
  dispatch_resume(_timer);
  return YES;
}

- (BOOL)stopStreamAndReturnError:(NSError **)outError {
  (void)outError;
  if (_timer != nil) {
    dispatch_source_cancel(_timer);
    _timer = nil;
  }
  return YES;
}

- (void)tick {
  CVPixelBufferRef pixelBuffer = NULL;
  NSDictionary *aux = @{(__bridge NSString *)kCVPixelBufferPoolAllocationThresholdKey : @3};
  CVReturn status = CVPixelBufferPoolCreatePixelBufferWithAuxAttributes(kCFAllocatorDefault, _pool,
                                                                        (__bridge CFDictionaryRef)aux, &pixelBuffer);
  if (status == kCVReturnPoolAllocationFailed) {
    os_log_error(OS_LOG_DEFAULT, "no available PixelBuffers in PixelBufferPool: %d", status);
    return;
  }
  if (status != kCVReturnSuccess) {
    return;
  }
  // A tag kept with the buffer: set, read back, removed.
  const int64_t tag = 42;
  CFNumberRef tagValue = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &tag);
  if (tagValue != NULL) {
    CVBufferSetAttachment(pixelBuffer, CFSTR("tag"), tagValue, kCVAttachmentMode_ShouldNotPropagate);
    CFRelease(tagValue);
  }
  CVAttachmentMode mode = kCVAttachmentMode_ShouldPropagate;
  CFTypeRef stored = CVBufferCopyAttachment(pixelBuffer, CFSTR("tag"), &mode);
  if (stored != NULL) CFRelease(stored);
  CVBufferRemoveAttachment(pixelBuffer, CFSTR("tag"));
  NSData *utf8 = [@"text" dataUsingEncoding:NSUTF8StringEncoding];
  (void)utf8.length;
  CVPixelBufferLockBaseAddress(pixelBuffer, 0);
  void *base = CVPixelBufferGetBaseAddress(pixelBuffer);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(
      base, CVPixelBufferGetWidth(pixelBuffer), CVPixelBufferGetHeight(pixelBuffer), 8,
      CVPixelBufferGetBytesPerRow(pixelBuffer), space,
      (uint32_t)kCGBitmapByteOrder32Little | (uint32_t)kCGImageAlphaNoneSkipFirst);
  if (context != NULL) {
    NSGraphicsContext *graphics = [NSGraphicsContext graphicsContextWithCGContext:context flipped:NO];
    [NSGraphicsContext saveGraphicsState];
    NSGraphicsContext.currentContext = graphics;
    NSImage *image = [[NSImage alloc] initWithContentsOfURL:[NSBundle.mainBundle URLForResource:@"placeholder"
                                                                                 withExtension:@"png"]];
    [image drawInRect:NSMakeRect(0, 0, 1920, 1080)];
    [NSGraphicsContext restoreGraphicsState];
    CGContextRelease(context);
  }
  CGColorSpaceRelease(space);
  CVPixelBufferUnlockBaseAddress(pixelBuffer, 0);

  CMTime now = CMClockGetTime(CMClockGetHostTimeClock());
  CMSampleTimingInfo timing = {CMTimeMake(1, 60), now, kCMTimeInvalid};
  CMSampleBufferRef sampleBuffer = NULL;
  OSStatus made = CMSampleBufferCreateForImageBuffer(kCFAllocatorDefault, pixelBuffer, true, NULL, NULL, _format,
                                                     &timing, &sampleBuffer);
  CVPixelBufferRelease(pixelBuffer);
  if (made == noErr) {
    uint64_t host = (uint64_t)(CMTimeGetSeconds(now) * NSEC_PER_SEC);
    [_stream sendSampleBuffer:sampleBuffer discontinuity:CMIOExtensionStreamDiscontinuityFlagNone hostTimeInNanoseconds:host];
    CFRelease(sampleBuffer);
  }
}

- (void)pullFrom:(CMIOExtensionStream *)sink client:(CMIOExtensionClient *)client {
  [sink consumeSampleBufferFromClient:client
                    completionHandler:^(CMSampleBufferRef _Nullable sampleBuffer, uint64_t sequenceNumber,
                                        CMIOExtensionStreamDiscontinuityFlags discontinuity, BOOL hasMore,
                                        NSError *_Nullable error) {
                      (void)discontinuity;
                      (void)hasMore;
                      (void)error;
                      if (sampleBuffer == nil) {
                        return;
                      }
                      CMTime pts = CMSampleBufferGetPresentationTimeStamp(sampleBuffer);
                      CMIOExtensionScheduledOutput *output = [[CMIOExtensionScheduledOutput alloc]
                          initWithSequenceNumber:sequenceNumber
                           hostTimeInNanoseconds:(uint64_t)(CMTimeGetSeconds(pts) * NSEC_PER_SEC)];
                      [sink notifyScheduledOutputChanged:output];
                    }];
}
@end

@interface SelfTestDeviceSource : NSObject <CMIOExtensionDeviceSource>
@end

@implementation SelfTestDeviceSource
- (NSSet<CMIOExtensionProperty> *)availableProperties {
  return [NSSet setWithArray:@[ CMIOExtensionPropertyDeviceTransportType, CMIOExtensionPropertyDeviceModel ]];
}
- (nullable CMIOExtensionDeviceProperties *)devicePropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties
                                                                     error:(NSError **)outError {
  (void)properties;
  (void)outError;
  CMIOExtensionDeviceProperties *answer = [CMIOExtensionDeviceProperties devicePropertiesWithDictionary:@{}];
  answer.transportType = @(kIOAudioDeviceTransportTypeVirtual);
  answer.model = @"model";
  return answer;
}
- (BOOL)setDeviceProperties:(CMIOExtensionDeviceProperties *)deviceProperties error:(NSError **)outError {
  (void)deviceProperties;
  (void)outError;
  return YES;
}
@end

@interface SelfTestProviderSource : NSObject <CMIOExtensionProviderSource>
@end

@implementation SelfTestProviderSource
- (BOOL)connectClient:(CMIOExtensionClient *)client error:(NSError **)outError {
  (void)client;
  (void)outError;
  return YES;
}
- (void)disconnectClient:(CMIOExtensionClient *)client {
  (void)client;
}
- (NSSet<CMIOExtensionProperty> *)availableProperties {
  return [NSSet setWithObjects:CMIOExtensionPropertyProviderName, CMIOExtensionPropertyProviderManufacturer, nil];
}
- (nullable CMIOExtensionProviderProperties *)providerPropertiesForProperties:(NSSet<CMIOExtensionProperty> *)properties
                                                                         error:(NSError **)outError {
  (void)properties;
  (void)outError;
  CMIOExtensionProviderProperties *answer = [CMIOExtensionProviderProperties providerPropertiesWithDictionary:@{}];
  answer.name = @"provider";
  answer.manufacturer = @"maker";
  return answer;
}
- (BOOL)setProviderProperties:(CMIOExtensionProviderProperties *)providerProperties error:(NSError **)outError {
  (void)providerProperties;
  (void)outError;
  return YES;
}
@end

static void StartCamera() {
  SelfTestProviderSource *providerSource = [[SelfTestProviderSource alloc] init];
  CMIOExtensionProvider *provider = [[CMIOExtensionProvider alloc] initWithSource:providerSource clientQueue:nil];
  SelfTestDeviceSource *deviceSource = [[SelfTestDeviceSource alloc] init];
  id uuidText = [NSBundle.mainBundle objectForInfoDictionaryKey:@"PelloCameraDeviceUUID"];
  NSUUID *deviceID = [uuidText isKindOfClass:[NSString class]] ? [[NSUUID alloc] initWithUUIDString:uuidText] : nil;
  if (deviceID == nil) {
    return;
  }
  CMIOExtensionDevice *device = [[CMIOExtensionDevice alloc] initWithLocalizedName:@"device"
                                                                          deviceID:deviceID
                                                                    legacyDeviceID:nil
                                                                            source:deviceSource];
  SelfTestStreamSource *stream = [[SelfTestStreamSource alloc] initWithDevice:device];
  (void)stream;
  NSError *error = nil;
  [provider addDevice:device error:&error];
  [CMIOExtensionProvider startServiceWithProvider:provider];
  CFRunLoopRun();
}

@interface SelfTestRequestDelegate : NSObject <OSSystemExtensionRequestDelegate>
@end

@implementation SelfTestRequestDelegate
- (OSSystemExtensionReplacementAction)request:(OSSystemExtensionRequest *)request
                  actionForReplacingExtension:(OSSystemExtensionProperties *)existing
                                withExtension:(OSSystemExtensionProperties *)ext {
  (void)request;
  os_log(OS_LOG_DEFAULT, "Replacing extension. Existing: %{public}@, New: %{public}@", existing.description,
         ext.bundleShortVersion);
  return OSSystemExtensionReplacementActionReplace;
}
- (void)requestNeedsUserApproval:(OSSystemExtensionRequest *)request {
  (void)request;
}
- (void)request:(OSSystemExtensionRequest *)request didFinishWithResult:(OSSystemExtensionRequestResult)result {
  (void)request;
  printf("%d\n", result == OSSystemExtensionRequestCompleted ? 0 : 1);
}
- (void)request:(OSSystemExtensionRequest *)request didFailWithError:(NSError *)error {
  (void)request;
  if (error.code == OSSystemExtensionErrorRequestCanceled) {
    printf("%ld\n", (long)error.code);
  }
}
@end

static int RunInstaller() {
  NSOperatingSystemVersion minimum = {13, 0, 0};
  if (![NSProcessInfo.processInfo isOperatingSystemAtLeastVersion:minimum]) {
    return 1;
  }
  SelfTestRequestDelegate *delegate = [[SelfTestRequestDelegate alloc] init];
  OSSystemExtensionRequest *request =
      [OSSystemExtensionRequest activationRequestForExtension:@"com.example.camera" queue:dispatch_get_main_queue()];
  request.delegate = delegate;
  [OSSystemExtensionManager.sharedManager submitRequest:request];
  dispatch_async(dispatch_get_main_queue(), ^{
    CFRunLoopStop(CFRunLoopGetMain());
  });
  NSDate *stop = [NSDate dateWithTimeIntervalSinceNow:10.0];
  while ([[NSDate date] compare:stop] == NSOrderedAscending) {
    @autoreleasepool {
      [NSRunLoop.mainRunLoop runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.1]];
    }
  }
  return 0;
}

static std::vector<std::string> ListFontPaths() {
  std::vector<std::string> paths;
  CTFontCollectionRef collection = CTFontCollectionCreateFromAvailableFonts(NULL);
  CFArrayRef descriptors = CTFontCollectionCreateMatchingFontDescriptors(collection);
  CFRelease(collection);
  if (descriptors == NULL) {
    return paths;
  }
  for (CFIndex i = 0; i < CFArrayGetCount(descriptors); ++i) {
    CTFontDescriptorRef descriptor = (CTFontDescriptorRef)CFArrayGetValueAtIndex(descriptors, i);
    CFURLRef url = (CFURLRef)CTFontDescriptorCopyAttribute(descriptor, kCTFontURLAttribute);
    if (url != NULL) {
      UInt8 buffer[PATH_MAX];
      if (CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer)) {
        paths.emplace_back(reinterpret_cast<const char *>(buffer));
      }
      CFRelease(url);
    }
    CFDictionaryRef traits = (CFDictionaryRef)CTFontDescriptorCopyAttribute(descriptor, kCTFontTraitsAttribute);
    if (traits != NULL) {
      uint32_t symbolic = 0;
      double weight = 0;
      auto number = (CFNumberRef)CFDictionaryGetValue(traits, kCTFontSymbolicTrait);
      if (number != NULL) CFNumberGetValue(number, kCFNumberSInt32Type, &symbolic);
      number = (CFNumberRef)CFDictionaryGetValue(traits, kCTFontWeightTrait);
      if (number != NULL) CFNumberGetValue(number, kCFNumberFloat64Type, &weight);
      (void)((symbolic & kCTFontBoldTrait) != 0 && weight >= NSFontWeightBold);
      CFRelease(traits);
    }
  }
  CFMutableDictionaryRef attributes = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(attributes, kCTFontFamilyNameAttribute, CFSTR("Helvetica"));
  CTFontDescriptorRef request = CTFontDescriptorCreateWithAttributes(attributes);
  CFRelease(attributes);
  CTFontRef font = CTFontCreateWithFontDescriptor(request, 0.0, NULL);
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "\xe6\x97\xa5", kCFStringEncodingUTF8);
  if (text != NULL) {
    CTFontRef covering = CTFontCreateForString(font, text, CFRangeMake(0, CFStringGetLength(text)));
    CTFontDescriptorRef coveringDescriptor = CTFontCopyFontDescriptor(covering);
    CFRelease(coveringDescriptor);
    CFRelease(covering);
    CFRelease(text);
  }
  CFRelease(font);
  CFRelease(request);
  CFRelease(descriptors);
  return paths;
}

int SelfTestEntry() {
  StartCamera();
  (void)ListFontPaths();
  return RunInstaller();
}
