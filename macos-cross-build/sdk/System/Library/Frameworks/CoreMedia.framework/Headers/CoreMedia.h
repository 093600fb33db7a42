// Stand-in umbrella: the Core Media our Apple-only sources use.
// Declarations only, written from Apple's public documentation.
#pragma once
#include <CoreMedia/CMBase.h>
#include <CoreMedia/CMTime.h>
#include <CoreMedia/CMSync.h>
#include <CoreMedia/CMFormatDescription.h>
#include <CoreMedia/CMSampleBuffer.h>
