/* addon-api-version FILE: loads a Node-API addon without running it and
 * prints the version its node_api_module_get_api_version_v1 returns. Lazy
 * binding lets the addon load outside Node: nothing of Node is called. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s ADDON.node\n", argv[0]);
    return 2;
  }
  void *handle = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  typedef int32_t (*version_fn)(void);
  version_fn version = (version_fn)dlsym(handle, "node_api_module_get_api_version_v1");
  if (!version) {
    fprintf(stderr, "no node_api_module_get_api_version_v1 in %s\n", argv[1]);
    dlclose(handle);
    return 1;
  }
  printf("%d\n", (int)version());
  dlclose(handle);
  return 0;
}
