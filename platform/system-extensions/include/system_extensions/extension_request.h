// A request to the system-extension service, and the delegate that receives
// the service's answers to it.
#pragma once

#include <cstdint>
#include <string>

namespace sysext {

enum class RequestKind { activation, deactivation };

// What the service tells about one installed or candidate extension. Only
// its description text is used by our tools.
struct ExtensionProperties {
  std::string description;
};

// A failed request: the service's localized description and its error code.
struct RequestError {
  std::string localizedDescription;
  std::int64_t code = 0;
};

// The delegate's answer when an extension is about to replace an active one.
enum class ReplacementAction : std::int64_t { cancel = 0, replace = 1 };

// Result values of a finished request. The service may send others.
namespace request_result {
inline constexpr std::int64_t completed = 0;
inline constexpr std::int64_t willCompleteAfterReboot = 1;
}  // namespace request_result

class ExtensionRequest;

// Receives the answers of the service. Every call arrives on the queue the
// request was created for (the main queue, for every request we make).
class RequestDelegate {
 public:
  virtual ~RequestDelegate() = default;

  virtual ReplacementAction actionForReplacingExtension(const ExtensionRequest& request,
                                                        const ExtensionProperties& existing,
                                                        const ExtensionProperties& replacement) = 0;
  virtual void requestNeedsUserApproval(const ExtensionRequest& request) = 0;
  virtual void requestDidFinishWithResult(const ExtensionRequest& request, std::int64_t result) = 0;
  virtual void requestDidFailWithError(const ExtensionRequest& request, const RequestError& error) = 0;
};

// One activation or deactivation request, created by an ExtensionService.
// The delegate is not owned: it must outlive every answer to the request.
class ExtensionRequest {
 public:
  virtual ~ExtensionRequest() = default;

  virtual RequestKind kind() const = 0;
  virtual const std::string& identifier() const = 0;
  virtual void setDelegate(RequestDelegate* delegate) = 0;
};

}  // namespace sysext
