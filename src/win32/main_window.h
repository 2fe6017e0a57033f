#pragma once

// The main window on Windows: a window class of our own with common
// controls, made from the same table of roles, places and captions as the
// Qt window. It draws the session's state and forwards each control to a
// session command; what a command does lives in the session.

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "session/window_layout.h"
#include "session/window_session.h"
#include "session/desktop_services.h"
#include "win32/entry_list.h"
#include "win32/file_dialogs.h"
#include "win32/media_icons.h"

namespace zandrop::win32 {

// A GDI font owned by the window.
struct FontDeleter {
  void operator()(HFONT font) const noexcept { DeleteObject(font); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

class MainWindow : public WindowView {
 public:
  // A window that can be resized and maximized; it paints around its controls.
  static constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  // The command ID of the entry list's "Replace with file…".
  static constexpr int kReplaceCommandId = 1000;

  explicit MainWindow(WindowDialogs& dialogs);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  // Puts the window where it was last time (first time: its specified
  // place and smallest size), kept inside the monitor's work area, shows
  // it, and sets the start folders.
  void show(int showCommand);
  // An archive named on the command line or dropped on the window.
  void openFromOutside(const std::string& path);
  // Called once the window is gone, e.g. to end the message loop.
  void onDestroyed(std::function<void()> handler) { destroyed_ = std::move(handler); }

  // One message of the thread's queue, with the keyboard's dialog
  // navigation (Tab, Return, the arrows) for the window's controls.
  void dispatch(MSG& message);

  HWND handle() const noexcept { return window_; }
  HWND control(Control role) const noexcept { return controls_[static_cast<int>(role)]; }
  static int controlId(Control role) noexcept { return 100 + static_cast<int>(role); }
  const EntryList& entryList() const noexcept { return *entryList_; }
  int dpi() const noexcept { return dpi_; }
  HFONT controlFont(Control role) const;
  HWND toolTips() const noexcept { return toolTips_; }
  const WindowSession& session() const noexcept { return session_; }

  // WindowView.
  void showArchivePath(const std::string& path) override;
  void showOutputFolder(const std::string& folder) override;
  void showRipperMode(bool ripperMode) override;
  void showUnpack(bool unpack) override;
  void showStatus(const std::string& text) override;
  void showEntryCount(std::size_t count) override;
  void showCancel(bool shown) override;
  void showControlStates(const ControlStates& states) override;
  void resetRows() override;
  void appendRows(std::span<const ListedEntry> rows) override;
  void showArchiveChooserAt(const std::string& folder, const std::string& file) override;
  bool rowSelected(std::size_t row) const override;
  std::size_t selectedRowCount() const override;
  void selectOnlyRow(std::size_t row) override;
  std::optional<std::string> chooseArchive() override;
  std::optional<std::string> chooseOutputFolder(const std::string& current) override;
  std::optional<std::string> chooseReplacement(bool ripperMode,
                                               const std::string& startFolder) override;
  void showError(const std::string& text) override;
  void paint() override;
  void handleInput() override;
  void waitForInput(int maxMs) override;
  void endWait() override;
  void closeWindow() override;
  bool openWithAssociatedProgram(const std::string& path) override;
  SoundStart startSound(const std::string& path) override;
  bool soundPlaying() override;
  void stopSound() override;
  std::string rememberedFolder(RememberedFolder which) override;
  void rememberFolder(RememberedFolder which, const std::string& folder) override;
  bool rememberedUnpack() override;
  void rememberUnpack(bool unpack) override;
  std::string programFolder() override;
  std::string homeFolder() override;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // main_window_controls.cpp: making, scaling and placing the controls;
  // main_window_place.cpp: the window's own place.
  void buildControls();
  void buildToolTips();
  void setTabOrder();
  void applyDpi(int dpi);
  void layOutControls();
  int scaled(int logical) const noexcept { return MulDiv(logical, dpi_, 96); }
  SIZE frameSizeFor(int clientWidth, int clientHeight) const;
  void restorePlace(int showCommand);
  void rememberPlace() const;
  void keepOnScreen();

  // main_window_events.cpp: what the controls and the window's own events start.
  void onCommand(int id, int code);
  LRESULT onNotify(const NMHDR& header);
  void onContextMenu(HWND source, LPARAM where);
  void onDrop(HDROP drop);
  void onClose();
  void restoreFocus();

  WindowDialogs& dialogs_;
  WindowSession session_;
  std::string title_;  // the application title, for boxes
  HWND window_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  std::unique_ptr<EntryList> entryList_;
  HWND toolTips_ = nullptr;
  int dpi_ = 96;
  OwnedFont dialogFont_;
  OwnedFont boldFont_;
  std::array<OwnedIcon, 3> mediaIcons_;  // play, stop current, stop all

  std::string chooserFolder_;  // where the archive chooser opens
  std::string chooserFile_;    // and the file it offers
  bool replaceEnabled_ = false;
  bool shownBusy_ = false;
  HWND focusBeforeCommand_ = nullptr;
  bool waitEnded_ = false;
  std::function<void()> destroyed_;
};

}  // namespace zandrop::win32
