// Stand-in umbrella: the Core Video our Apple-only sources use.
// Declarations only, written from Apple's public documentation.
#pragma once
#include <CoreVideo/CVBase.h>
#include <CoreVideo/CVPixelBuffer.h>
#include <CoreVideo/CVPixelBufferPool.h>
