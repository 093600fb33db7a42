/*
 * Turns a submitted request into a series of timed tasks on the main loop, one for each scripted
 * answer. submitRequest takes ownership, stamps the time and schedules; deliver runs later, inside
 * a pass, and hands the answer to the request's delegate. Nothing is answered during submitRequest
 * itself.
 */
#include "system_extensions/standin/standin_extension_service.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "system_extensions/standin/standin_extension_request.h"

namespace sysext::standin {

StandinExtensionService::StandinExtensionService(StandinMainRunLoop& mainLoop, const WallClock& clock,
                                         std::vector<ScriptedAnswer> script)
    : mainLoop_(mainLoop), clock_(clock), script_(std::move(script)) {}

StandinExtensionService::~StandinExtensionService() = default;

std::unique_ptr<ExtensionRequest> StandinExtensionService::activationRequest(const std::string& identifier) {
  return std::make_unique<StandinExtensionRequest>(RequestKind::activation, identifier);
}

std::unique_ptr<ExtensionRequest> StandinExtensionService::deactivationRequest(const std::string& identifier) {
  return std::make_unique<StandinExtensionRequest>(RequestKind::deactivation, identifier);
}

void StandinExtensionService::submitRequest(std::unique_ptr<ExtensionRequest> request) {
  if (!request) throw std::invalid_argument("submitRequest: no request");
  auto* own = dynamic_cast<StandinExtensionRequest*>(request.get());
  if (!own) throw std::invalid_argument("submitRequest: request was not created by this service");
  // Ownership is given up only after the type check, so a refused request is still destroyed by
  // the unique_ptr.
  request.release();
  std::shared_ptr<StandinExtensionRequest> submitted(own);
  submitted_.push_back(submitted);

  const WallTime submittedAt = clock_.now();
  // A later answer never overtakes an earlier one, whatever their delays.
  Seconds latest{0.0};
  for (const ScriptedAnswer& answer : script_) {
    // Delays count from submission and do not add up: 0.02, 0.0, 0.03 become 0.02, 0.02, 0.03.
    // postAt keeps equal times in the order given.
    latest = std::max(latest, answer.delay);
    // The task shares ownership of the request and copies the answer, but holds a plain pointer to
    // the service.
    mainLoop_.postAt(submittedAt + latest, [this, submitted, kind = answer.kind] { deliver(*submitted, kind); });
  }
}

void StandinExtensionService::deliver(const StandinExtensionRequest& request, const AnswerKind& answer) {
  // Read at delivery, so the delegate must still be alive when the pass runs.
  RequestDelegate* delegate = request.delegate();
  if (!delegate) return;  // nobody listens: the answer is dropped
  if (auto action = deliverAnswer(*delegate, request, answer)) replacementActions_.push_back(*action);
}

}  // namespace sysext::standin
