#pragma once

// What the window asks the user in boxes of the system: the session's file
// choosers and the error box. The window reaches them through this seam, so
// that its tests can answer them in place of a person.

#include <windows.h>

#include <optional>
#include <string>

#include "session/file_choosers.h"

namespace zandrop::win32 {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // The chooser opened in folder with file offered (either may be empty);
  // nothing when the user cancels. Paths are UTF-8.
  virtual std::optional<std::string> choose(HWND owner, FileChooser chooser,
                                            const std::string& folder, const std::string& file) = 0;
  virtual void showError(HWND owner, const std::string& title, const std::string& text) = 0;
};

// The shell's file dialog (IFileOpenDialog), made from the chooser's entry
// in the session's table, and MessageBoxW.
class SystemDialogs : public WindowDialogs {
 public:
  std::optional<std::string> choose(HWND owner, FileChooser chooser, const std::string& folder,
                                    const std::string& file) override;
  void showError(HWND owner, const std::string& title, const std::string& text) override;
};

}  // namespace zandrop::win32
