#import <Foundation/Foundation.h>
#import <SystemExtensions/SystemExtensions.h>
#include <dispatch/dispatch.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "system_extensions/macos/macos_extension_service.h"

namespace {

std::string toStdString(NSString* text) {
  const char* utf8 = text ? [text UTF8String] : nullptr;
  return utf8 ? std::string(utf8) : std::string();
}

}  // namespace

// Receives the platform's delegate calls for one request and hands them to
// our delegate, with our request object in place of the platform's.
@interface VantoraRequestDelegateBridge : NSObject <OSSystemExtensionRequestDelegate>
- (instancetype)initWithRequest:(const sysext::ExtensionRequest*)request
                         target:(sysext::RequestDelegate*)target;
@end

@implementation VantoraRequestDelegateBridge {
  const sysext::ExtensionRequest* _request;
  sysext::RequestDelegate* _target;
}

- (instancetype)initWithRequest:(const sysext::ExtensionRequest*)request
                         target:(sysext::RequestDelegate*)target {
  self = [super init];
  if (self) {
    _request = request;
    _target = target;
  }
  return self;
}

- (OSSystemExtensionReplacementAction)request:(OSSystemExtensionRequest*)request
                  actionForReplacingExtension:(OSSystemExtensionProperties*)existing
                                withExtension:(OSSystemExtensionProperties*)ext {
  (void)request;
  const sysext::ExtensionProperties existingProperties{toStdString(existing.description)};
  const sysext::ExtensionProperties replacementProperties{toStdString(ext.description)};
  const sysext::ReplacementAction action =
      _target->actionForReplacingExtension(*_request, existingProperties, replacementProperties);
  return action == sysext::ReplacementAction::replace ? OSSystemExtensionReplacementActionReplace
                                                      : OSSystemExtensionReplacementActionCancel;
}

- (void)requestNeedsUserApproval:(OSSystemExtensionRequest*)request {
  (void)request;
  _target->requestNeedsUserApproval(*_request);
}

- (void)request:(OSSystemExtensionRequest*)request didFinishWithResult:(OSSystemExtensionRequestResult)result {
  (void)request;
  _target->requestDidFinishWithResult(*_request, static_cast<std::int64_t>(result));
}

- (void)request:(OSSystemExtensionRequest*)request didFailWithError:(NSError*)error {
  (void)request;
  const sysext::RequestError failure{toStdString(error.localizedDescription), static_cast<std::int64_t>(error.code)};
  _target->requestDidFailWithError(*_request, failure);
}

@end

namespace sysext::macos {
namespace {

class MacosExtensionRequest final : public ExtensionRequest {
 public:
  MacosExtensionRequest(RequestKind kind, std::string identifier, OSSystemExtensionRequest* request)
      : kind_(kind), identifier_(std::move(identifier)), request_(request) {}

  RequestKind kind() const override { return kind_; }
  const std::string& identifier() const override { return identifier_; }

  void setDelegate(RequestDelegate* delegate) override {
    bridge_ = delegate ? [[VantoraRequestDelegateBridge alloc] initWithRequest:this target:delegate] : nil;
    [request_ setDelegate:bridge_];
  }

  OSSystemExtensionRequest* platformRequest() const { return request_; }

 private:
  RequestKind kind_;
  std::string identifier_;
  OSSystemExtensionRequest* request_;
  VantoraRequestDelegateBridge* bridge_ = nil;  // the request's delegate is weak
};

NSString* toNSString(const std::string& text) { return [NSString stringWithUTF8String:text.c_str()]; }

}  // namespace

MacosExtensionService::MacosExtensionService() = default;
MacosExtensionService::~MacosExtensionService() = default;

std::unique_ptr<ExtensionRequest> MacosExtensionService::activationRequest(const std::string& identifier) {
  OSSystemExtensionRequest* request =
      [OSSystemExtensionRequest activationRequestForExtension:toNSString(identifier) queue:dispatch_get_main_queue()];
  return std::make_unique<MacosExtensionRequest>(RequestKind::activation, identifier, request);
}

std::unique_ptr<ExtensionRequest> MacosExtensionService::deactivationRequest(const std::string& identifier) {
  OSSystemExtensionRequest* request =
      [OSSystemExtensionRequest deactivationRequestForExtension:toNSString(identifier) queue:dispatch_get_main_queue()];
  return std::make_unique<MacosExtensionRequest>(RequestKind::deactivation, identifier, request);
}

void MacosExtensionService::submitRequest(std::unique_ptr<ExtensionRequest> request) {
  auto* own = dynamic_cast<MacosExtensionRequest*>(request.get());
  if (!own) throw std::invalid_argument("submitRequest: request was not created by this service");
  [[OSSystemExtensionManager sharedManager] submitRequest:own->platformRequest()];
  submitted_.push_back(std::move(request));
}

}  // namespace sysext::macos
