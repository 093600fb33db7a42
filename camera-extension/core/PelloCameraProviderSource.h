#pragma once
// The provider source: owns the camera's provider and its one device source,
// and answers the provider's property queries on the framework's callback
// queue.

#include <memory>

#include "camera/Platform.h"

namespace lensbridge {

class PelloCameraDeviceSource;

class PelloCameraProviderSource : public camera::ProviderSource {
 public:
  // `clientQueue` may be empty: the framework then picks its own queue.
  // Builds the whole object graph, or stops the process fatally.
  PelloCameraProviderSource(camera::Platform& platform, camera::SerialQueueRef clientQueue,
                            const camera::Uuid& deviceUUID, const camera::Uuid& sourceUUID,
                            const camera::Uuid& sinkUUID);
  PelloCameraProviderSource(const PelloCameraProviderSource&) = delete;
  PelloCameraProviderSource& operator=(const PelloCameraProviderSource&) = delete;

  bool connect(const camera::ClientRef& client) override;
  void disconnect(const camera::ClientRef& client) override;
  camera::PropertySet availableProperties() const override;
  camera::ProviderProperties providerProperties(const camera::PropertySet& keys) override;
  bool setProviderProperties(const camera::ProviderProperties& properties) override;

  const camera::ProviderRef provider;
  const std::shared_ptr<PelloCameraDeviceSource> deviceSource;
};

}  // namespace lensbridge
