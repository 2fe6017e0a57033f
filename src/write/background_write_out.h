#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/file.h"

namespace zandrop {

// Starts writing a file to the disk from a thread of its own while the file
// is still being written, a step at a time. A file renamed over an existing
// one is otherwise written out during the rename (ext4 does so, to keep the
// old contents until the new ones are on the disk), and the rename waits for
// all of it; started early, most of that work runs beside the copying.
class BackgroundWriteOut {
 public:
  static constexpr std::int64_t kDefaultStep = 32 * 1024 * 1024;

  explicit BackgroundWriteOut(const platform::File& file, std::int64_t step = kDefaultStep);
  BackgroundWriteOut(const BackgroundWriteOut&) = delete;
  BackgroundWriteOut& operator=(const BackgroundWriteOut&) = delete;
  // Stops the thread without waiting for the disk.
  ~BackgroundWriteOut() = default;

  // The file's bytes before end have been written.
  void written(std::int64_t end);
  // Stops the thread; the file may then be closed.
  void stop();

 private:
  void run(const std::stop_token& stopToken);

  const platform::File& file_;
  const std::int64_t step_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::int64_t end_ = 0;  // the end last handed to the thread
  std::jthread thread_;   // last: it starts after, and stops before, what it uses
};

}  // namespace zandrop
