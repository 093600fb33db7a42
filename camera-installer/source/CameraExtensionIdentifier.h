// The bundle identifier the camera extension is packaged under, set by the
// build (CAMERA_EXTENSION_BUNDLE_ID).
#pragma once

#ifndef CAMERA_EXTENSION_BUNDLE_ID
#error "CAMERA_EXTENSION_BUNDLE_ID must be defined by the build"
#endif

inline constexpr const char* cameraExtensionBundleIdentifier = CAMERA_EXTENSION_BUNDLE_ID;
