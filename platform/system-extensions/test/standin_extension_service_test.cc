/*
 * Drives the service through a real run loop and the system clock, with a delegate that writes
 * down what it is told. Each delivery test sets a script, submits a request, runs passes and then
 * compares the recorded calls. Times are checked as lower bounds, since a busy machine may deliver
 * late but the loop must not deliver early. The other tests cover the request fields, a request
 * without a delegate, and refused requests.
 */
#include "system_extensions/standin/standin_extension_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "system_extensions/system_wall_clock.h"

namespace sysext::standin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Writes down every call, with the request it came for.
class RecordingDelegate final : public RequestDelegate {
 public:
  ReplacementAction actionForReplacingExtension(const ExtensionRequest& request, const ExtensionProperties& existing,
                                                const ExtensionProperties& replacement) override {
    // The descriptions go into the text so that a mix-up of the existing and replacement
    // properties shows in the comparison.
    record(request, "replace " + existing.description + " " + replacement.description);
    return replacementAnswer;
  }
  void requestNeedsUserApproval(const ExtensionRequest& request) override { record(request, "approval"); }
  void requestDidFinishWithResult(const ExtensionRequest& request, std::int64_t result) override {
    record(request, "finish " + std::to_string(result));
  }
  void requestDidFailWithError(const ExtensionRequest& request, const RequestError& error) override {
    record(request, "fail " + std::to_string(error.code) + " " + error.localizedDescription);
  }

  // Returned for a replacement, and so the value expected back from replacementActions().
  ReplacementAction replacementAnswer = ReplacementAction::replace;
  std::vector<std::string> calls;
  // Kept for comparing identity. The service holds submitted requests, so these pointers stay
  // valid while it lives.
  std::vector<const ExtensionRequest*> requests;
  std::vector<WallTime> times;

 private:
  // Fills the three vectors in step, so one index describes the same call in all of them.
  void record(const ExtensionRequest& request, std::string call) {
    calls.push_back(std::move(call));
    requests.push_back(&request);
    times.push_back(clock_.now());
  }
  SystemWallClock clock_;
};

class StandinExtensionServiceTest : public ::testing::Test {
 protected:
  // Runs passes until `count` calls arrived or a generous limit passed.
  void runUntilCalls(std::size_t count) {
    // Bounds the wait: if an answer never comes, the loop ends after 30 s and the caller's
    // expectations fail instead of the test hanging.
    const WallTime limit = clock.now() + 30s;
    while (delegate.calls.size() < count && clock.now() < limit) loop.runOnce(clock.now() + 100ms);
  }

  // Declared before the loop, which keeps a reference to it; members are destroyed in reverse, so
  // the clock goes last.
  SystemWallClock clock;
  StandinMainRunLoop loop{clock};
  RecordingDelegate delegate;
};

TEST_F(StandinExtensionServiceTest, RequestsCarryTheirKindAndIdentifier) {
  // An empty script is enough here because nothing is submitted.
  StandinExtensionService service(loop, clock, {});
  auto activation = service.activationRequest("com.example.camera");
  auto deactivation = service.deactivationRequest("com.example.other");
  EXPECT_EQ(activation->kind(), RequestKind::activation);
  EXPECT_EQ(activation->identifier(), "com.example.camera");
  EXPECT_EQ(deactivation->kind(), RequestKind::deactivation);
  EXPECT_EQ(deactivation->identifier(), "com.example.other");
}

