// "Put back folder…", "Undo" and "Open output folder".

#include <set>

#include "archive/archive.h"
#include "base/failure.h"
#include "platform/path.h"
#include "platform/user_folders.h"
#include "session/shown_while_running.h"
#include "session/window_session.h"
#include "session/window_texts.h"
#include "write/manifest.h"
#include "write/put_back.h"
#include "write/replace.h"
#include "write/undo.h"

namespace zandrop {

namespace {

// The plan's items that go back only once ticked, in the box's order.
std::vector<std::size_t> confirmableItems(const PutBackPlan& plan) {
  std::vector<std::size_t> items;
  if (plan.layoutRefusal) return items;
  for (std::size_t i = 0; i < plan.items.size(); ++i)
    if (plan.items[i].needsConfirmation()) items.push_back(i);
  return items;
}

bool anythingGoesBack(const PutBackPlan& plan, const std::set<std::size_t>& confirmed) {
  if (plan.layoutRefusal) return false;
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    const PutBackItem& item = plan.items[i];
    if (item.verdict == PutBackVerdict::PutBack &&
        (!item.needsConfirmation() || confirmed.contains(i)))
      return true;
  }
  return false;
}

bool cancelled(const Failure& failure) { return failure.kind() == FailureKind::Interrupted; }

constexpr std::int64_t kKibibyte = 1024;

std::size_t kibibytes(std::int64_t bytes) {
  return static_cast<std::size_t>((std::max<std::int64_t>(bytes, 0) + kKibibyte - 1) / kKibibyte);
}

}  // namespace

void WindowSession::putBackFolder() {
  if (archivePath_.empty()) return;
  const auto chosen = desktop_.choose(FileChooser::PutBackFolder, outputFolder_, {});
  if (!chosen) return;
  const std::string folder = platform::folderWithSeparator(*chosen);
  const std::string manifestPath = folder + manifestFileName(archivePath_);
  if (!platform::pathExists(manifestPath))
    return showError(noManifestMessage(folder, manifestFileName(archivePath_)));
  const Manifest manifest = readManifest(manifestPath);
  {
    Archive archive = openShownArchive();
    if (!listStillMatches(archive)) return;
  }

  // Hashing hundreds of files takes a while: Cancel stops it, and the
  // window answers meanwhile.
  cancelRequested_ = false;
  const StopRequest stopRequested = [this] {
    keepResponsive();
    if (paintDue()) paintNow();
    return cancelRequested_ || closeRequested_;
  };
  PutBackPlan plan;
  {
    const CancelShown cancel(*this);
    view_.showStatus(std::string(kComparingFolderStatus));
    paintNow();
    try {
      plan = planPutBack(archivePath_, manifest, folder, stopRequested);
    } catch (const Failure& failure) {
      if (!cancelled(failure)) throw;
      return view_.showStatus(std::string(kPutBackCancelledStatus));
    }
  }

  const PutBackBox box = putBackBox(plan, canKeepForUndo(archivePath_, listedIdentity_.size));
  const std::vector<std::size_t> confirmable = confirmableItems(plan);
  if (box.goingBack.empty() && box.confirmable.empty() && box.refused.empty())
    return showError(nothingToPutBackMessage(folder, archivePath_));
  const std::optional<std::vector<bool>> ticks = view_.showPutBackBox(box);
  if (!ticks) return view_.showStatus(std::string(kPutBackCancelledStatus));
  std::set<std::size_t> confirmed;
  for (std::size_t i = 0; i < confirmable.size() && i < ticks->size(); ++i)
    if ((*ticks)[i]) confirmed.insert(confirmable[i]);
  if (!anythingGoesBack(plan, confirmed)) return view_.showStatus(putBackStatus(0, plan.fileCount));
  {
    // The box is modal: another program may have rewritten the archive
    // meanwhile, and the plan would no longer hold.
    Archive archive = openShownArchive();
    if (!listStillMatches(archive)) return;
  }

  ReplaceResult result;
  {
    cancelRequested_ = false;
    const CancelShown cancel(*this);
    ProgressShown progress(*this, kibibytes(listedIdentity_.size),
                           ProgressShown::Kibibytes::Counted);
    view_.showStatus(std::string(kPuttingBackStatus));
    paintNow();
    ReplaceOptions rewrite;
    // The plan held every take against its entry's format, and the user
    // ticked those that differ.
    rewrite.anyFormat = true;
    rewrite.stopRequested = stopRequested;
    rewrite.keepForUndo = true;
    rewrite.progress = [&progress](std::int64_t written, std::int64_t total) {
      progress.set(kibibytes(written), kibibytes(total));
    };
    try {
      result = putBackFiles(plan, confirmed, rewrite);
    } catch (const Failure& failure) {
      if (!cancelled(failure)) throw;
      return view_.showStatus(std::string(kPutBackCancelledStatus));
    }
  }
  if (!result.unchanged()) rewriteKept(result.keptForUndo);
  std::size_t putBack = 0;
  for (const ReplacedRow& row : result.rows) putBack += row.changed ? 1 : 0;
  readListAgain();
  view_.showStatus(putBackStatus(putBack, plan.fileCount));
}

void WindowSession::undoRewrite() {
  if (!undoKept_ || archivePath_.empty()) return;
  try {
    zandrop::undoRewrite(archivePath_, listedIdentity_);
  } catch (const Failure& failure) {
    // The archive changed since, or its kept file is gone: either way it
    // can no longer be given back, and the list is read as it now is.
    if (failure.kind() != FailureKind::UndoRefused) throw;
    forgetUndo();
    readListAgain();
    throw;
  }
  // The kept file took the archive's place.
  undoKept_ = false;
  readListAgain();
  view_.showStatus(undoneStatus(archivePath_));
}

void WindowSession::openOutputFolder() {
  if (!desktop_.openFolder(outputFolder_)) showError(outputFolderNotOpenedMessage(outputFolder_));
}

void WindowSession::readListAgain() {
  Archive archive = openShownArchive();
  const std::optional<std::string> damage = loadEntryList(archive);
  if (damage) showError(*damage);
}

void WindowSession::rewriteKept(bool kept) {
  // A rewrite that could not keep the archive leaves the one kept before
  // it useless: Undo would skip the latest change.
  if (!kept) forgetUndo();
  undoKept_ = kept;
}

void WindowSession::forgetUndo() {
  if (!undoKept_) return;
  undoKept_ = false;
  try {
    discardUndo(archivePath_);
  } catch (const Failure&) {
    // A kept file that cannot be removed stays beside the archive, under the
    // name the README gives it; what the user asked for goes on.
  }
}

}  // namespace zandrop
