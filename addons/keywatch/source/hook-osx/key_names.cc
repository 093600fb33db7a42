/*
 * Translates key names into libuiohook codes and tracks which modifier keys are down. The constant
 * rows are the source; storeStringKeyCodes() copies them into the shared name table and resets the
 * modifier table, and it has to run before lookups can find anything. From then on script threads
 * read names under keyCodesMutex, while the hook thread updates modifier state without a lock.
 * That works only because the refill happens when no hook thread is running.
 */
#include "key_names.h"

#include <array>
#include <mutex>
#include <utility>

namespace keywatch {

KeyCodeTable& g_keyCodesArray = *new KeyCodeTable();
ModifierTable& g_modifiers = *new ModifierTable();
// Both tables are deliberately never destroyed: a hook thread may still read
// g_modifiers while the process exits.

namespace {
// Guards g_keyCodesArray: one environment's startHook refills it while
// another's registerCallback looks a name up.
std::mutex& keyCodesMutex = *new std::mutex();
}  // namespace

namespace {

struct KeyNameRow {
  const char* name;
  std::int32_t code;
};

// The row count must equal kKeyNameCount. Extra rows do not compile, but missing ones would leave
// null names from which storeStringKeyCodes() would build strings. Names must be unique, since
// emplace() keeps the first of two equal keys; codes may repeat, as the two Command names show.
constexpr std::array<KeyNameRow, kKeyNameCount> kKeyNameRows{{
    {"Escape", VC_ESCAPE},
    {"F1", VC_F1}, {"F2", VC_F2}, {"F3", VC_F3}, {"F4", VC_F4}, {"F5", VC_F5},
    {"F6", VC_F6}, {"F7", VC_F7}, {"F8", VC_F8}, {"F9", VC_F9}, {"F10", VC_F10},
    {"F11", VC_F11}, {"F12", VC_F12},
    {"F13", VC_F13}, {"F14", VC_F14}, {"F15", VC_F15},
    {"F16", VC_F16}, {"F17", VC_F17}, {"F18", VC_F18}, {"F19", VC_F19}, {"F20", VC_F20},
    {"F21", VC_F21}, {"F22", VC_F22}, {"F23", VC_F23}, {"F24", VC_F24},
    {"Digit1", VC_1}, {"Digit2", VC_2}, {"Digit3", VC_3}, {"Digit4", VC_4}, {"Digit5", VC_5},
    {"Digit6", VC_6}, {"Digit7", VC_7}, {"Digit8", VC_8}, {"Digit9", VC_9}, {"Digit0", VC_0},
    {"Numpad1", VC_KP_1}, {"Numpad2", VC_KP_2}, {"Numpad3", VC_KP_3},
    {"Numpad4", VC_KP_4}, {"Numpad5", VC_KP_5}, {"Numpad6", VC_KP_6},
    {"Numpad7", VC_KP_7}, {"Numpad8", VC_KP_8}, {"Numpad9", VC_KP_9},
    {"Numpad0", VC_KP_0},
    {"KeyA", VC_A}, {"KeyB", VC_B}, {"KeyC", VC_C}, {"KeyD", VC_D}, {"KeyE", VC_E},
    {"KeyF", VC_F}, {"KeyG", VC_G}, {"KeyH", VC_H}, {"KeyI", VC_I}, {"KeyJ", VC_J},
    {"KeyK", VC_K}, {"KeyL", VC_L}, {"KeyM", VC_M}, {"KeyN", VC_N}, {"KeyO", VC_O},
    {"KeyP", VC_P}, {"KeyQ", VC_Q}, {"KeyR", VC_R}, {"KeyS", VC_S}, {"KeyT", VC_T},
    {"KeyU", VC_U}, {"KeyV", VC_V}, {"KeyW", VC_W}, {"KeyX", VC_X}, {"KeyY", VC_Y},
    {"KeyZ", VC_Z},
    {"Backspace", VC_BACKSPACE},
    {"Tab", VC_TAB},
    {"Enter", VC_ENTER},
    {"Space", VC_SPACE},
    {"CapsLock", VC_CAPS_LOCK},
    {"NumLock", VC_NUM_LOCK},
    {"ScrollLock", VC_SCROLL_LOCK},
    {"Clear", VC_CLEAR},
    {"Menu", VC_CONTEXT_MENU},
    {"Pause", VC_PAUSE},
    {"PrintScreen", VC_PRINTSCREEN},
    {"Insert", VC_SUN_INSERT},
    {"Delete", VC_DELETE},
    {"Help", VC_SUN_HELP},
    {"Sleep", VC_SLEEP},
    // The navigation names reach the keypad codes; the arrow keys proper are
    // the Arrow* names.
    {"PageUp", VC_KP_PAGE_UP},
    {"PageDown", VC_KP_PAGE_DOWN},
    {"Home", VC_KP_HOME},
    {"End", VC_KP_END},
    {"Left", VC_KP_LEFT},
    {"Right", VC_KP_RIGHT},
    {"Up", VC_KP_UP},
    {"Down", VC_KP_DOWN},
    {"ArrowUp", VC_UP},
    {"ArrowLeft", VC_LEFT},
    {"ArrowRight", VC_RIGHT},
    {"ArrowDown", VC_DOWN},
    {"Semicolon", VC_SEMICOLON},
    {"Equal", VC_EQUALS},
    {"Comma", VC_COMMA},
    {"Minus", VC_MINUS},
    {"Period", VC_PERIOD},
    {"Slash", VC_SLASH},
    {"Backquote", VC_BACKQUOTE},
    {"BracketLeft", VC_OPEN_BRACKET},
    {"Backslash", VC_BACK_SLASH},
    {"BracketRight", VC_CLOSE_BRACKET},
    {"Quote", VC_QUOTE},
    {"MediaPlayPause", VC_MEDIA_PLAY},
    {"MediaTrackPrevious", VC_MEDIA_PREVIOUS},
    {"MediaTrackNext", VC_MEDIA_NEXT},
    {"MediaStop", VC_MEDIA_STOP},
    // Modifier masks, not key codes: modifiers are required through the
    // hotkey's flags, and registration refuses these names as keys.
    {"Control", MASK_CTRL},
    {"CommandOrControl", MASK_META},
    {"Command", MASK_META},
    {"Alt", MASK_ALT},
    {"Shift", MASK_SHIFT},
}};

// Left and right key of each group. The same eight codes appear in isModifierKey() and
// requiredModifiers(), so a change here has to be made there too.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 4> kModifierGroups{{
    {VC_SHIFT_L, VC_SHIFT_R},
    {VC_CONTROL_L, VC_CONTROL_R},
    {VC_ALT_L, VC_ALT_R},
    {VC_META_L, VC_META_R},
}};

