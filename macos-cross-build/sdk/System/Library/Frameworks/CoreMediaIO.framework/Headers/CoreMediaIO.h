// Stand-in umbrella of the framework; only the camera-extension API is used.
#pragma once
#import <CoreMediaIO/CMIOExtension.h>
