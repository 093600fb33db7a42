// faultguard: the crash-report module. On this platform it offers nothing to
// script code; loading it succeeds and yields the exports object untouched.
#include <napi.h>

namespace {

Napi::Object main_node(Napi::Env /*env*/, Napi::Object exports) {
  return exports;
}

}  // namespace

NODE_API_MODULE(faultguard, main_node)
