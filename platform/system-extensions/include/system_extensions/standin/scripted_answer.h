// One answer the stand-in service gives to a request, and when.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "system_extensions/extension_request.h"
#include "system_extensions/wall_clock.h"

namespace sysext::standin {

struct ReplacementAnswer {
  ExtensionProperties existing;
  ExtensionProperties replacement;
};

struct ApprovalAnswer {};

struct FinishAnswer {
  std::int64_t result = 0;
};

struct FailureAnswer {
  RequestError error;
};

using AnswerKind = std::variant<ReplacementAnswer, ApprovalAnswer, FinishAnswer, FailureAnswer>;

struct ScriptedAnswer {
  Seconds delay{0.0};  // after submission
  AnswerKind kind;
};

// Calls the delegate operation of the answer; returns the delegate's choice
// for a replacement.
std::optional<ReplacementAction> deliverAnswer(RequestDelegate& delegate, const ExtensionRequest& request,
                                               const AnswerKind& answer);

}  // namespace sysext::standin
