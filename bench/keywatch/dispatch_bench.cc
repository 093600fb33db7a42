// The dispatcher's cost per key-down event with 1, 10 and 1000 registered
// hotkeys, and proof that it allocates nothing: every allocation of the
// process goes through the counting operator new below, and each benchmark
// reports the allocations made inside its timed loop per event.
#include "event_dispatcher.h"
#include "hotkey_registry.h"
#include "counting_allocator.h"
#include "key_names.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace keywatch {
namespace {

class CountingPort final : public CallbackPort {
 public:
  bool queueCall(CallbackHandle) noexcept override {
    ++calls;
    return true;
  }
  void release(CallbackHandle) noexcept override {}
  std::uint64_t calls = 0;
};

// Key codes the registered hotkeys are spread over (letters, digits, F keys).
const std::vector<std::uint16_t>& hotkeyKeys() {
  static const std::vector<std::uint16_t> keys = [] {
    std::vector<std::uint16_t> result;
    for (const auto& [name, code] : g_keyCodesArray) {
      if (!isModifierMaskName(name)) result.push_back(static_cast<std::uint16_t>(code));
    }
    return result;
  }();
  return keys;
}

// N hotkeys on assorted keys, every other one requiring Control, exactly one
// of them on KeyA with Control.
void registerHotkeys(HotkeyRegistry& registry, int count) {
  const auto& keys = hotkeyKeys();
  for (int i = 0; i < count; ++i) {
    Action action;
    action.eventType = EVENT_KEY_PRESSED;
    action.keyCode = i == count - 1 ? VC_A : keys[(i * 7) % keys.size()];
    if (action.keyCode == VC_A && i != count - 1) action.keyCode = VC_Z;
    action.modifiers = requiredModifiers({.ctrl = i % 2 == 0 || i == count - 1});
    action.callback = reinterpret_cast<CallbackHandle>(static_cast<std::uintptr_t>(i + 1));
    registry.add(std::move(action));
  }
}

// The registry with N hotkeys and Ctrl (left) already down, and a KeyA
// key-down event ready to dispatch.
struct CtrlHeldSetup {
  explicit CtrlHeldSetup(int hotkeyCount) {
    storeStringKeyCodes();
    registerHotkeys(registry, hotkeyCount);
    keyDown.type = EVENT_KEY_PRESSED;
    keyDown.data.keyboard.keycode = VC_A;
    dispatcher.keyPressed(VC_CONTROL_L);
  }

  CountingPort port;
  HotkeyRegistry registry{port};
  EventDispatcher dispatcher{registry, port};
  uiohook_event keyDown{};
};

void reportAllocations(benchmark::State& state, std::uint64_t before, double events) {
  state.counters["allocs_per_event"] =
      static_cast<double>(allocationCount() - before) / events;
}

// Ctrl held, KeyA repeating: every key-down walks the list; the matching
// hotkey has fired once and stays disarmed (the usual held-key case).
void BM_KeyDownWhileHeld(benchmark::State& state) {
  CtrlHeldSetup setup(static_cast<int>(state.range(0)));
  auto& [port, registry, dispatcher, keyDown] = setup;

  const std::uint64_t before = allocationCount();
  for (auto _ : state) {
    dispatcher.dispatch(keyDown);
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before, static_cast<double>(state.iterations()));
  state.counters["fired"] = static_cast<double>(port.calls);
}
BENCHMARK(BM_KeyDownWhileHeld)->Arg(1)->Arg(10)->Arg(1000);

// Ctrl held, KeyA pressed and released: the key-down fires the hotkey (one
// queued call) and the key-up re-arms it. Time is per key-down plus its
// key-up.
void BM_KeyDownFiresThenKeyUp(benchmark::State& state) {
  CtrlHeldSetup setup(static_cast<int>(state.range(0)));
  auto& [port, registry, dispatcher, keyDown] = setup;
  uiohook_event keyUp = keyDown;
  keyUp.type = EVENT_KEY_RELEASED;

  const std::uint64_t before = allocationCount();
  for (auto _ : state) {
    dispatcher.dispatch(keyDown);
    dispatcher.dispatch(keyUp);
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before, 2.0 * static_cast<double>(state.iterations()));
  state.counters["fired_per_press"] =
      static_cast<double>(port.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KeyDownFiresThenKeyUp)->Arg(1)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace keywatch

BENCHMARK_MAIN();
