/*
 * Draws and erases one line in place on stderr; shown_ records whether there is anything to erase,
 * so clear() may be called at any time.
 */
#include "cli/progress.h"

#include <cstdio>

#include "cli/system.h"

namespace zandrop::cli {

ProgressLine::ProgressLine() : enabled_(stderrIsTerminal()) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::draw(const std::string& text) {
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
  // Lets the next show() draw at once instead of waiting out the rest of its 100 ms.
  nextDraw_ = {};
}

}  // namespace zandrop::cli
