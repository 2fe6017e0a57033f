#pragma once

// What the window asks the user in boxes of the system: which file, which
// folder, and the error box. The window reaches them through this seam, so
// that its tests can answer them in place of a person.

#include <windows.h>

#include <optional>
#include <string>

namespace zandrop::win32 {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // Each returns nothing when the user cancels. Paths are UTF-8.
  virtual std::optional<std::string> chooseArchive(HWND owner, const std::string& folder,
                                                   const std::string& file) = 0;
  virtual std::optional<std::string> chooseOutputFolder(HWND owner, const std::string& current) = 0;
  virtual std::optional<std::string> chooseReplacement(HWND owner, bool ripperMode,
                                                       const std::string& startFolder) = 0;
  virtual void showError(HWND owner, const std::string& title, const std::string& text) = 0;
};

// The shell's file dialogs (IFileOpenDialog) and MessageBoxW.
class SystemDialogs : public WindowDialogs {
 public:
  std::optional<std::string> chooseArchive(HWND owner, const std::string& folder,
                                           const std::string& file) override;
  std::optional<std::string> chooseOutputFolder(HWND owner, const std::string& current) override;
  std::optional<std::string> chooseReplacement(HWND owner, bool ripperMode,
                                               const std::string& startFolder) override;
  void showError(HWND owner, const std::string& title, const std::string& text) override;
};

}  // namespace zandrop::win32
