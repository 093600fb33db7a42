// A system-extension service that answers every submitted request with a
// fixed script: each answer is delivered to the request's delegate on the
// main queue, its delay after submission, in script order.
#pragma once

#include <memory>
#include <vector>

#include "system_extensions/extension_service.h"
#include "system_extensions/standin/scripted_answer.h"
#include "system_extensions/standin/standin_main_run_loop.h"
#include "system_extensions/wall_clock.h"

namespace sysext::standin {

class StandinExtensionRequest;

// The service must outlive the passes of `mainLoop` that deliver its
// answers.
class StandinExtensionService final : public ExtensionService {
 public:
  StandinExtensionService(StandinMainRunLoop& mainLoop, const WallClock& clock, std::vector<ScriptedAnswer> script);
  ~StandinExtensionService() override;

  std::unique_ptr<ExtensionRequest> activationRequest(const std::string& identifier) override;
  std::unique_ptr<ExtensionRequest> deactivationRequest(const std::string& identifier) override;

  // Throws std::invalid_argument for a null request or one this service
  // did not create.
  void submitRequest(std::unique_ptr<ExtensionRequest> request) override;

  // The actions delegates chose for replacement answers, in delivery order.
  const std::vector<ReplacementAction>& replacementActions() const { return replacementActions_; }

 private:
  void deliver(const StandinExtensionRequest& request, const AnswerKind& answer);

  StandinMainRunLoop& mainLoop_;
  const WallClock& clock_;
  std::vector<ScriptedAnswer> script_;
  // Submitted requests stay alive for their answers.
  std::vector<std::shared_ptr<StandinExtensionRequest>> submitted_;
  std::vector<ReplacementAction> replacementActions_;
};

}  // namespace sysext::standin
