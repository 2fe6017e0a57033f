/*
 * Hashes a list of files on several threads that draw indexes from one shared counter. A worker
 * writes only the result slot of the index it drew, so the results need no lock. The calling
 * thread meanwhile waits for the count of running workers to reach zero and, between waits, asks
 * whether to stop. Workers look at the stop flag between files, so a file already being hashed is
 * finished first.
 */
#include "write/folder_hashes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/failure.h"
#include "write/content_hash.h"
#include "write/input_file.h"

namespace zandrop {

std::vector<std::optional<std::uint64_t>> hashFiles(const std::vector<std::string>& paths,
                                                    const StopRequest& stopRequested) {
  std::vector<std::optional<std::uint64_t>> hashes(paths.size());
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t running = 0;

  const auto work = [&] {
    for (std::size_t i = next++; i < paths.size() && !stop; i = next++) {
      try {
        const InputFile file(paths[i]);
        hashes[i] = hashFileBytes(file.file(), file.size());
      } catch (const Failure&) {
        // Left for the caller, which names the file when it opens it.
      }
    }
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_one();
  };

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto count = std::min<std::size_t>(cores, std::max<std::size_t>(paths.size(), 1));
  std::vector<std::jthread> workers;
  // Set before the first thread starts, since a worker that finds no file left counts itself down
  // at once.
  running = count;
  for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
  // The calling thread only asks whether to stop, a few dozen times a second.
  std::unique_lock lock(mutex);
  while (running > 0) {
    finished.wait_for(lock, std::chrono::milliseconds(30), [&] { return running == 0; });
    if (running > 0 && stopRequested) {
      // Released while the caller's function runs, so that workers can count themselves down
      // meanwhile.
      lock.unlock();
      const bool stopNow = stopRequested();
      lock.lock();
      if (stopNow) stop = true;
    }
  }
  lock.unlock();
  workers.clear();
  if (stop) throw interrupted();
  return hashes;
}

}  // namespace zandrop
