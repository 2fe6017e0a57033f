#pragma once

#include <QString>

namespace zandrop {

// Hands a file to the desktop, which opens it with the program associated
// with its type, and returns without waiting for that program. Asking the
// desktop for the association runs the caller's event loop meanwhile.
// params, folder and showCommand are accepted for callers that pass them;
// the desktop's associations take the file alone. Returns false, and opens
// nothing, when the desktop has no program for the file's type or cannot be
// reached.
bool openWithAssociatedProgram(const QString& path, const QString& params, const QString& folder,
                               int showCommand);

// Whether the desktop names a default program for the type of the file at
// path; true when the desktop cannot be asked.
bool hasAssociatedProgram(const QString& path);

}  // namespace zandrop
