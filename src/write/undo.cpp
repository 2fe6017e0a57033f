#include "write/undo.h"

namespace zandrop {

std::string undoFilePath(const std::string& archivePath) { return archivePath + ".zandrop-undo"; }

bool canKeepForUndo(const std::string&, std::int64_t) { return false; }

bool keepForUndo(const platform::File&, std::int64_t, const std::string&) { return false; }

void undoRewrite(const std::string&, const platform::FileIdentity&) {}

void discardUndo(const std::string&) {}

}  // namespace zandrop
