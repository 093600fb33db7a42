// Stand-in: Quartz event services (event taps, creating and posting events).
#pragma once
#include <CoreGraphics/CGBase.h>
#include <CoreGraphics/CGGeometry.h>
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFMachPort.h>
#include <stdint.h>
#include <MacTypes.h>

// Declares the calls that watch, build and inject input events. A tap is created with a mask of
// event types and a callback; once its port is on a run loop, each matching event reaches the
// callback, which reads it through the getters. In the other direction, a caller creates a
// keyboard, mouse or scroll event, optionally adjusts its flags, posts it and releases it. The
// source state calls read current keys, buttons and modifiers without needing an event.
CF_EXTERN_C_BEGIN
CF_IMPLICIT_BRIDGING_ENABLED

typedef struct CF_BRIDGED_TYPE(id) __CGEvent *CGEventRef;
typedef struct CF_BRIDGED_TYPE(id) __CGEventSource *CGEventSourceRef;
typedef struct __CGEventTapProxy *CGEventTapProxy;
typedef uint16_t CGKeyCode;
typedef uint32_t CGWheelCount;
typedef uint64_t CGEventTimestamp;

// The ordinary values double as bit positions in CGEventMask. The two TapDisabled values do not
// fit in a mask; they reach the callback as notices about the tap itself, whatever mask was asked
// for.
typedef CF_ENUM(uint32_t, CGEventType) {
  kCGEventNull = 0,
  kCGEventLeftMouseDown = 1,
  kCGEventLeftMouseUp = 2,
  kCGEventRightMouseDown = 3,
  kCGEventRightMouseUp = 4,
  kCGEventMouseMoved = 5,
  kCGEventLeftMouseDragged = 6,
  kCGEventRightMouseDragged = 7,
  kCGEventKeyDown = 10,
  kCGEventKeyUp = 11,
  kCGEventFlagsChanged = 12,
  kCGEventScrollWheel = 22,
  kCGEventTabletPointer = 23,
  kCGEventTabletProximity = 24,
  kCGEventOtherMouseDown = 25,
  kCGEventOtherMouseUp = 26,
  kCGEventOtherMouseDragged = 27,
  kCGEventTapDisabledByTimeout = 0xFFFFFFFE,
  kCGEventTapDisabledByUserInput = 0xFFFFFFFF,
};

typedef uint64_t CGEventMask;
// The cast comes before the shift so that the shift is done in 64 bits. KeyDown (10) gives 0x400
// and KeyUp (11) gives 0x800, so a tap for both uses 0xC00. Shifting by a TapDisabled value is
// undefined.
#define CGEventMaskBit(eventType) ((CGEventMask)1 << (eventType))

// Independent bits, to be combined with | and tested with &. Shift plus Command is 0x00120000, and
// since other bits may be set too, comparing the whole value for equality can miss a match.
typedef CF_OPTIONS(uint64_t, CGEventFlags) {
  kCGEventFlagMaskAlphaShift = 0x00010000,
  kCGEventFlagMaskShift = 0x00020000,
  kCGEventFlagMaskControl = 0x00040000,
  kCGEventFlagMaskAlternate = 0x00080000,
  kCGEventFlagMaskCommand = 0x00100000,
  kCGEventFlagMaskHelp = 0x00400000,
  kCGEventFlagMaskSecondaryFn = 0x00800000,
  kCGEventFlagMaskNumericPad = 0x00200000,
  kCGEventFlagMaskNonCoalesced = 0x00000100,
};

// Selects what CGEventGetIntegerValueField reads. The FixedPt deltas come back through it as raw
// 16.16 numbers, so 1.5 lines reads as 98304 and must be divided by 65536.
typedef CF_ENUM(uint32_t, CGEventField) {
  kCGMouseEventNumber = 0,
  kCGMouseEventClickState = 1,
  kCGMouseEventPressure = 2,
  kCGMouseEventButtonNumber = 3,
  kCGMouseEventDeltaX = 4,
  kCGMouseEventDeltaY = 5,
  kCGKeyboardEventAutorepeat = 8,
  kCGKeyboardEventKeycode = 9,
  kCGKeyboardEventKeyboardType = 10,
  kCGScrollWheelEventDeltaAxis1 = 11,
  kCGScrollWheelEventDeltaAxis2 = 12,
  kCGScrollWheelEventDeltaAxis3 = 13,
  kCGScrollWheelEventFixedPtDeltaAxis1 = 93,
  kCGScrollWheelEventFixedPtDeltaAxis2 = 94,
  kCGScrollWheelEventFixedPtDeltaAxis3 = 95,
  kCGScrollWheelEventPointDeltaAxis1 = 96,
  kCGScrollWheelEventPointDeltaAxis2 = 97,
  kCGScrollWheelEventPointDeltaAxis3 = 98,
  kCGScrollWheelEventIsContinuous = 88,
};

