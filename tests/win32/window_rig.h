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

// Answers each chooser and box with the next answer queued for it (none
// queued: the user cancels, or says No) and keeps what it was asked and the
// error boxes' texts. A hook runs while a dialog is open, that is while its
// command runs.
class ScriptedDialogs : public win32::WindowDialogs {
 public:
  std::deque<std::optional<std::string>> archives;        // Select file
  std::deque<std::optional<std::string>> folders;         // Select output path
  std::deque<std::optional<std::string>> replacements;    // Replace with file, either mode
  std::deque<std::optional<std::string>> putBackFolders;  // Put back folder
  std::deque<bool> yesNoAnswers;
  // Put back folder's box: whether each confirmable line is ticked, or
  // nothing for Cancel.
  std::deque<std::optional<std::vector<bool>>> putBackAnswers;
  struct Asked {
    FileChooser chooser;
    std::string folder;
    std::string file;
    std::string title;  // the caller's title; empty: the chooser's own
  };
  std::vector<Asked> asked;
  struct Question {
    std::string title;
    std::string text;
  };
  std::vector<Question> questions;
  std::vector<PutBackBox> putBackBoxes;
  std::vector<std::string> errors;
  std::vector<std::string> errorTitles;
  std::function<void()> whileOpen;

  std::optional<std::string> choose(HWND owner, FileChooser chooser, const std::string& folder,
                                    const std::string& file) override;
  std::optional<std::string> chooseTitled(HWND owner, FileChooser chooser,
                                          const std::string& folder, const std::string& file,
                                          const std::string& title) override;
  void showError(HWND owner, const std::string& title, const std::string& text) override;
  bool askYesNo(HWND owner, const std::string& title, const std::string& text) override;
  std::optional<std::vector<bool>> showPutBackBox(HWND owner, const PutBackBox& box, HFONT font,
                                                  int dpi) override;
};

// Calls tick every few milliseconds wherever the thread handles messages,
// also inside a running command's own loops, for as long as it lives.
class Ticker {
 public:
  explicit Ticker(std::function<void()> tick);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  UINT_PTR timer_;
};

class WindowRig {
 public:
  // Clears the remembered folders and place (unless told to keep them, for a
  // test of a second start), then makes and shows the window.
  enum class Settings { Cleared, Kept };
  explicit WindowRig(Settings settings = Settings::Cleared, int showCommand = SW_SHOWNORMAL);
  ~WindowRig();

  win32::MainWindow& window() { return *window_; }
  ScriptedDialogs& dialogs() { return dialogs_; }
  bool destroyed() const { return destroyed_; }

  HWND control(Control role) const { return window_->control(role); }
  std::string text(Control role) const;
  std::string caption() const;
  bool enabled(Control role) const { return IsWindowEnabled(control(role)) != FALSE; }
  bool visible(Control role) const { return IsWindowVisible(control(role)) != FALSE; }
  bool checked(Control role) const;
  std::optional<Control> focused() const;

  // A click as the mouse makes it; a command it starts has run when it returns.
  void click(Control role);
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
  int selectedCount() const;
  std::wstring cell(int row, int column) const;
  // A drop of files from Explorer, built in memory as the shell builds it.
  void drop(const std::vector<std::string>& paths);
  // A key pressed on a control, Ctrl held down when asked.
  enum class Ctrl { Up, Down };
  void key(HWND target, WPARAM virtualKey, Ctrl ctrl = Ctrl::Up);
  // The entry list's menu opened with the menu key, its item at index
  // (of the session's table) chosen with the arrow keys and Return, as a
  // person does.
  void chooseMenuItem(int index);
  // The item of the session's menu table that runs command, chosen so.
  void chooseMenuCommand(Command command);
  // The window moved to a monitor of the given DPI.
  void moveToDpi(int dpi);
  // The window's client area made this large, in physical pixels.
  void resizeClient(int width, int height);

 private:
  ScriptedDialogs dialogs_;
  std::unique_ptr<win32::MainWindow> window_;
  bool destroyed_ = false;
};

// HKEY_CURRENT_USER\Software\Zandrop\zandrop\<key>: the value's text, or
// nothing when there is none.
std::optional<std::string> registryText(const wchar_t* key, const wchar_t* value);

}  // namespace zandrop::test
