#pragma once

// What the window asks the user in boxes: the session's file choosers, the
// error box, the Yes/No question and the box of Put back folder…. The window
// reaches them through this seam, so that its tests can answer them in place
// of a person.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "session/file_choosers.h"
#include "session/put_back_box.h"

namespace zandrop::win32 {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // The chooser opened in folder with file offered (either may be empty);
  // nothing when the user cancels. Paths are UTF-8.
  virtual std::optional<std::string> choose(HWND owner, FileChooser chooser,
                                            const std::string& folder, const std::string& file) = 0;
  virtual void showError(HWND owner, const std::string& title, const std::string& text) = 0;

  // The chooser under a title of the caller's when it is not empty, such as
  // the row a replacement is for; the chooser's own title by default.
  virtual std::optional<std::string> chooseTitled(HWND owner, FileChooser chooser,
                                                  const std::string& folder,
                                                  const std::string& file,
                                                  const std::string& title);
  // The system's question box with Yes and No, No the default: true for Yes.
  virtual bool askYesNo(HWND owner, const std::string& title, const std::string& text);
  // The box of Put back folder… (put_back_dialog.h), in the window's font at
  // its DPI: nothing when cancelled, else whether each confirmable line was
  // ticked.
  virtual std::optional<std::vector<bool>> showPutBackBox(HWND owner, const PutBackBox& box,
                                                          HFONT font, int dpi);
};

// The shell's file dialog (IFileOpenDialog), made from the chooser's entry
// in the session's table, and MessageBoxW.
class SystemDialogs : public WindowDialogs {
 public:
  std::optional<std::string> choose(HWND owner, FileChooser chooser, const std::string& folder,
                                    const std::string& file) override;
  void showError(HWND owner, const std::string& title, const std::string& text) override;
  std::optional<std::string> chooseTitled(HWND owner, FileChooser chooser,
                                          const std::string& folder, const std::string& file,
                                          const std::string& title) override;
};

}  // namespace zandrop::win32
