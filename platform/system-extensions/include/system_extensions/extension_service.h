// The operating system's system-extension service: creates requests for an
// extension's bundle identifier and takes them for processing.
#pragma once

#include <memory>
#include <string>

#include "system_extensions/extension_request.h"

namespace sysext {

class ExtensionService {
 public:
  virtual ~ExtensionService() = default;

  // Requests whose delegate is called on the main queue.
  virtual std::unique_ptr<ExtensionRequest> activationRequest(const std::string& identifier) = 0;
  virtual std::unique_ptr<ExtensionRequest> deactivationRequest(const std::string& identifier) = 0;

  // Hands the request over and returns at once; the answers arrive later
  // through the request's delegate.
  virtual void submitRequest(std::unique_ptr<ExtensionRequest> request) = 0;
};

}  // namespace sysext
