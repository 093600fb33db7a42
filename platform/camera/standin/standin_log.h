// The unified log and the fatal stop on Linux. Log lines go to a sink that
// the program chooses (the simulator prints them as JSON); by default each
// line goes to standard error.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "camera/Log.h"

namespace camera::standin {

class StandinLog final : public Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  void error(std::string_view message) override;
  // Called for every line from then on, on the thread that logs.
  void setSink(Sink sink);

 private:
  std::mutex mutex_;
  std::shared_ptr<const Sink> sink_;
};

class StandinFatalStop final : public FatalStop {
 public:
  [[noreturn]] void stop(std::string_view message) override;
};

}  // namespace camera::standin
