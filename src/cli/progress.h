#pragma once

#include <chrono>
#include <string>

namespace zandrop::cli {

// A progress line on stderr, redrawn at most ten times a second, and only
// when stderr is a terminal: logs and pipes get the messages alone.
class TProgressLine {
 public:
  TProgressLine();
  ~TProgressLine();
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  // The text is built only when the line is due for a redraw.
  template <typename MakeText>
  void Show(MakeText makeText) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextDraw_) return;
    nextDraw_ = now + std::chrono::milliseconds(100);
    Draw(makeText());
  }
  // Removes the line, so a message can take its place.
  void Clear();

 private:
  void Draw(const std::string& text);

  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point nextDraw_{};
};

}  // namespace zandrop::cli
