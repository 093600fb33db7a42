// Stand-in: the HID system's parameter names.
#pragma once
#define kIOHIDSystemClass "IOHIDSystem"
#define kIOHIDParamConnectType 1
#define kIOHIDKeyRepeatKey "HIDKeyRepeat"
#define kIOHIDInitialKeyRepeatKey "HIDInitialKeyRepeat"
#define kIOHIDMouseAccelerationTypeKey "HIDMouseAcceleration"
#define kIOHIDClickTimeKey "HIDClickTime"
