#pragma once
// An opaque handle on a client of the camera (an application that started a
// stream). Held by std::shared_ptr; the camera only passes it back to the
// framework.

#include <memory>

namespace camera {

class Client {
 public:
  virtual ~Client() = default;
};
using ClientRef = std::shared_ptr<const Client>;

}  // namespace camera
