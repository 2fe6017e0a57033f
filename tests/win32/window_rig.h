#pragma once

// One driver for the tests of the Win32 window: the real window, driven with
// the messages a person's clicks and keys send, and dialogs answered from a
// script in place of a person.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/main_window.h"

namespace zandrop::test {

// Answers each dialog with the next answer queued for it (nothing: the
// user cancels) and keeps the error boxes' texts. A hook runs while a
// dialog is open, that is while its command runs.
class ScriptedDialogs : public win32::WindowDialogs {
 public:
  std::deque<std::optional<std::string>> archives;
  std::deque<std::optional<std::string>> folders;
  std::deque<std::optional<std::string>> replacements;
  std::vector<std::string> errors;
  std::vector<std::string> errorTitles;
  std::function<void()> whileOpen;
  bool lastReplacementRipperMode = false;

  std::optional<std::string> chooseArchive(HWND, const std::string& folder,
                                           const std::string& file) override;
  std::optional<std::string> chooseOutputFolder(HWND, const std::string& current) override;
  std::optional<std::string> chooseReplacement(HWND, bool ripperMode,
                                               const std::string& startFolder) override;
  void showError(HWND, const std::string& title, const std::string& text) override;

  std::string archiveChooserFolder;  // where the last archive chooser opened

 private:
  std::optional<std::string> next(std::deque<std::optional<std::string>>& answers);
};

class WindowRig {
 public:
  // Clears the remembered folders and place (unless told to keep them, for a
  // test of a second start), then makes and shows the window.
  enum class Settings { Cleared, Kept };
  explicit WindowRig(Settings settings = Settings::Cleared);
  ~WindowRig();

  win32::MainWindow& window() { return *window_; }
  ScriptedDialogs& dialogs() { return dialogs_; }
  bool destroyed() const { return destroyed_; }

  HWND control(Control role) const { return window_->control(role); }
  std::string text(Control role) const;
  bool enabled(Control role) const { return IsWindowEnabled(control(role)) != FALSE; }
  bool visible(Control role) const { return IsWindowVisible(control(role)) != FALSE; }

  // A click as the mouse makes it; a command it starts has run when it returns.
  void click(Control role);
  // The click posted, for a command that waits: it runs in the next pump.
  void postClick(Control role);
  // Handles the messages waiting, until none is left.
  void pump();
  // Handles messages until done() holds or the time is up; false then.
  bool pumpUntil(const std::function<bool()>& done, int maxMs = 10000);

  // Select file answered with path.
  void open(const std::string& path);
  // Select output path answered with folder.
  void chooseOutputFolder(const std::string& folder);
  void selectRows(const std::vector<int>& rows);
  int rowCount() const;
  std::wstring cell(int row, int column) const;
  // A drop of files from Explorer, built in memory as the shell builds it.
  void drop(const std::vector<std::string>& paths);

 private:
  ScriptedDialogs dialogs_;
  std::unique_ptr<win32::MainWindow> window_;
  bool destroyed_ = false;
};

// HKEY_CURRENT_USER\Software\Zandrop\zandrop\<key>: the value's text, or
// nothing when there is none.
std::optional<std::string> registryText(const wchar_t* key, const wchar_t* value);

}  // namespace zandrop::test
