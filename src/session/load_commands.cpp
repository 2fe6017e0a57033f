// "Select file": choosing an archive, listing its entries, and setting the
// mode from its name.

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "archive/listing_check.h"
#include "extract/entry_name.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/user_folders.h"
#include "session/shown_while_running.h"
#include "session/window_session.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// A typed name without an extension that names no file is looked for with
// ".vox", then with ".VOX"; when neither exists it gets ".vox". A file that
// exists is taken as it is, with or without an extension.
std::string withDefaultSuffix(const std::string& path) {
  if (platform::pathExists(path) || platform::archiveFileName(path).find('.') != std::string::npos)
    return path;
  const std::string capitals = path + ".VOX";
  if (!platform::pathExists(path + ".vox") && platform::pathExists(capitals)) return capitals;
  return path + ".vox";
}

}  // namespace

void WindowSession::selectArchive() {
  if (const auto chosen = desktop_.choose(FileChooser::Archive, chooserFolder_, chooserFile_))
    loadArchive(withDefaultSuffix(*chosen));
}

void WindowSession::loadArchive(const std::string& path) {
  // Opened before anything in the window changes: an archive that cannot be
  // opened leaves the path, the rows, the selection, the lines and the mode
  // as they were.
  Archive archive = openArchive(path);
  // Undo gives back the archive the window holds, until another is opened.
  forgetUndo();
  archivePath_ = path;
  replacementFolder_.clear();
  view_.showArchivePath(path);
  view_.showCaption(windowCaption(path));
  const std::optional<std::string> damage = loadEntryList(archive);
  // The next chooser opens where this file was, with it offered again.
  const std::string folder = platform::folderOfPath(path);
  chooserFolder_ = folder;
  chooserFile_ = path;
  desktop_.rememberFolder(RememberedFolder::Archive, folder);
  ripperMode_ = ripperModeForArchive(path);
  view_.showRipperMode(ripperMode_);
  // The commands that read the archive come on, and those on rows wait
  // for a selection in the new list.
  updateControls();
  // The rows of a damaged file stay listed, for a user who rescues what is
  // there; one box says what is wrong with it.
  if (damage) showError(*damage);
}

std::optional<std::string> WindowSession::loadEntryList(Archive& archive) {
  listedIdentity_ = platform::identityOf(archive.file());
  view_.showStatus("Loading list, please wait...");
  cancelRequested_ = false;
  const CancelShown cancel(*this);
  paintNow();
  rows_.clear();
  view_.resetRows();
  paintNow();
  // Whatever ends the load, the rows read are shown and the count matches
  // the list.
  const auto showRowsRead = [this] {
    view_.appendRows(rows_);
    view_.showEntryCount(rows_.size());
    paintNow();
  };

  ListingHooks hooks;
  // Closing the window stops a load as Cancel does.
  hooks.stopRequested = [this] { return cancelRequested_ || closeRequested_; };
  hooks.progress = [this](std::size_t rowsSoFar) {
    if (paintDue()) {
      view_.showEntryCount(rowsSoFar);
      paintNow();
    }
    keepResponsive();
  };
  WalkEnd end{};
  try {
    FollowingHeaders following;
    end = appendEntries(archive, rows_, hooks, &following);
    // The entries no slot points at follow the table's rows; a cancelled
    // load shows the table's rows read so far and no more.
    if (end != WalkEnd::StopRequested) appendHiddenRows(archive, rows_, end, following);
  } catch (...) {
    showRowsRead();
    throw;
  }
  showRowsRead();
  view_.showStatus("Done...");
  return listingDamage(archivePath_, archive.size(), rows_, end);
}

bool WindowSession::listStillMatches(Archive& archive) {
  if (platform::identityOf(archive.file()) == listedIdentity_) return true;
  // Undo would throw away what the other program wrote.
  forgetUndo();
  const std::optional<std::string> damage = loadEntryList(archive);
  // One box: the change, and what is wrong with the file as it now is.
  showError(archivePath_ +
            " changed since it was listed. The list has been read again; select the entries "
            "again." +
            (damage ? " " + *damage : std::string()));
  return false;
}

}  // namespace zandrop
