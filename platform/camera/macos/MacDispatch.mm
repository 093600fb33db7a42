// Serial queues and strict repeating timers over Dispatch.

#import "MacObjects.h"

namespace camera::macos {
namespace {

qos_class_t toQosClass(camera::QualityOfService qos) {
  switch (qos) {
    case camera::QualityOfService::userInteractive: return QOS_CLASS_USER_INTERACTIVE;
    case camera::QualityOfService::userInitiated: return QOS_CLASS_USER_INITIATED;
    case camera::QualityOfService::defaultClass: return QOS_CLASS_DEFAULT;
    case camera::QualityOfService::utility: return QOS_CLASS_UTILITY;
    case camera::QualityOfService::background: return QOS_CLASS_BACKGROUND;
  }
  return QOS_CLASS_DEFAULT;
}

uint64_t toNanoseconds(double seconds) {
  return static_cast<uint64_t>(seconds * static_cast<double>(NSEC_PER_SEC));
}

}  // namespace

camera::SerialQueueRef MacDispatch::createSerialQueue(const camera::SerialQueueSpec& spec) {
  dispatch_queue_attr_t attributes =
      dispatch_queue_attr_make_with_qos_class(DISPATCH_QUEUE_SERIAL, toQosClass(spec.qos), 0);
  if (spec.autoreleasePerWorkItem) {
    attributes = dispatch_queue_attr_make_with_autorelease_frequency(
        attributes, DISPATCH_AUTORELEASE_FREQUENCY_WORK_ITEM);
  }
  dispatch_queue_t target = dispatch_get_global_queue(toQosClass(spec.targetGlobalQos), 0);
  dispatch_queue_t queue = dispatch_queue_create_with_target(spec.label.c_str(), attributes, target);
  return std::make_shared<MacSerialQueue>(queue);
}

camera::RepeatingTimerRef MacDispatch::createTimer(camera::SerialQueue& queue, bool strict) {
  dispatch_source_t source = dispatch_source_create(DISPATCH_SOURCE_TYPE_TIMER, 0,
                                                    strict ? DISPATCH_TIMER_STRICT : 0,
                                                    static_cast<MacSerialQueue&>(queue).queue);
  return std::make_shared<MacTimer>(source);
}

MacTimer::~MacTimer() {
  dispatch_source_cancel(source_);
  // A source must not be released while suspended.
  if (!resumed_) dispatch_resume(source_);
}

void MacTimer::schedule(double intervalSeconds, double leewaySeconds) {
  dispatch_source_set_timer(source_, DISPATCH_TIME_NOW, toNanoseconds(intervalSeconds),
                            toNanoseconds(leewaySeconds));
}

void MacTimer::setEventHandler(std::function<void()> handler) {
  dispatch_source_set_event_handler(source_, ^{
    handler();
  });
  dispatch_source_set_cancel_handler(source_, ^{
  });
}

void MacTimer::resume() {
  if (resumed_) return;
  resumed_ = true;
  dispatch_resume(source_);
}

void MacTimer::cancel() { dispatch_source_cancel(source_); }

}  // namespace camera::macos
