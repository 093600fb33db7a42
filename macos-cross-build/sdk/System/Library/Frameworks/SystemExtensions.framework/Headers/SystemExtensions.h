// Stand-in: requests to activate or deactivate a system extension, and the
// delegate protocol through which their outcome arrives.
// Declarations only, written from Apple's public documentation.
#pragma once
#import <Foundation/Foundation.h>
#import <dispatch/dispatch.h>

// Declares the asynchronous exchange by which an app asks macOS to activate, deactivate or
// describe a system extension. The app makes a request with an identifier and a dispatch queue,
// sets its delegate and submits it to the shared manager. Answers come later as delegate calls on
// that queue, so submitting returns no result.
NS_ASSUME_NONNULL_BEGIN

FOUNDATION_EXPORT NSErrorDomain const OSSystemExtensionErrorDomain API_AVAILABLE(macos(10.15));

// Ties the codes to their error domain. A code means something only together with that domain, so
// check the domain of the NSError before comparing codes.
typedef NS_ERROR_ENUM(OSSystemExtensionErrorDomain, OSSystemExtensionErrorCode) {
  OSSystemExtensionErrorUnknown = 1,
  OSSystemExtensionErrorMissingEntitlement = 2,
  OSSystemExtensionErrorUnsupportedParentBundleLocation = 3,
  OSSystemExtensionErrorExtensionNotFound = 4,
  OSSystemExtensionErrorExtensionMissingIdentifier = 5,
  OSSystemExtensionErrorDuplicateExtensionIdentifer = 6,
  OSSystemExtensionErrorUnknownExtensionCategory = 7,
  OSSystemExtensionErrorCodeSignatureInvalid = 8,
  OSSystemExtensionErrorValidationFailed = 9,
  OSSystemExtensionErrorForbiddenBySystemPolicy = 10,
  OSSystemExtensionErrorRequestCanceled = 11,
  OSSystemExtensionErrorRequestSuperseded = 12,
  OSSystemExtensionErrorAuthorizationRequired = 13,
} API_AVAILABLE(macos(10.15));

// The delegate's answer when another copy of the extension is already installed: replace it, or
// cancel the request.
typedef NS_ENUM(NSInteger, OSSystemExtensionReplacementAction) {
  OSSystemExtensionReplacementActionCancel = 0,
  OSSystemExtensionReplacementActionReplace = 1,
} API_AVAILABLE(macos(10.15));

// Both values arrive through the success callback. After WillCompleteAfterReboot the change is not
// yet in effect, so code that needs the extension must not treat it like Completed.
typedef NS_ENUM(NSInteger, OSSystemExtensionRequestResult) {
  OSSystemExtensionRequestCompleted = 0,
  OSSystemExtensionRequestWillCompleteAfterReboot = 1,
} API_AVAILABLE(macos(10.15));

// Breaks a cycle: the delegate protocol names the request class, and the request class in turn
// names the protocol for its delegate property.
@class OSSystemExtensionRequest;

// Describes one installed or candidate extension; read-only.
API_AVAILABLE(macos(10.15))
@interface OSSystemExtensionProperties : NSObject
@property (strong, readonly) NSURL *URL;
@property (strong, readonly) NSString *bundleIdentifier;
// The bundleVersion and bundleShortVersion properties are strings. Compare them numerically by
// component, since plain text order puts "10" before "9".
@property (strong, readonly) NSString *bundleVersion;
@property (strong, readonly) NSString *bundleShortVersion;
// This and the two states below need macOS 12, although the class exists from 10.15; guard reads
// with an availability check when targeting older systems.
@property (readonly, getter=isEnabled) BOOL enabled API_AVAILABLE(macos(12.0));
@property (readonly, getter=isAwaitingUserApproval) BOOL awaitingUserApproval API_AVAILABLE(macos(12.0));
@property (readonly, getter=isUninstalling) BOOL uninstalling API_AVAILABLE(macos(12.0));
@end

API_AVAILABLE(macos(10.15))
@protocol OSSystemExtensionRequestDelegate <NSObject>
@required
- (OSSystemExtensionReplacementAction)request:(OSSystemExtensionRequest *)request actionForReplacingExtension:(OSSystemExtensionProperties *)existing withExtension:(OSSystemExtensionProperties *)ext;
- (void)requestNeedsUserApproval:(OSSystemExtensionRequest *)request;
- (void)request:(OSSystemExtensionRequest *)request didFinishWithResult:(OSSystemExtensionRequestResult)result;
- (void)request:(OSSystemExtensionRequest *)request didFailWithError:(NSError *)error;
// A delegate may leave this out, but then a properties request has nowhere to deliver what it
// finds.
@optional
- (void)request:(OSSystemExtensionRequest *)request foundProperties:(NSArray<OSSystemExtensionProperties *> *)properties API_AVAILABLE(macos(12.0));
@end

API_AVAILABLE(macos(10.15))
@interface OSSystemExtensionRequest : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
+ (instancetype)activationRequestForExtension:(NSString *)identifier queue:(dispatch_queue_t)queue;
+ (instancetype)deactivationRequestForExtension:(NSString *)identifier queue:(dispatch_queue_t)queue;
+ (instancetype)propertiesRequestForExtension:(NSString *)identifier queue:(dispatch_queue_t)queue API_AVAILABLE(macos(12.0));
// Weak, so the request does not keep its delegate alive. The app must hold the delegate until the
// request ends, or the callbacks are lost. Set it before submitting.
@property (weak, nullable) id<OSSystemExtensionRequestDelegate> delegate;
@property (readonly) NSString *identifier;
@end

API_AVAILABLE(macos(10.15))
@interface OSSystemExtensionManager : NSObject
+ (instancetype)new NS_UNAVAILABLE;
- (instancetype)init NS_UNAVAILABLE;
// The way to obtain a manager, since new and init are marked unavailable.
@property (class, readonly, strong) OSSystemExtensionManager *sharedManager;
- (void)submitRequest:(OSSystemExtensionRequest *)request;
@end

NS_ASSUME_NONNULL_END
