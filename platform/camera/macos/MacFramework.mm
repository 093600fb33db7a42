// The camera framework over CoreMediaIO, CoreMedia and CoreVideo.

#import "MacObjects.h"

namespace camera::macos {

NSString* toNSString(const std::string& text) {
  return [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
}

std::string fromNSString(NSString* text) {
  // Every byte of the text: a NUL inside it stays part of it (UTF8String
  // would end the text there).
  NSData* utf8 = [text dataUsingEncoding:NSUTF8StringEncoding];
  if (!utf8 || utf8.length == 0) return std::string();
  return std::string(static_cast<const char*>(utf8.bytes), utf8.length);
}

NSUUID* toNSUUID(const camera::Uuid& uuid) {
  return [[NSUUID alloc] initWithUUIDBytes:uuid.bytes.data()];
}

CMTime toCMTime(const camera::MediaTime& time) {
  CMTime converted;
  converted.value = time.value;
  converted.timescale = time.timescale;
  converted.flags = static_cast<CMTimeFlags>(time.flags);
  converted.epoch = time.epoch;
  return converted;
}

camera::MediaTime fromCMTime(CMTime time) {
  return camera::MediaTime{time.value, time.timescale, static_cast<uint32_t>(time.flags), time.epoch};
}

namespace {

// The attachment that carries a pixel buffer's content tag.
const CFStringRef kContentTagKey = CFSTR("com.vantora.lensbridge.content-tag");

std::optional<camera::PlatformError> errorFrom(NSError* error) {
  return camera::PlatformError{fromNSString(error.localizedDescription)};
}

}  // namespace

std::optional<camera::PlatformError> MacProvider::addDevice(camera::Device& device) {
  NSError* error = nil;
  if ([provider addDevice:static_cast<MacDevice&>(device).device error:&error]) return std::nullopt;
  return errorFrom(error);
}

std::optional<camera::PlatformError> MacDevice::addStream(camera::Stream& stream) {
  NSError* error = nil;
  if ([device addStream:static_cast<MacStream&>(stream).stream error:&error]) return std::nullopt;
  return errorFrom(error);
}

camera::DeviceSource* MacDevice::source() const {
  id<CMIOExtensionDeviceSource> source = device.source;
  if (![source isKindOfClass:[LBDeviceSourceAdapter class]]) return nullptr;
  return ((LBDeviceSourceAdapter*)source).core;
}

void MacStream::sendSampleBuffer(const camera::SampleBufferRef& buffer,
                                 camera::DiscontinuityFlags discontinuity,
                                 uint64_t hostTimeInNanoseconds) {
  [stream sendSampleBuffer:static_cast<const MacSampleBuffer&>(*buffer).buffer
             discontinuity:static_cast<CMIOExtensionStreamDiscontinuityFlags>(discontinuity)
     hostTimeInNanoseconds:hostTimeInNanoseconds];
}

void MacStream::consumeSampleBuffer(const camera::ClientRef& client,
                                    camera::ConsumeCompletionHandler handler) {
  CMIOExtensionClient* platformClient = static_cast<const MacClient&>(*client).client;
  [stream consumeSampleBufferFromClient:platformClient
                      completionHandler:^(CMSampleBufferRef _Nullable sampleBuffer,
                                          uint64_t sampleBufferSequenceNumber,
                                          CMIOExtensionStreamDiscontinuityFlags discontinuity,
                                          BOOL hasMoreSampleBuffers, NSError* _Nullable error) {
                        camera::ConsumeReply reply;
                        if (sampleBuffer) {
                          CFRetain(sampleBuffer);
                          reply.sampleBuffer = std::make_shared<MacSampleBuffer>(sampleBuffer);
                        }
                        reply.sequenceNumber = sampleBufferSequenceNumber;
                        reply.discontinuity = static_cast<camera::DiscontinuityFlags>(discontinuity);
                        reply.hasMoreSampleBuffers = hasMoreSampleBuffers;
                        if (error) reply.error = errorFrom(error);
                        handler(std::move(reply));
                      }];
}

void MacStream::notifyScheduledOutputChanged(const camera::ScheduledOutput& output) {
  CMIOExtensionScheduledOutput* scheduled =
      [[CMIOExtensionScheduledOutput alloc] initWithSequenceNumber:output.sequenceNumber
                                             hostTimeInNanoseconds:output.hostTimeInNanoseconds];
  [stream notifyScheduledOutputChanged:scheduled];
}

uint64_t MacPixelBuffer::contentTag() const {
  CFTypeRef value = CVBufferCopyAttachment(buffer, kContentTagKey, NULL);
  uint64_t tag = 0;
  if (value) {
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
      int64_t number = 0;
      if (CFNumberGetValue((CFNumberRef)value, kCFNumberSInt64Type, &number)) tag = static_cast<uint64_t>(number);
    }
    CFRelease(value);
  }
  return tag;
}

void MacPixelBuffer::setContentTag(uint64_t tag) {
  if (tag == 0) {
    CVBufferRemoveAttachment(buffer, kContentTagKey);
    return;
  }
  const int64_t number = static_cast<int64_t>(tag);
  CFNumberRef value = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &number);
  if (!value) {
    CVBufferRemoveAttachment(buffer, kContentTagKey);
    return;
  }
  CVBufferSetAttachment(buffer, kContentTagKey, value, kCVAttachmentMode_ShouldNotPropagate);
  CFRelease(value);
}

