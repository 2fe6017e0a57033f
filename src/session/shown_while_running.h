#pragma once

// What the window shows only while a command runs, Cancel and the progress
// bar, each held by an object so that it goes whichever way the command ends.

#include <algorithm>
#include <cstddef>

#include "session/window_session.h"

namespace zandrop {

class WindowSession::CancelShown {
 public:
  explicit CancelShown(WindowSession& session) : session_(session) { show(true); }
  ~CancelShown() { show(false); }
  CancelShown(const CancelShown&) = delete;
  CancelShown& operator=(const CancelShown&) = delete;

 private:
  void show(bool shown) noexcept {
    session_.cancelShown_ = shown;
    try {
      session_.updateControls();
    } catch (...) {
      // The controls are drawn again when the command ends.
    }
  }

  WindowSession& session_;
};

class WindowSession::ProgressShown {
 public:
  // The progress of a run of total files.
  ProgressShown(WindowSession& session, std::size_t total) : session_(session) {
    session_.progress_ = {0, total};
    show(true);
  }
  // The progress of a rewrite, in KiB of the new archive.
  enum class Kibibytes { Counted };
  ProgressShown(WindowSession& session, std::size_t totalKiB, Kibibytes) : session_(session) {
    session_.progress_ = {0, totalKiB};
    session_.progressInKibibytes_ = true;
    show(true);
  }
  ~ProgressShown() {
    show(false);
    session_.progressInKibibytes_ = false;
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

  // One more file written; shown at the next paint.
  void written() noexcept {
    RunProgress& progress = session_.progress_;
    ++progress.done;
    progress.total = std::max(progress.total, progress.done);
  }
  // How far a rewrite has come; shown at the next paint.
  void set(std::size_t done, std::size_t total) noexcept {
    session_.progress_ = {std::min(done, total), total};
  }
  std::size_t done() const noexcept { return session_.progress_.done; }
  std::size_t total() const noexcept { return session_.progress_.total; }

 private:
  void show(bool shown) noexcept {
    session_.progressShown_ = shown;
    try {
      if (shown) session_.paintNow();
      session_.updateControls();
    } catch (...) {
      // The controls are drawn again when the command ends.
    }
  }

  WindowSession& session_;
};

}  // namespace zandrop
