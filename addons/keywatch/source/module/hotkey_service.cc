#include "hotkey_service.h"

namespace keywatch {

HotkeyService& hotkeyService() {
  static HotkeyService* const service = new HotkeyService();
  return *service;
}

}  // namespace keywatch