camera::PixelBufferResult MacPixelBufferPool::createPixelBuffer(
    const camera::PixelBufferAuxAttributes& aux) {
  NSDictionary* auxAttributes = nil;
  {
    std::lock_guard lock(auxMutex_);
    if (!auxAttributes_ || auxThreshold_ != aux.allocationThreshold) {
      auxAttributes_ = @{
        (__bridge NSString*)kCVPixelBufferPoolAllocationThresholdKey : @(aux.allocationThreshold),
      };
      auxThreshold_ = aux.allocationThreshold;
    }
    auxAttributes = auxAttributes_;
  }
  CVPixelBufferRef buffer = NULL;
  const CVReturn status = CVPixelBufferPoolCreatePixelBufferWithAuxAttributes(
      kCFAllocatorDefault, pool, (__bridge CFDictionaryRef)auxAttributes, &buffer);
  camera::PixelBufferResult result{status, nullptr};
  if (buffer) result.buffer = std::make_shared<MacPixelBuffer>(buffer);
  return result;
}

camera::ProviderRef MacCameraFramework::makeProvider(camera::ProviderSource& source,
                                                     camera::SerialQueueRef clientQueue) {
  LBProviderSourceAdapter* adapter = [[LBProviderSourceAdapter alloc] initWithCore:&source];
  dispatch_queue_t queue = clientQueue ? static_cast<MacSerialQueue&>(*clientQueue).queue : nil;
  CMIOExtensionProvider* provider = [[CMIOExtensionProvider alloc] initWithSource:adapter
                                                                      clientQueue:queue];
  return std::make_shared<MacProvider>(provider, adapter);
}

void MacCameraFramework::startService(camera::Provider& provider) {
  [CMIOExtensionProvider startServiceWithProvider:static_cast<MacProvider&>(provider).provider];
}

camera::DeviceRef MacCameraFramework::makeDevice(const std::string& localizedName,
                                                 const camera::Uuid& deviceId,
                                                 const std::optional<std::string>& legacyDeviceId,
                                                 camera::DeviceSource& source) {
  LBDeviceSourceAdapter* adapter = [[LBDeviceSourceAdapter alloc] initWithCore:&source];
  NSString* legacy = legacyDeviceId ? toNSString(*legacyDeviceId) : nil;
  CMIOExtensionDevice* device = [[CMIOExtensionDevice alloc] initWithLocalizedName:toNSString(localizedName)
                                                                          deviceID:toNSUUID(deviceId)
                                                                    legacyDeviceID:legacy
                                                                            source:adapter];
  return std::make_shared<MacDevice>(device, adapter);
}

camera::StreamRef MacCameraFramework::makeStream(const std::string& localizedName,
                                                 const camera::Uuid& streamId,
                                                 camera::StreamDirection direction,
                                                 camera::StreamClockType clockType,
                                                 camera::StreamSource& source) {
  (void)clockType;  // host time is the only clock the interface offers
  LBStreamSourceAdapter* adapter = [[LBStreamSourceAdapter alloc] initWithCore:&source];
  const CMIOExtensionStreamDirection platformDirection =
      direction == camera::StreamDirection::source ? CMIOExtensionStreamDirectionSource
                                                   : CMIOExtensionStreamDirectionSink;
  CMIOExtensionStream* stream =
      [[CMIOExtensionStream alloc] initWithLocalizedName:toNSString(localizedName)
                                                streamID:toNSUUID(streamId)
                                               direction:platformDirection
                                               clockType:CMIOExtensionStreamClockTypeHostTime
                                                  source:adapter];
  return std::make_shared<MacStream>(stream, adapter);
}

