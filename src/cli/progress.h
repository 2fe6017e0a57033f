#pragma once

#include <chrono>
#include <string>

namespace zandrop::cli {

// A progress line on stderr, redrawn at most ten times a second, and only
// when stderr is a terminal: logs and pipes get the messages alone.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The text is built only when the line is due for a redraw.
  template <typename MakeText>
  void show(MakeText makeText) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextDraw_) return;
    nextDraw_ = now + std::chrono::milliseconds(100);
    draw(makeText());
  }
  // Removes the line, so a message can take its place.
  void clear();

 private:
  void draw(const std::string& text);

  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point nextDraw_{};
};

}  // namespace zandrop::cli
