#include "session/window_texts.h"

#include "platform/path.h"

namespace zandrop {

std::string windowCaption(std::string_view archivePath) {
  std::string caption = "Zandrop " ZANDROP_VERSION;
  if (!archivePath.empty()) caption += " - " + platform::archiveFileName(archivePath);
  return caption;
}

std::string applicationTitle(std::string_view programPath) {
  std::string name = platform::archiveFileName(programPath);
  name = name.substr(0, name.find('.'));  // the whole name when it has no "."
  // The first character stays as it is, however many bytes it takes; only
  // ASCII capitals fold, other letters stay as they are.
  std::size_t first = 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
  for (std::size_t i = first; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

std::string errorBoxText(std::string_view message) {
  // A message that ends with the system's reason in brackets ends its
  // sentence there too. Bytes compare unsigned: a letter beyond ASCII sorts
  // after "." as it does in any character set.
  std::string text(message);
  if (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last > '.' || last == ')') text += '.';
  }
  return text;
}

std::string unwrittenRowsMessage(int visited, int failed, std::string_view firstFailure) {
  const std::string count = visited == 1
                                ? std::string("The selected entry could not be written.")
                                : std::to_string(failed) + " of the " + std::to_string(visited) +
                                      " selected entries could not be written.";
  return count + ' ' + std::string(firstFailure);
}

std::string progressText(std::size_t done, std::size_t total) {
  return std::to_string(done) + " of " + std::to_string(total);
}

std::string runEndStatus(RunEnd end, std::size_t written, std::size_t total) {
  switch (end) {
    case RunEnd::Finished:
      return "Done...";
    case RunEnd::Failed:
      return "Failed: " + progressText(written, total) + " files written";
    case RunEnd::Cancelled:
      return "Cancelled: " + progressText(written, total) + " files written";
  }
  return {};
}

std::string waitingOnProgramStatus(std::string_view fileName) {
  return "Waiting on " + std::string(fileName) + ": Stop current goes on to the next";
}

std::string notASoundMessage(std::string_view rowId) {
  return "ID " + std::string(rowId) + " is not a sound file: it was not played";
}

std::string notPlayedMessage(std::string_view rowId, std::string_view reason) {
  return "ID " + std::string(rowId) + " cannot be played: " + std::string(reason);
}

std::string notOpenedStatus(std::span<const std::string> ignored) {
  std::string names;
  for (const std::string& path : ignored)
    names += (names.empty() ? "" : ", ") + platform::archiveFileName(path);
  return "One archive at a time: " + names + (ignored.size() == 1 ? " was" : " were") +
         " not opened";
}

std::string_view controlCaption(Control control) {
  switch (control) {
    case Control::EntryCountCaption:
      return "entries:";
    case Control::StatusCaption:
      return "status:";
    case Control::ExtensionCaption:
      return "Use\nExtension:";
    case Control::ExtractSelectedButton:
      return "Extract selected";
    case Control::SelectFileButton:
      return "Select file";
    case Control::ExtractAllButton:
      return "Extract all";
    case Control::OutputFolderButton:
      return "Select output path";
    case Control::RipperModeBox:
      return "as file ripper";
    case Control::CancelButton:
      return "Cancel";
    case Control::RunFileButton:
      return "Run 1 file";
    case Control::UnpackBox:
      return "Unpack";
    default:  // the lines, the boxes and the list show state; the media buttons a picture
      return {};
  }
}

std::string_view controlToolTip(Control control) {
  switch (control) {
    case Control::PlayButton:
      return "Play selected";
    case Control::StopCurrentButton:
      return "Stop current";
    case Control::StopAllButton:
      return "Stop all";
    case Control::RipperModeBox:
      return "Check this to rip the files.\nUse this with files other that LBA2 VOX files";
    case Control::UnpackBox:
      return "Write packed entries (types 1 and 2) as their original bytes";
    default:
      return {};
  }
}

}  // namespace zandrop
