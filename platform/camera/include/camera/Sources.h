#pragma once
// The interfaces the camera implements and the framework calls: the provider
// source, the device source and the stream source. The framework calls them
// one at a time on its callback queue (see platform/camera/README.md).

#include <string>
#include <vector>

#include "camera/Client.h"
#include "camera/Media.h"
#include "camera/Properties.h"

namespace camera {

class ProviderSource {
 public:
  virtual ~ProviderSource() = default;
  // true: the client may connect.
  virtual bool connect(const ClientRef& client) = 0;
  virtual void disconnect(const ClientRef& client) = 0;
  // Must not change during the provider's life.
  virtual PropertySet availableProperties() const = 0;
  virtual ProviderProperties providerProperties(const PropertySet& keys) = 0;
  // true: accepted.
  virtual bool setProviderProperties(const ProviderProperties& properties) = 0;
};

class DeviceSource {
 public:
  virtual ~DeviceSource() = default;
  virtual PropertySet availableProperties() const = 0;
  virtual DeviceProperties deviceProperties(const PropertySet& keys) = 0;
  virtual bool setDeviceProperties(const DeviceProperties& properties) = 0;
  // A short text naming this object, for diagnostics.
  virtual std::string description() const { return "<DeviceSource>"; }
};

class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Must not change during the stream's life.
  virtual std::vector<StreamFormatRef> formats() const = 0;
  virtual PropertySet availableProperties() const = 0;
  virtual StreamProperties streamProperties(const PropertySet& keys) = 0;
  virtual bool setStreamProperties(const StreamProperties& properties) = 0;
  // Asked before the framework starts the stream for this client.
  virtual bool authorizedToStartStream(const ClientRef& client) = 0;
  // true: started / stopped.
  virtual bool startStream() = 0;
  virtual bool stopStream() = 0;
};

}  // namespace camera
