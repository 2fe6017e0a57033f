/*
 * Passes a growing end offset from the writing thread to a worker, which starts the write-out of
 * each new range.
 */
#include "write/background_write_out.h"

namespace zandrop {

BackgroundWriteOut::BackgroundWriteOut(const platform::File& file, std::int64_t step)
    : file_(file), step_(step) {
  if constexpr (platform::kCanStartWriteOut)
    thread_ = std::jthread([this](const std::stop_token& stopToken) { run(stopToken); });
}

void BackgroundWriteOut::written(std::int64_t end) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    if (end - end_ < step_) return;
    end_ = end;
  }
  wake_.notify_one();
}

// Assigning an empty jthread requests a stop and joins, so run() has returned before this does.
void BackgroundWriteOut::stop() { thread_ = {}; }

void BackgroundWriteOut::run(const std::stop_token& stopToken) {
  std::int64_t done = 0;
  std::unique_lock lock(mutex_);
  while (wake_.wait(lock, stopToken, [&] { return end_ > done; })) {
    const std::int64_t from = done;
    done = end_;
    // Unlocked during the call, so that written() can move end_ on meanwhile; the next pass takes
    // all that was added as one range.
    lock.unlock();
    platform::startWriteOut(file_, from, done - from);
    lock.lock();
  }
}

}  // namespace zandrop
