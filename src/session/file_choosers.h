#pragma once

// The window's file choosers as data: each one's title, what it picks and
// its filters, the same in both windows.

#include <span>
#include <string_view>

namespace zandrop {

enum class FileChooser {
  Archive,           // "Select file": a typed name need not exist
  OutputFolder,      // "Select output path"
  VoiceReplacement,  // "Replace with file…" in voice mode: WAV files first
  Replacement,       // "Replace with file…" in ripper mode
  PutBackFolder,     // "Put back folder…": the folder of an Extract all
};

enum class ChooserPicks {
  AnyFile,       // an existing file, or a typed name of one that does not exist
  ExistingFile,  // a file that exists
  Folder,        // a folder that exists
};

// A filter of a chooser: its name and the patterns of the file names it
// shows, in lower case; a system whose names are case-sensitive shows the
// upper-case names too.
struct ChooserFilter {
  std::string_view name;
  std::span<const std::string_view> patterns;
};

struct FileChooserSpec {
  const char* name;  // the chooser's name in both windows
  std::string_view title;
  ChooserPicks picks;
  std::span<const ChooserFilter> filters;  // none: every file
  std::string_view fileNameLabel;          // the label of the name box; empty: the system's
};

const FileChooserSpec& fileChooser(FileChooser chooser);

}  // namespace zandrop
