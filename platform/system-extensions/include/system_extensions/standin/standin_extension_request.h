// A request that only records its kind, identifier and delegate, for
// services that answer requests themselves.
#pragma once

#include <string>
#include <utility>

#include "system_extensions/extension_request.h"

namespace sysext::standin {

class StandinExtensionRequest final : public ExtensionRequest {
 public:
  StandinExtensionRequest(RequestKind kind, std::string identifier)
      : kind_(kind), identifier_(std::move(identifier)) {}

  RequestKind kind() const override { return kind_; }
  const std::string& identifier() const override { return identifier_; }
  void setDelegate(RequestDelegate* delegate) override { delegate_ = delegate; }
  RequestDelegate* delegate() const { return delegate_; }

 private:
  RequestKind kind_;
  std::string identifier_;
  RequestDelegate* delegate_ = nullptr;
};

}  // namespace sysext::standin
