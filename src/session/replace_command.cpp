// "Replace with file…": an edited file put back into the archive in place of
// the one selected row.

#include "archive/archive.h"
#include "platform/path.h"
#include "session/window_session.h"
#include "session/window_texts.h"
#include "write/format_check.h"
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
  const std::string id = rowId(row, rows_[row]);

  // Edited files are usually kept beside the archive, or beside the last one
  // put back.
  const std::string startFolder =
      replacementFolder_.empty() ? platform::folderOfPath(archivePath_) : replacementFolder_;
  const auto file = desktop_.choose(
      replacement.ripperMode ? FileChooser::Replacement : FileChooser::VoiceReplacement,
      startFolder, {}, replaceTitle(id));
  if (!file) return;
  replacementFolder_ = platform::folderOfPath(*file);
  replacement.file = *file;

  bool anyFormat = false;
  {
    // The chooser is modal: another program may have rewritten the archive
    // meanwhile.
    Archive archive = openShownArchive();
    if (!listStillMatches(archive)) return;
    // A take recorded in another format would be played wrong by the game:
    // the user decides before anything is written.
    const auto mismatch =
        replacement.ripperMode
            ? std::nullopt
            : checkFormat(archive, row, rows_[row], replacement.file, replacement.compress);
    if (mismatch) {
      if (!view_.askYesNo(replaceTitle(id), otherFormatQuestion(formatMismatchText(*mismatch))))
        return;
      anyFormat = true;
    }
  }
  view_.showStatus("Replacing file...");
  paintNow();
  const ReplaceResult result = putBack(replacement, anyFormat);
  if (!result.unchanged()) rewriteKept(result.keptForUndo);

  // The list shows the archive as it now is, with the same row selected.
  Archive archive = openShownArchive();
  const std::optional<std::string> damage = loadEntryList(archive);
  if (row < rows_.size()) view_.selectOnlyRow(row);
  if (result.unchanged() || result.rows.empty())
    view_.showStatus(alreadyReplacedStatus(id));
  else
    view_.showStatus(
        replacedStatus(id, result.rows.front().oldStoredSize, result.rows.front().newStoredSize));
  if (damage) showError(*damage);
}

ReplaceResult WindowSession::putBack(const Replacement& replacement, bool anyFormat) {
  ReplaceOptions options;
  options.ripperMode = replacement.ripperMode;
  options.compress = replacement.compress;
  options.anyFormat = anyFormat;
  // Packing a large file takes a while: the window is kept answering between
  // the pieces of the rewrite.
  options.stopRequested = [this] {
    keepResponsive();
    return false;
  };
  options.keepForUndo = true;
  return replaceRows(archivePath_, {{replacement.row, replacement.file}}, options);
}

}  // namespace zandrop
