/* api-version-probe: a Node-API module used by the build's checks. Loaded
 * into Node, its apiVersionOf(path) loads the addon at path (binding every
 * symbol against the running Node, as a real load does) and returns what
 * that addon's node_api_module_get_api_version_v1 answers, without
 * registering the addon. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <node_api.h>

static napi_value fail(napi_env env, const char *message) {
  napi_throw_error(env, NULL, message);
  return NULL;
}

static napi_value api_version_of(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value argv[1];
  if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc < 1) {
    return fail(env, "apiVersionOf(path) needs a path");
  }
  size_t length = 0;
  if (napi_get_value_string_utf8(env, argv[0], NULL, 0, &length) != napi_ok) {
    return fail(env, "apiVersionOf(path): path must be a string");
  }
  char *path = malloc(length + 1);
  if (!path) return fail(env, "out of memory");
  napi_get_value_string_utf8(env, argv[0], path, length + 1, &length);

  void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  free(path);
  if (!handle) return fail(env, dlerror());
  typedef int32_t (*version_fn)(void);
  version_fn version = (version_fn)dlsym(handle, "node_api_module_get_api_version_v1");
  if (!version) {
    dlclose(handle);
    return fail(env, "the addon has no node_api_module_get_api_version_v1");
  }
  int32_t answer = version();
  dlclose(handle);

  napi_value result;
  if (napi_create_int32(env, answer, &result) != napi_ok) return fail(env, "napi_create_int32 failed");
  return result;
}

NAPI_MODULE_INIT() {
  napi_value fn;
  if (napi_create_function(env, "apiVersionOf", NAPI_AUTO_LENGTH, api_version_of, NULL, &fn) != napi_ok ||
      napi_set_named_property(env, exports, "apiVersionOf", fn) != napi_ok) {
    return NULL;
  }
  return exports;
}
