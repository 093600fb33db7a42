// Stand-in umbrella: everything of Foundation that our Apple-only sources use.
// Declarations only, written from Apple's public documentation; checked
// sources compile against these instead of the SDK.
#pragma once
#include <CoreFoundation/CoreFoundation.h>
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSGeometry.h>
#if defined(__OBJC__)
#include <Foundation/NSObject.h>
#include <Foundation/NSString.h>
#include <Foundation/NSValue.h>
#include <Foundation/NSEnumerator.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSDictionary.h>
#include <Foundation/NSSet.h>
#include <Foundation/NSError.h>
#include <Foundation/NSURL.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSUUID.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSRunLoop.h>
#include <Foundation/NSProcessInfo.h>
#include <Foundation/NSException.h>
#include <Foundation/NSData.h>
#include <Foundation/NSThread.h>
#endif