typedef CF_ENUM(uint32_t, CGMouseButton) {
  kCGMouseButtonLeft = 0,
  kCGMouseButtonRight = 1,
  kCGMouseButtonCenter = 2,
};

typedef CF_ENUM(uint32_t, CGScrollEventUnit) {
  kCGScrollEventUnitPixel = 0,
  kCGScrollEventUnitLine = 1,
};

typedef CF_ENUM(uint32_t, CGEventTapLocation) {
  kCGHIDEventTap = 0,
  kCGSessionEventTap,
  kCGAnnotatedSessionEventTap,
};

typedef CF_ENUM(uint32_t, CGEventTapPlacement) {
  kCGHeadInsertEventTap = 0,
  kCGTailAppendEventTap,
};

// A listen-only tap just observes, and its callback's return value has no effect on the event. The
// default option lets the callback change or drop events.
typedef CF_ENUM(uint32_t, CGEventTapOptions) {
  kCGEventTapOptionDefault = 0x00000000,
  kCGEventTapOptionListenOnly = 0x00000001,
};

// The underlying type is signed because the private state is -1.
typedef CF_ENUM(int32_t, CGEventSourceStateID) {
  kCGEventSourceStatePrivate = -1,
  kCGEventSourceStateCombinedSessionState = 0,
  kCGEventSourceStateHIDSystemState = 1,
};

// In a tap that is not listen-only, returning the event passes it on and returning null drops it.
// Check type for the TapDisabled values before reading event fields; after such a notice the tap
// stays silent until CGEventTapEnable turns it on again.
typedef CGEventRef _Nullable (*CGEventTapCallBack)(CGEventTapProxy proxy, CGEventType type, CGEventRef event,
                                                   void *_Nullable userInfo);

// Returns null when the tap cannot be made, for example when the process lacks the needed
// permission. The caller owns the port and must add it to a run loop, or the callback is not
// called. userInfo is a bare pointer, so its target must outlive the tap.
CG_EXTERN CFMachPortRef _Nullable CGEventTapCreate(CGEventTapLocation tap, CGEventTapPlacement place,
                                                   CGEventTapOptions options, CGEventMask eventsOfInterest,
                                                   CGEventTapCallBack callback, void *_Nullable userInfo);
CG_EXTERN void CGEventTapEnable(CFMachPortRef tap, bool enable);
CG_EXTERN CGEventType CGEventGetType(CGEventRef _Nullable event);
CG_EXTERN CGEventFlags CGEventGetFlags(CGEventRef _Nullable event);
CG_EXTERN void CGEventSetFlags(CGEventRef _Nullable event, CGEventFlags flags);
CG_EXTERN int64_t CGEventGetIntegerValueField(CGEventRef _Nullable event, CGEventField field);
CG_EXTERN CGPoint CGEventGetLocation(CGEventRef _Nullable event);
CG_EXTERN CGEventTimestamp CGEventGetTimestamp(CGEventRef _Nullable event);
// Lengths count UniChar units, not bytes, and one character may take two units.
CG_EXTERN void CGEventKeyboardGetUnicodeString(CGEventRef _Nullable event, UniCharCount maxStringLength,
                                               UniCharCount *_Nullable actualStringLength,
                                               UniChar *_Nullable unicodeString);
CG_EXTERN CFDataRef _Nullable CGEventCreateData(CFAllocatorRef _Nullable allocator, CGEventRef _Nullable event);
// virtualKey names a key on the keyboard, not a character. A full keystroke takes two events, one
// with keyDown true and one with it false.
CG_EXTERN CGEventRef _Nullable CGEventCreateKeyboardEvent(CGEventSourceRef _Nullable source, CGKeyCode virtualKey,
                                                          bool keyDown);
CG_EXTERN CGEventRef _Nullable CGEventCreateMouseEvent(CGEventSourceRef _Nullable source, CGEventType mouseType,
                                                       CGPoint mouseCursorPosition, CGMouseButton mouseButton);
// wheelCount includes wheel1, so a count of 2 requires one further int32_t argument; too few makes
// the callee read arguments that were not passed.
CG_EXTERN CGEventRef _Nullable CGEventCreateScrollWheelEvent(CGEventSourceRef _Nullable source,
                                                             CGScrollEventUnit units, uint32_t wheelCount,
                                                             int32_t wheel1, ...);
// Posting does not take over the caller's reference, so a created event still has to be released
// afterwards.
CG_EXTERN void CGEventPost(CGEventTapLocation tap, CGEventRef _Nullable event);
CG_EXTERN CGEventSourceRef _Nullable CGEventSourceCreate(CGEventSourceStateID stateID);
CG_EXTERN CGEventFlags CGEventSourceFlagsState(CGEventSourceStateID stateID);
CG_EXTERN bool CGEventSourceKeyState(CGEventSourceStateID stateID, CGKeyCode key);
CG_EXTERN bool CGEventSourceButtonState(CGEventSourceStateID stateID, CGMouseButton button);

CF_IMPLICIT_BRIDGING_DISABLED
CF_EXTERN_C_END
