#pragma once

// Paths taken apart by the system's folder separators: "/", and on Windows
// "\" too.

#include <string>
#include <string_view>

namespace zandrop::platform {

// The part of a path after its last folder separator (the whole path when it
// has none).
std::string archiveFileName(std::string_view path);

// The folder part of a path with its trailing separator; empty for a bare name.
std::string folderOfPath(std::string_view path);

// The folder part of a path as a path of its own, to show: without trailing
// separators, except that a root keeps its own ("/", and on Windows "C:\");
// "." for a bare name.
std::string folderAsPath(std::string_view path);

// A folder path ending in exactly one "/" instead of its trailing separators
// ("/" stays "/", "" is "./").
std::string folderWithSeparator(std::string_view folder);

}  // namespace zandrop::platform