TEST_F(StandinExtensionServiceTest, DeliversEveryKindOfAnswerInScriptOrderToTheSubmittedRequest) {
  // The delays 0.02, 0.0, 0.03, 0.03 are scheduled at 0.02, 0.02, 0.03, 0.03. The two ties also
  // check that equal times keep script order.
  StandinExtensionService service(loop, clock,
                              {{Seconds(0.02), ReplacementAnswer{{"old 1.0"}, {"new 2.0"}}},
                               {Seconds(0.0), ApprovalAnswer{}},  // never overtakes the one before
                               {Seconds(0.03), FinishAnswer{-7}},
                               {Seconds(0.03), FailureAnswer{{"went: wrong", 13}}}});
  auto request = service.activationRequest("com.example.camera");
  // Taken before the move, because the unique_ptr is empty afterwards while the object itself
  // lives on in the service.
  const ExtensionRequest* submitted = request.get();
  request->setDelegate(&delegate);
  // Read before submitRequest takes its own time, so the service's start is no earlier and the
  // lower bounds below hold.
  const WallTime submittedAt = clock.now();
  service.submitRequest(std::move(request));

  // Even an answer with no delay has to wait for a pass; submitting must not call the delegate
  // directly.
  EXPECT_TRUE(delegate.calls.empty()) << "answered before any pass ran";
  runUntilCalls(4);
  EXPECT_THAT(delegate.calls, ElementsAre("replace old 1.0 new 2.0", "approval", "finish -7", "fail 13 went: wrong"));
  EXPECT_THAT(delegate.requests, ElementsAre(submitted, submitted, submitted, submitted));
  // Stops the test here if calls are absent, since the lines below index into the vector.
  ASSERT_EQ(delegate.times.size(), 4u);
  EXPECT_FALSE(delegate.times[0] < submittedAt + Seconds(0.02));
  EXPECT_FALSE(delegate.times[2] < submittedAt + Seconds(0.03));
  // One of the four answers is a replacement, so one action is recorded; the others return nullopt
  // and add nothing.
  EXPECT_THAT(service.replacementActions(), ElementsAre(ReplacementAction::replace));
}

TEST_F(StandinExtensionServiceTest, AnswersAreNotDeliveredBeforeTheirDelay) {
  // The delays already rise, so each answer is due at its own delay: 0.05 s and 0.2 s after
  // submission.
  StandinExtensionService service(loop, clock, {{Seconds(0.05), ApprovalAnswer{}}, {Seconds(0.2), FinishAnswer{0}}});
  auto request = service.deactivationRequest("com.example.camera");
  request->setDelegate(&delegate);
  const WallTime submittedAt = clock.now();
  service.submitRequest(std::move(request));
  runUntilCalls(2);
  EXPECT_THAT(delegate.calls, ElementsAre("approval", "finish 0"));
  ASSERT_EQ(delegate.times.size(), 2u);
  EXPECT_FALSE(delegate.times[0] < submittedAt + Seconds(0.05));
  EXPECT_FALSE(delegate.times[1] < submittedAt + Seconds(0.2));
}

TEST_F(StandinExtensionServiceTest, AnswersToARequestWithoutDelegateAreDropped) {
  StandinExtensionService service(loop, clock, {{Seconds(0.0), FinishAnswer{0}}});
  service.submitRequest(service.activationRequest("com.example.camera"));
  // The answer is due at the submission time, so this single pass finds it ready and does not wait
  // out the 50 ms.
  loop.runOnce(clock.now() + 50ms);
  // The fixture's delegate was never attached, so the real point is that deliver returns on a null
  // delegate instead of using it.
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(StandinExtensionServiceTest, RefusesNullAndForeignRequests) {
  // Implements the same interface but is a different concrete type, so the dynamic_cast in
  // submitRequest gives null.
  class ForeignRequest final : public ExtensionRequest {
   public:
    RequestKind kind() const override { return RequestKind::activation; }
    const std::string& identifier() const override { return identifier_; }
    void setDelegate(RequestDelegate*) override {}

   private:
    std::string identifier_ = "x";
  };
  StandinExtensionService service(loop, clock, {});
  EXPECT_THROW(service.submitRequest(nullptr), std::invalid_argument);
  EXPECT_THROW(service.submitRequest(std::make_unique<ForeignRequest>()), std::invalid_argument);
}

}  // namespace
}  // namespace sysext::standin
