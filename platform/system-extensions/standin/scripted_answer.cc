/*
 * Maps a scripted answer to the matching delegate call, chosen by the type the variant holds. The
 * delegate's reply to a replacement is passed back to the caller; the other answers yield nullopt.
 */
#include "system_extensions/standin/scripted_answer.h"

#include <type_traits>

namespace sysext::standin {

std::optional<ReplacementAction> deliverAnswer(RequestDelegate& delegate, const ExtensionRequest& request,
                                               const AnswerKind& answer) {
  return std::visit(
      [&](const auto& a) -> std::optional<ReplacementAction> {
        using A = std::decay_t<decltype(a)>;
        // The branches are settled at compile time for each alternative, so a field such as
        // a.result is compiled just for the type that has it.
        if constexpr (std::is_same_v<A, ReplacementAnswer>) {
          return delegate.actionForReplacingExtension(request, a.existing, a.replacement);
        } else if constexpr (std::is_same_v<A, ApprovalAnswer>) {
          delegate.requestNeedsUserApproval(request);
        } else if constexpr (std::is_same_v<A, FinishAnswer>) {
          delegate.requestDidFinishWithResult(request, a.result);
        } else {
          delegate.requestDidFailWithError(request, a.error);
        }
        return std::nullopt;
      },
      answer);
}

}  // namespace sysext::standin
