#pragma once

#include <span>
#include <string>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "write/manifest.h"

namespace zandrop {

// Bytes of no entry up to this many are written into the manifest itself;
// longer runs go into a file of their own beside it.
inline constexpr std::int64_t kInlineBytesLimit = 256;

// The name of the file that holds the bytes of no entry at offset.
std::string bytesFileName(const std::string& archivePath, std::int64_t offset);

// Fills manifest with the layout of a whole archive whose rows were all
// extracted: rowEntries[row] describes the file written for each row of
// layout. Runs of bytes of no entry longer than kInlineBytesLimit are saved
// into folder (which ends with "/"), like any extracted file. The layout must
// be one a rewrite can keep.
void describeLayout(Archive& archive, const ArchiveLayout& layout,
                    std::span<const ManifestEntry> rowEntries, const std::string& folder,
                    Manifest& manifest);

}  // namespace zandrop