camera::StreamFormatRef MacCameraFramework::makeStreamFormat(
    const camera::VideoFormatDescriptionRef& description, const camera::MediaTime& maxFrameDuration,
    const camera::MediaTime& minFrameDuration) {
  CMFormatDescriptionRef formatDescription =
      description ? static_cast<const MacVideoFormatDescription&>(*description).description : NULL;
  CMIOExtensionStreamFormat* format =
      [[CMIOExtensionStreamFormat alloc] initWithFormatDescription:formatDescription
                                                  maxFrameDuration:toCMTime(maxFrameDuration)
                                                  minFrameDuration:toCMTime(minFrameDuration)
                                               validFrameDurations:nil];
  return std::make_shared<MacStreamFormat>(format);
}

camera::Created<camera::VideoFormatDescriptionRef> MacCameraFramework::createVideoFormatDescription(
    uint32_t codecType, int32_t width, int32_t height) {
  CMVideoFormatDescriptionRef description = NULL;
  const OSStatus status = CMVideoFormatDescriptionCreate(
      kCFAllocatorDefault, static_cast<CMVideoCodecType>(codecType), width, height, NULL, &description);
  camera::Created<camera::VideoFormatDescriptionRef> created{status, nullptr};
  if (description) created.object = std::make_shared<MacVideoFormatDescription>(description);
  return created;
}

camera::Created<camera::PixelBufferPoolRef> MacCameraFramework::createPixelBufferPool(
    const camera::PixelBufferAttributes& attributes) {
  NSMutableDictionary* pixelBufferAttributes = [NSMutableDictionary dictionary];
  pixelBufferAttributes[(__bridge NSString*)kCVPixelBufferWidthKey] = @(attributes.width);
  pixelBufferAttributes[(__bridge NSString*)kCVPixelBufferHeightKey] = @(attributes.height);
  pixelBufferAttributes[(__bridge NSString*)kCVPixelBufferPixelFormatTypeKey] = @(attributes.pixelFormat);
  if (attributes.ioSurfaceBacked) {
    pixelBufferAttributes[(__bridge NSString*)kCVPixelBufferIOSurfacePropertiesKey] = @{};
  }
  CVPixelBufferPoolRef pool = NULL;
  const CVReturn status = CVPixelBufferPoolCreate(
      kCFAllocatorDefault, NULL, (__bridge CFDictionaryRef)pixelBufferAttributes, &pool);
  camera::Created<camera::PixelBufferPoolRef> created{status, nullptr};
  if (pool) created.object = std::make_shared<MacPixelBufferPool>(pool);
  return created;
}

camera::SampleBufferResult MacCameraFramework::createSampleBufferForImageBuffer(
    const camera::PixelBufferRef& pixelBuffer, const camera::VideoFormatDescriptionRef& description,
    const camera::SampleTimingInfo& timing) {
  CMSampleTimingInfo platformTiming;
  platformTiming.duration = toCMTime(timing.duration);
  platformTiming.presentationTimeStamp = toCMTime(timing.presentationTimeStamp);
  platformTiming.decodeTimeStamp = toCMTime(timing.decodeTimeStamp);
  CMSampleBufferRef sampleBuffer = NULL;
  const OSStatus status = CMSampleBufferCreateForImageBuffer(
      kCFAllocatorDefault, static_cast<MacPixelBuffer&>(*pixelBuffer).buffer, true, NULL, NULL,
      description ? static_cast<const MacVideoFormatDescription&>(*description).description : NULL,
      &platformTiming,
      &sampleBuffer);
  camera::SampleBufferResult result{status, nullptr};
  if (sampleBuffer) {
    if (status == noErr) {
      result.buffer = std::make_shared<MacSampleBuffer>(sampleBuffer);
    } else {
      CFRelease(sampleBuffer);
    }
  }
  return result;
}

}  // namespace camera::macos
