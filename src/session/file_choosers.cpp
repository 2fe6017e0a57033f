/*
 * Holds the fixed table behind fileChooser(): pattern arrays feed filters, filters feed chooser
 * specs, and the enumerator's value picks the spec. All of it is constexpr data at namespace
 * scope, so the spans and the returned reference stay valid for the whole run.
 */
#include "session/file_choosers.h"

#include <array>

namespace zandrop {

namespace {

constexpr std::array<std::string_view, 2> kArchivePatterns{"*.vox", "*.hqr"};
constexpr std::array<std::string_view, 1> kVoxPatterns{"*.vox"};
constexpr std::array<std::string_view, 1> kHqrPatterns{"*.hqr"};
constexpr std::array<std::string_view, 1> kWavPatterns{"*.wav"};
constexpr std::array<std::string_view, 1> kEveryPattern{"*"};

constexpr ChooserFilter kAllFiles{"All files", kEveryPattern};

// Both kinds of archive are shown at first.
constexpr std::array<ChooserFilter, 4> kArchiveFilters{{{"Archives", kArchivePatterns},
                                                        {"VOX files", kVoxPatterns},
                                                        {"HQR files", kHqrPatterns},
                                                        kAllFiles}};
constexpr std::array<ChooserFilter, 2> kVoiceFilters{{{"WAV files", kWavPatterns}, kAllFiles}};
constexpr std::array<ChooserFilter, 1> kAnyFilters{{kAllFiles}};

// Rows stand in the order of FileChooser's enumerators, because fileChooser() indexes by their
// value: VoiceReplacement is 2 and offers WAV files first, Replacement is 3 and offers only "All
// files". Moving an enumerator means moving its row.
constexpr std::array<FileChooserSpec, 5> kChoosers{{
    {"openArchiveDialog", "Select LBA2 VOX file", ChooserPicks::AnyFile, kArchiveFilters, {}},
    {"outputFolderDialog", "Select output directory", ChooserPicks::Folder, {}, "Output directory"},
    {"replaceFileDialog", "Replace with file", ChooserPicks::ExistingFile, kVoiceFilters, {}},
    {"replaceFileDialog", "Replace with file", ChooserPicks::ExistingFile, kAnyFilters, {}},
    {"putBackFolderDialog", "Put back folder", ChooserPicks::Folder, {}, "Folder"},
}};

}  // namespace

const FileChooserSpec& fileChooser(FileChooser chooser) {
  // operator[] is not required to check the index, so chooser must be a declared enumerator.
  return kChoosers[static_cast<std::size_t>(chooser)];
}

}  // namespace zandrop
