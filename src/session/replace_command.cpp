// "Replace with file…": an edited file put back into the archive in place of
// the one selected row.

#include "archive/archive.h"
#include "platform/path.h"
#include "session/window_session.h"
#include "write/replace.h"

namespace zandrop {

void WindowSession::replaceSelected() {
  if (view_.selectedRowCount() != 1 || archivePath_.empty()) return;
  std::size_t row = 0;
  while (row < rows_.size() && !view_.rowSelected(row)) ++row;
  if (row == rows_.size()) return;
  // The mode and Unpack as the command starts: the chooser offers files by
  // that mode, and the file is put back by both.
  takeOptions();
  Replacement replacement{
      static_cast<std::uint32_t>(row), {}, options_.ripperMode, options_.unpack};
  {
    // Closed again before the rewrite, which opens the archive for itself.
    Archive archive = openShownArchive();
    if (!listStillMatches(archive)) return;
  }

  // Edited files are usually kept beside the archive, or beside the last one
  // put back.
  const std::string startFolder =
      replacementFolder_.empty() ? platform::folderOfPath(archivePath_) : replacementFolder_;
  const auto file = desktop_.choose(
      replacement.ripperMode ? FileChooser::Replacement : FileChooser::VoiceReplacement,
      startFolder, {});
  if (!file) return;
  replacementFolder_ = platform::folderOfPath(*file);
  replacement.file = *file;
  view_.showStatus("Replacing file...");
  paintNow();
  putBack(replacement);

  // The list shows the archive as it now is, with the same row selected.
  Archive archive = openShownArchive();
  const std::optional<std::string> damage = loadEntryList(archive);
  if (row < rows_.size()) view_.selectOnlyRow(row);
  if (damage) showError(*damage);
}

void WindowSession::putBack(const Replacement& replacement) {
  // Packing a large file takes a while: the window is kept answering between
  // the pieces of the rewrite.
  const StopRequest keepAnswering = [this] {
    keepResponsive();
    return false;
  };
  replaceRows(archivePath_, {{replacement.row, replacement.file}}, replacement.ripperMode,
              keepAnswering, replacement.compress);
}

}  // namespace zandrop
