#include "extract/entry_run.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "extract/copy_range.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/unpacked_copy.h"
#include "platform/output_file.h"

namespace zandrop {

namespace {

// The adding thread wakes the worker for batches of this many files: each
// wake-up then serves several files instead of one.
constexpr std::size_t kWakeBatch = 8;

}  // namespace

struct EntryRun::Job {
  RunEntry entry;
  ExtractionTarget target;
  bool prepared = false;  // under mutex_
  // Filled in by the thread that prepares the job; read by the adding thread
  // once it is prepared.
  std::string path;
  std::unique_ptr<OutputFile> file;
  std::exception_ptr error;
};

EntryRun::EntryRun(Archive& archive, EntryRunSteps steps)
    : archive_(archive), steps_(std::move(steps)) {}

EntryRun::~EntryRun() = default;

void EntryRun::add(const RunEntry& entry) {
  if (stopped_) return;
  if (!started_) {
    started_ = true;
    startWorker(steps_.target());
  }
  if (!threaded_) return writeNow(entry);

  auto job = std::make_unique<Job>();
  job->entry = entry;
  job->target = steps_.target();
  Job* handedOver = job.get();
  jobs_.push_back(std::move(job));
  {
    const std::lock_guard lock(mutex_);
    todo_.push_back(handedOver);
    if (workerIdle_ && todo_.size() >= kWakeBatch) workAvailable_.notify_one();
  }
  if (jobs_.size() > kLookAhead) linkOldest();
}

void EntryRun::finish() {
  while (!jobs_.empty() && !stopped_) linkOldest();
}

void EntryRun::startWorker(const ExtractionTarget& target) {
  if (!platform::namelessFilesWorkIn(target.folder)) return;
  try {
    worker_ = std::jthread([this](std::stop_token stop) { work(stop); });
    threaded_ = true;
  } catch (const std::system_error&) {
    // Without a second thread every entry is written in its turn.
  }
}

template <typename WriteStep>
void EntryRun::deliver(const RunEntry& entry, WriteStep writeStep) {
  std::string path;
  try {
    path = writeStep();
  } catch (const Failure& failure) {
    if (!steps_.failed) throw;
    steps_.failed(entry, failure);
    return;
  }
  if (steps_.written) steps_.written(entry, path);
}

bool EntryRun::stopNow() {
  if (steps_.stopRequested && steps_.stopRequested()) stopped_ = true;
  return stopped_;
}

void EntryRun::writeNow(const RunEntry& entry) {
  if (stopNow()) return;
  // The target is asked before the linking step, in the order a run with a
  // worker asks them, so that both ways write the same files.
  const ExtractionTarget target = steps_.target();
  if (steps_.linking) steps_.linking(entry);
  deliver(entry, [&] {
    return extractEntryFile(archive_, entry.offset, entry.header, entry.number, target, entry.slot);
  });
}

void EntryRun::linkOldest() {
  if (stopNow()) return;
  const ExtractionTarget target = steps_.target();
  if (jobs_.front()->target != target) prepareAgain(target);
  if (steps_.linking) steps_.linking(jobs_.front()->entry);
  waitPrepared(*jobs_.front());
  const std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  deliver(job->entry, [&] {
    if (job->error) std::rethrow_exception(job->error);
    job->file->commit();
    return job->path;
  });
}

void EntryRun::prepareAgain(const ExtractionTarget& target) {
  std::unique_lock lock(mutex_);
  todo_.clear();
  awaited_ = nullptr;  // the job the worker finishes wakes this thread
  adderWaiting_ = true;
  prepared_.wait(lock, [&] { return !workerBusy_; });
  adderWaiting_ = false;
  for (const std::unique_ptr<Job>& job : jobs_) {
    job->file.reset();  // closing a nameless file deletes it
    job->error = nullptr;
    job->target = target;
    job->prepared = false;
    todo_.push_back(job.get());
  }
  if (workerIdle_) workAvailable_.notify_one();
}

void EntryRun::waitPrepared(const Job& job) {
  std::unique_lock lock(mutex_);
  while (!job.prepared) {
    if (workerIdle_ && !todo_.empty()) workAvailable_.notify_one();
    if (!todo_.empty() && todo_.front()->entry.header.storedSize >= kLongCopy) {
      // Rather than wait, this thread copies the next long entry nobody has
      // started, so that both threads copy.
      Job& next = *todo_.front();
      todo_.pop_front();
      lock.unlock();
      prepare(next, adderBuffer_);
      lock.lock();
      next.prepared = true;
      continue;
    }
    // The worker is left with the jobs of the batch not prepared yet and
    // prepares them in order: the last of them is prepared last.
    const std::size_t batch = std::min(kWakeBatch, jobs_.size());
    for (std::size_t index = 0; index < batch; ++index)
      if (!jobs_[index]->prepared) awaited_ = jobs_[index].get();
    adderWaiting_ = true;
    prepared_.wait(lock, [&] { return awaited_->prepared; });
    adderWaiting_ = false;
  }
}

void EntryRun::work(std::stop_token stop) {
  std::vector<std::byte> buffer;
  std::unique_lock lock(mutex_);
  for (;;) {
    workerIdle_ = true;
    workAvailable_.wait(lock, stop, [&] { return !todo_.empty(); });
    workerIdle_ = false;
    if (stop.stop_requested()) return;
    Job& job = *todo_.front();
    todo_.pop_front();
    workerBusy_ = true;
    lock.unlock();
    prepare(job, buffer);
    lock.lock();
    workerBusy_ = false;
    job.prepared = true;
    if (adderWaiting_ && (awaited_ == nullptr || awaited_ == &job)) prepared_.notify_one();
  }
}

// The steps of extractEntryFile up to the naming, in the same order, with the
// bytes read through the archive's file instead of its read windows.
void EntryRun::prepare(Job& job, std::vector<std::byte>& buffer) const {
  try {
    checkSuffix(job.target.suffix);
    const EntryPayload payload = checkEntryPayload(
        archive_.size(), job.entry.offset, job.entry.header, job.target.ripperMode,
        job.target.unpack, job.entry.number, job.entry.slot);
    job.path = entryFilePath(job.target.folder, job.target.archivePath, job.entry.number,
                             job.target.suffix);
    if (payload.unpacked()) {
      auto file = std::make_unique<OutputFile>(job.path);
      writeUnpacked(archive_.file(), payload, *file, job.entry.number.text());
      job.file = std::move(file);
      return;
    }
    // A small payload is read before the file is made, so that an archive
    // that shrank fails without creating anything.
    const bool small = payload.copyCount <= static_cast<std::int64_t>(Archive::kWindowSize);
    if (small) {
      buffer.resize(static_cast<std::size_t>(payload.copyCount));
      readExactly(archive_.file(), payload.sourceOffset, buffer);
    }
    auto file = std::make_unique<OutputFile>(job.path);
    const std::byte lead[1] = {payload.leadByte.value_or(std::byte{0})};
    const std::span<const std::byte> leadBytes(lead, payload.leadByte ? 1 : 0);
    if (small) {
      file->write(leadBytes, buffer);
    } else {
      file->write(leadBytes);
      copyRange(archive_.file(), payload.sourceOffset, payload.copyCount, *file);
    }
    job.file = std::move(file);
  } catch (...) {
    job.error = std::current_exception();
  }
}

}  // namespace zandrop
