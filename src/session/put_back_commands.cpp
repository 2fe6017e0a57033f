// "Put back folder…", "Undo" and "Open output folder".

#include "session/window_session.h"

namespace zandrop {

void WindowSession::putBackFolder() {}

void WindowSession::undoRewrite() {}

void WindowSession::openOutputFolder() {}

void WindowSession::rewriteKept(bool kept) { undoKept_ = kept; }

void WindowSession::forgetUndo() { undoKept_ = false; }

}  // namespace zandrop
