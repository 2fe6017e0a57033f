#pragma once

#include <QString>

namespace zandrop {

// Hands a file to the desktop, which opens it with the program associated
// with its type, and returns at once without waiting for that program.
// params, folder and showCommand are accepted for callers that pass them;
// the desktop's associations take the file alone. Returns true when the
// desktop took the file.
bool openWithAssociatedProgram(const QString& path, const QString& params, const QString& folder,
                               int showCommand);

}  // namespace zandrop
