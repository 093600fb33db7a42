// Completeness of a macOS backend: a translation unit that is only compiled
// (never run) instantiates each backend class behind the interfaces it
// implements. A forgotten operation makes the class abstract and the
// instantiation an error naming the missing operation; a drifted signature
// either fails its `override` or leaves the interface's operation
// unimplemented.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace macos_completeness {

// Compiles only when Backend derives from every Interface and implements all
// of their operations. Returns the backend as the first interface.
template <class Backend, class Interface, class... MoreInterfaces, class... Args>
std::unique_ptr<Interface> standsBehind(Args&&... args) {
  static_assert(std::is_base_of_v<Interface, Backend> && (std::is_base_of_v<MoreInterfaces, Backend> && ...),
                "the macOS backend no longer derives from the interface it implements");
  static_assert(std::has_virtual_destructor_v<Interface>,
                "the interface is deleted through a base pointer and needs a virtual destructor");
  return std::unique_ptr<Interface>(new Backend(std::forward<Args>(args)...));
}

}  // namespace macos_completeness
