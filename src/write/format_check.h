#pragma once

// In voice mode a file put back must play as the entry it replaces did: a
// take recorded at another rate, channel count, sample size or encoding is
// played wrong by the game. An entry that is no WAV file has no format to
// hold against a file.

#include <cstddef>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "archive/entry_list.h"
#include "archive/wav_format.h"

namespace zandrop {

struct FormatMismatch {
  std::string file;   // the file as the user named it
  std::string rowId;  // the row's ID as the list shows it ("12", "6_2")
  WavFormat fileFormat;
  WavFormat entryFormat;
};

// The mismatch between file and the entry of row as the archive holds it now
// (its first byte read as "R"; a packed entry, type 1 or 2, by its unpacked
// bytes when unpacked is set), if both are WAV files of different formats.
// Nothing when they agree, or when either is no WAV file (the caller refuses
// a file that is none on its own ground).
std::optional<FormatMismatch> checkFormat(Archive& archive, std::size_t row,
                                          const ListedEntry& entry, const std::string& file,
                                          bool unpacked);

// "take.wav is 44,100 Hz stereo 16-bit PCM; ID 12 is 22,050 Hz mono 16-bit
// PCM: the game would play it wrong". Each program adds what the user can do.
std::string formatMismatchText(const FormatMismatch& mismatch);

}  // namespace zandrop
