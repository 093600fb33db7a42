/*
 * Sends log lines to the chosen sink or to standard error; fatal messages abort.
 */
#include "standin_log.h"

#include <cstdio>

#include "camera/FatalReport.h"

namespace camera::standin {

void StandinLog::error(std::string_view message) {
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(mutex_);
    // Holding a reference lets the sink run unlocked even if setSink replaces it meanwhile.
    sink = sink_;
  }
  if (sink) {
    (*sink)(message);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

void StandinLog::setSink(Sink sink) {
  auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  std::lock_guard lock(mutex_);
  // The old sink is released through `next`, after the unlock.
  sink_.swap(next);
}

void StandinFatalStop::stop(std::string_view message) { writeFatalReportAndAbort(message); }

}  // namespace camera::standin