// Must match the mask rows at the end of kKeyNameRows: a mask name absent from this list would be
// accepted by registration as if its mask were a key code.
constexpr std::array<std::string_view, 5> kModifierMaskNames{
    "Control", "CommandOrControl", "Command", "Alt", "Shift"};

}  // namespace

void storeStringKeyCodes() {
  {
    // Held for the whole refill, so a concurrent lookup waits instead of seeing an empty or partly
    // filled table.
    std::lock_guard lock(keyCodesMutex);
    g_keyCodesArray.clear();
    for (const KeyNameRow& row : kKeyNameRows) g_keyCodesArray.emplace(row.name, row.code);
  }

  // No lock here: HookController::start() joins the previous hook thread before it calls
  // prepare(). The clear is what resets the state, because emplace() leaves existing entries alone
  // and a modifier still marked pressed from the last run would stay so.
  g_modifiers.clear();
  for (auto [left, right] : kModifierGroups) {
    g_modifiers.emplace(left, EVENT_KEY_RELEASED);
    g_modifiers.emplace(right, EVENT_KEY_RELEASED);
  }
}

// The latest event of either key decides for the pair: left shift going down marks VC_SHIFT_L and
// VC_SHIFT_R pressed, and a release of either marks both released.
void updateModifierState(std::uint16_t keyCode, event_type state) {
  for (auto [left, right] : kModifierGroups) {
    if (keyCode != left && keyCode != right) continue;
    for (std::uint16_t key : {left, right}) {
      // find() rather than operator[], so the hook thread never inserts or allocates; before the
      // first fill this does nothing.
      auto entry = g_modifiers.find(key);
      if (entry != g_modifiers.end()) entry->second = state;
    }
    return;
  }
}

// The table's transparent comparator lets the view be searched without building a std::string. The
// value is copied out while the lock is held, so no reference into the table escapes.
std::optional<std::int32_t> lookupKeyName(std::string_view name) {
  std::lock_guard lock(keyCodesMutex);
  auto found = g_keyCodesArray.find(name);
  if (found == g_keyCodesArray.end()) return std::nullopt;
  return found->second;
}

bool isModifierMaskName(std::string_view name) {
  for (std::string_view maskName : kModifierMaskNames) {
    if (name == maskName) return true;
  }
  return false;
}

}  // namespace keywatch
