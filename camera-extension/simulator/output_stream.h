// The simulator's standard output: JSON lines, handed over from any thread
// and written by a thread of their own, so that the camera's queues never
// wait on the terminal or a pipe.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lensbridge::sim {

class OutputStream {
 public:
  explicit OutputStream(std::FILE* file);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Queues one line (without its line feed).
  void line(std::string text);
  // Writes every queued line and stops the writer; later lines are written
  // at once, on the caller's thread.
  void drain();

 private:
  void run();
  void write(const std::vector<std::string>& lines);

  std::FILE* const file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> pending_;
  bool draining_ = false;
  bool drained_ = false;
  std::thread writer_;
};

}  // namespace lensbridge::sim
