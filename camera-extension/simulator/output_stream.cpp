/*
 * Passes lines from many threads to one writer thread through a vector guarded by mutex_. The
 * writer swaps the vector out under the lock and writes with the lock released, so callers do not
 * wait for the file until drain has begun its final write.
 */
#include "output_stream.h"

#include <chrono>

namespace lensbridge::sim {

OutputStream::OutputStream(std::FILE* file) : file_(file), writer_([this] { run(); }) {}

OutputStream::~OutputStream() { drain(); }

void OutputStream::line(std::string text) {
  std::unique_lock lock(mutex_);
  if (drained_) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    return;
  }
  pending_.push_back(std::move(text));
  // Only the step from empty to one line needs a wake-up: the writer takes the whole vector and
  // rechecks it before waiting.
  if (pending_.size() == 1) wake_.notify_one();
}

void OutputStream::drain() {
  {
    std::lock_guard lock(mutex_);
    if (drained_) return;
    draining_ = true;
    wake_.notify_one();
  }
  // Joined without the lock, which the writer needs for its last batch.
  writer_.join();
  std::lock_guard lock(mutex_);
  // Lines queued after the writer's last batch.
  write(pending_);
  pending_.clear();
  drained_ = true;
}

void OutputStream::write(const std::vector<std::string>& lines) {
  for (const auto& text : lines) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
  }
  std::fflush(file_);
}

void OutputStream::run() {
  std::vector<std::string> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return draining_ || !pending_.empty(); });
    batch.swap(pending_);
    const bool last = draining_;
    lock.unlock();
    write(batch);
    batch.clear();
    if (last) return;
    // Gather a few lines per write rather than one syscall per frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lock.lock();
  }
}

}  // namespace lensbridge::sim
