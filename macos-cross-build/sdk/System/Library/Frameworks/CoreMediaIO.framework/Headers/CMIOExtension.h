// Stand-in umbrella: the camera-extension API.
// Declarations only, written from Apple's public documentation.
#pragma once
#import <CoreMediaIO/CMIOExtensionProperties.h>
#import <CoreMediaIO/CMIOExtensionStream.h>
#import <CoreMediaIO/CMIOExtensionDevice.h>
#import <CoreMediaIO/CMIOExtensionProvider.h>
