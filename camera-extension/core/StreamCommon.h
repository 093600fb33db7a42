#pragma once
// What the source and sink stream objects do alike: the answers for the
// keys both streams have, the active-format-index rule, and the hand-over of
// starts and stops to the camera's device source.

#include <cstdint>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraDeviceSource;

// Sets the answers both streams give: active format index 0, frame
// duration 1/60 s, each only when requested.
void answerCommonStreamProperties(const camera::PropertySet& keys, camera::StreamProperties& properties);

// Stores a requested active format index; an index of 1 or more is logged
// as invalid. Properties without an index leave the stored one as it is.
void storeActiveFormatIndex(camera::Platform& platform, const camera::StreamProperties& properties,
                            int64_t& activeFormatIndex);

// The device's source, which must be the camera's device source; the
// object graph is broken otherwise and the process stops with `message`
// followed by a description of what the source is.
PelloCameraDeviceSource& deviceSourceOrStop(camera::Platform& platform, camera::Device& device,
                                            const char* message);

}  // namespace lensbridge
