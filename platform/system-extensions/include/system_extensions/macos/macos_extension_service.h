// ExtensionService over SystemExtensions' OSSystemExtensionManager. Apple
// platforms only.
#pragma once

#include <memory>
#include <vector>

#include "system_extensions/extension_service.h"

namespace sysext::macos {

class MacosExtensionService final : public ExtensionService {
 public:
  MacosExtensionService();
  ~MacosExtensionService() override;

  std::unique_ptr<ExtensionRequest> activationRequest(const std::string& identifier) override;
  std::unique_ptr<ExtensionRequest> deactivationRequest(const std::string& identifier) override;
  // Throws std::invalid_argument for a null request or one this service
  // did not create.
  void submitRequest(std::unique_ptr<ExtensionRequest> request) override;

 private:
  // The platform holds a request's delegate weakly: submitted requests and
  // the delegate objects they carry stay here for the life of the service.
  std::vector<std::unique_ptr<ExtensionRequest>> submitted_;
};

}  // namespace sysext::macos
