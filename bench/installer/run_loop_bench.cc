// How much the simulated main run loop costs per task, how fast a pass
// wakes up for a task posted from another thread, and what one whole
// request cycle (submit, answer, posted tasks, done) costs when the answer
// is due at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ExtensionManager.h"
#include "system_extensions/standard_output.h"
#include "system_extensions/standin/standin_extension_service.h"
#include "system_extensions/standin/standin_main_run_loop.h"
#include "system_extensions/system_wall_clock.h"
#include "system_extensions/unified_log.h"

namespace {

using sysext::Seconds;

class DiscardingOutput final : public sysext::StandardOutput, public sysext::UnifiedLog {
 public:
  void writeLine(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void logDefault(std::string_view message) override { benchmark::DoNotOptimize(message.data()); }
};

void BM_PostedTasksDrainedInOnePass(benchmark::State& state) {
  sysext::SystemWallClock clock;
  sysext::standin::StandinMainRunLoop loop(clock);
  const auto tasks = state.range(0);
  std::int64_t ran = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < tasks; ++i) loop.post([&ran] { ++ran; });
    loop.runOnce(clock.now() + Seconds(1.0));
  }
  if (ran != tasks * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("tasks lost");
  state.SetItemsProcessed(ran);
}
BENCHMARK(BM_PostedTasksDrainedInOnePass)->Arg(1)->Arg(2)->Arg(64);

// A pass waiting on an empty queue; another thread posts one task. Measures
// post-to-run latency, the wake-up of the condition variable included.
void BM_CrossThreadPostWakesAWaitingPass(benchmark::State& state) {
  sysext::SystemWallClock clock;
  sysext::standin::StandinMainRunLoop loop(clock);
  std::atomic<int> requested{0};
  std::atomic<bool> stop{false};
  std::thread poster([&] {
    int served = 0;
    while (!stop.load(std::memory_order_acquire)) {
      if (requested.load(std::memory_order_acquire) > served) {
        ++served;
        loop.post([] {});
      }
    }
  });
  for (auto _ : state) {
    requested.fetch_add(1, std::memory_order_release);
    loop.runOnce(clock.now() + Seconds(5.0));
  }
  stop.store(true, std::memory_order_release);
  poster.join();
}
BENCHMARK(BM_CrossThreadPostWakesAWaitingPass)->UseRealTime();

void BM_RequestCycleWithImmediateAnswer(benchmark::State& state) {
  sysext::SystemWallClock clock;
  sysext::standin::StandinMainRunLoop loop(clock);
  sysext::standin::StandinExtensionService service(loop, clock, {{Seconds(0.0), sysext::standin::FinishAnswer{0}}});
  DiscardingOutput output;
  std::int64_t passes = 0;
  for (auto _ : state) {
    ExtensionManager installer(service, loop, output, output);
    installer.activate();
    while (!installer.isFinished()) {
      loop.runOnce(clock.now() + Seconds(0.1));
      ++passes;
    }
  }
  state.counters["passes/cycle"] = benchmark::Counter(static_cast<double>(passes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RequestCycleWithImmediateAnswer);

}  // namespace

BENCHMARK_MAIN();
