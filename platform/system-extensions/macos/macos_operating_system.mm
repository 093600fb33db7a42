#import <Foundation/Foundation.h>

#include "system_extensions/macos/macos_operating_system.h"

namespace sysext::macos {

bool MacosOperatingSystem::isAtLeast(const OperatingSystemVersion& version) const {
  const NSOperatingSystemVersion wanted = {static_cast<NSInteger>(version.major),
                                           static_cast<NSInteger>(version.minor),
                                           static_cast<NSInteger>(version.patch)};
  return [[NSProcessInfo processInfo] isOperatingSystemAtLeastVersion:wanted];
}

}  // namespace sysext::macos
