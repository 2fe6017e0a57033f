// pack of files in their smallest form: worker threads pack the files ahead
// of the writer, which appends the entries in slot order.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "extract/leftovers.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/entry_packer.h"
#include "write/input_file.h"
#include "write/layout_writer.h"
#include "write/pack.h"
#include "write/packed_file.h"

namespace zandrop {

namespace {

// Each worker holds a match search and a parse of one block, some 4 MiB:
// more workers than this would take memory past its bound on a machine with
// many cores.
constexpr unsigned kMostWorkers = 4;
// Entries being packed or waiting to be written, per worker.
constexpr std::size_t kEntriesPerWorker = 2;

// A file packed as far as a worker takes it.
struct ReadyEntry {
  std::unique_ptr<InputFile> file;
  std::uint16_t type = 0;
  std::int64_t storedSize = 0;
  // The stored bytes of a file of up to one block. A larger file's stream
  // is made again as it is written, so that memory never holds it whole.
  std::optional<std::vector<std::byte>> stored;
  std::exception_ptr failure;
};

ReadyEntry prepare(const std::string& path, const StopRequest& abandoned) {
  ReadyEntry entry;
  entry.file = std::make_unique<InputFile>(path);
  const InputFile& file = *entry.file;
  checkOriginalSize(file);
  const std::int64_t size = file.size();
  if (size <= static_cast<std::int64_t>(kPackBlockSize)) {
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    readExactly(file.file(), 0, bytes);
    SmallestForm smallest = packSmallest(bytes);
    entry.type = smallest.type;
    entry.stored = smallest.type == 0 ? std::move(bytes) : std::move(smallest.packed);
    entry.storedSize = static_cast<std::int64_t>(entry.stored->size());
    return entry;
  }
  // As packSmallest chooses: of equal sizes, the lower type.
  const PackedSizes sizes = packedSizes(fileInput(file, std::nullopt, abandoned), size);
  entry.storedSize = std::min({size, sizes.type1, sizes.type2});
  entry.type = size == entry.storedSize ? 0 : sizes.type1 == entry.storedSize ? 1 : 2;
  return entry;
}

// The workers and the entries they made ready. Each worker takes the next
// file as long as fewer than a bound of entries are in flight: taken by a
// worker and not yet written.
class EntryPool {
 public:
  EntryPool(const std::vector<std::string>& files, unsigned workers)
      : files_(files), inFlight_(kEntriesPerWorker * workers), ready_(inFlight_) {
    abandon_ = [this] { return abandoned_.load(); };
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  }
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;

  ~EntryPool() {
    {
      const std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Waits for the next entry in file order; throws "interrupted" when a stop
  // is requested meanwhile, and what its file's packing threw.
  ReadyEntry takeNext(const StopRequest& stopRequested) {
    std::unique_lock lock(mutex_);
    std::optional<ReadyEntry>& slot = ready_[written_ % inFlight_];
    while (!slot) {
      lock.unlock();
      checkStop(stopRequested);
      lock.lock();
      changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return slot.has_value(); });
    }
    ReadyEntry entry = std::move(*slot);
    slot.reset();
    if (entry.failure) std::rethrow_exception(entry.failure);
    return entry;
  }

  // The entry last taken is written: its place goes to the next file.
  void written() {
    {
      const std::lock_guard lock(mutex_);
      ++written_;
    }
    changed_.notify_all();
  }

 private:
  void work() {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return abandoned_ || next_ == files_.size() || next_ < written_ + inFlight_;
        });
        if (abandoned_ || next_ == files_.size()) return;
        index = next_++;
      }
      ReadyEntry entry;
      try {
        entry = prepare(files_[index], abandon_);
      } catch (...) {
        entry.failure = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        ready_[index % inFlight_] = std::move(entry);
      }
      changed_.notify_all();
    }
  }

  const std::vector<std::string>& files_;
  const std::size_t inFlight_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;     // the next file a worker takes
  std::size_t written_ = 0;  // the entries written
  // The entries in flight, file i at i % inFlight_.
  std::vector<std::optional<ReadyEntry>> ready_;
  std::atomic<bool> abandoned_ = false;
  StopRequest abandon_;  // a stop the workers' long packing passes ask
  std::vector<std::thread> threads_;
};

unsigned workerCount(std::size_t files) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(
      std::min<std::size_t>({cores, kMostWorkers, std::max<std::size_t>(files, 1)}));
}

}  // namespace

void packFilesSmallest(const std::string& outputPath, const std::vector<std::string>& files,
                       const StopRequest& stopRequested) {
  removeLeftovers(platform::folderOfPath(outputPath));
  OutputFile out(outputPath);
  LayoutWriter writer(out, static_cast<std::int64_t>(files.size()) - 1);
  writer.stopWhen(stopRequested);
  EntryPool pool(files, workerCount(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    checkStop(stopRequested);
    const ReadyEntry entry = pool.takeNext(stopRequested);
    const auto slot = static_cast<std::uint16_t>(i);
    writer.pointSlotsHere(std::span(&slot, 1));
    const InputFile& file = *entry.file;
    const auto size = static_cast<std::int32_t>(file.size());
    if (entry.stored)
      writer.addEntry({size, 0, entry.type}, *entry.stored);
    else if (entry.type == 0)
      writer.addEntry({size, 0, 0}, file.bytes());
    else
      addPackedFile(writer, file, entry.type, std::nullopt, entry.storedSize, stopRequested);
    pool.written();
  }
  writer.finish();
  out.commit();
}

}  // namespace zandrop
