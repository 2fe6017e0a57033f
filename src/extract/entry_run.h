#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"

namespace zandrop {

// One entry of a run: the number that names its file, where it is stored
// and, for a row of the table, its slot, which a failure about where the
// entry lies names too.
struct RunEntry {
  EntryNumber number;
  std::int32_t offset = 0;
  EntryHeader header;
  std::optional<std::uint16_t> slot;

  RunEntry() = default;
  RunEntry(const EntryNumber& number, std::int32_t offset, const EntryHeader& header,
           std::optional<std::uint16_t> slot = std::nullopt)
      : number(number), offset(offset), header(header), slot(slot) {}
};

// What the caller of a run supplies. Every step but target may be empty; all
// of them are called on the thread that adds the entries.
struct EntryRunSteps {
  // Where and how entries are written; asked as each entry is added and again
  // just before it gets its name, so that a change between entries applies
  // from the next file on.
  std::function<ExtractionTarget()> target;
  // Asked before each file gets its name; once true, no further file does.
  std::function<bool()> stopRequested;
  std::function<void(const RunEntry&)> linking;  // before a file gets its name
  std::function<void(const RunEntry&, const std::string& path)> written;
  // A failing entry; the run goes on with the next one unless this throws.
  // Without it, the failure ends the run.
  std::function<void(const RunEntry&, const Failure&)> failed;
};

// Writes a run of entries in the order they are added, each file appearing
// only complete and only after the files of every earlier entry.
//
// Creating a file in a folder and naming it cost the kernel about the same,
// but only naming holds the folder's lock. So where the file system has files
// without a name, a worker thread creates each nameless file and writes its
// bytes a few entries ahead, and the adding thread gives the files their
// names, one by one, in order. When the file to be named next is not ready
// and the next entry the worker has not started is long (kLongCopy), the
// adding thread prepares that one instead of waiting, so that both threads
// copy; short entries stay with the worker, which writes them, and fills a
// full disk, in entry order. Both threads read the archive through its file
// at explicit positions and never touch its read windows. Elsewhere every
// entry is written in full when its turn comes.
//
// At most kLookAhead files are open ahead of the one being named. Files
// prepared for entries that will never be named (after a failure that ends
// the run, a stop request, or the end of the object) are closed and vanish.
class EntryRun {
 public:
  static constexpr std::size_t kLookAhead = 32;
  // Entries of at least this many stored bytes take long enough to copy that
  // the adding thread copies one rather than wait for the worker.
  static constexpr std::int32_t kLongCopy = 1024 * 1024;

  EntryRun(Archive& archive, EntryRunSteps steps);
  EntryRun(const EntryRun&) = delete;
  EntryRun& operator=(const EntryRun&) = delete;
  ~EntryRun();

  // Queues entry; names the oldest queued file when the look-ahead is full.
  // Throws what a step or an entry without a failed step throws.
  void add(const RunEntry& entry);
  // Names every queued file in order, unless a stop is requested.
  void finish();

 private:
  struct Job;

  bool stopNow();
  void startWorker(const ExtractionTarget& target);
  // Writes entry in full on this thread; the way without a worker.
  void writeNow(const RunEntry& entry);
  // Names the oldest queued file, preparing it again if the target changed.
  void linkOldest();
  // Reports the outcome of writeStep, which returns the path written.
  template <typename WriteStep>
  void deliver(const RunEntry& entry, WriteStep writeStep);
  // Takes every queued job back from the worker and hands it over again.
  void prepareAgain(const ExtractionTarget& target);
  // Returns once job is prepared, meanwhile preparing jobs the worker has
  // not started on this thread.
  void waitPrepared(const Job& job);

  // The worker's side.
  void work(std::stop_token stop);
  void prepare(Job& job, std::vector<std::byte>& buffer) const;

  Archive& archive_;
  EntryRunSteps steps_;
  bool started_ = false;
  bool threaded_ = false;
  bool stopped_ = false;
  std::deque<std::unique_ptr<Job>> jobs_;  // added and not yet named, oldest first
  std::vector<std::byte> adderBuffer_;     // for the jobs this thread prepares

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable_any workAvailable_;
  std::condition_variable prepared_;
  std::deque<Job*> todo_;  // jobs no thread has started, oldest first
  // The job the adding thread waits for; none: whichever the worker finishes.
  const Job* awaited_ = nullptr;
  bool adderWaiting_ = false;
  bool workerIdle_ = false;
  bool workerBusy_ = false;

  std::jthread worker_;  // last: stopped and joined before the jobs go
};

}  // namespace zandrop
