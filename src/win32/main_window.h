#pragma once

// The main window on Windows: a window class of our own with common
// controls, built from the session's tables (controls by kind, places, tab
// order, menu, choosers, columns, texts). It draws what the session shows
// and forwards each control to it; what the window does lives in the
// session.

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/desktop_services.h"
#include "session/window_layout.h"
#include "session/window_session.h"
#include "session/window_view.h"
#include "win32/entry_list.h"
#include "win32/file_dialogs.h"
#include "win32/gdi_handles.h"
#include "win32/media_icons.h"
#include "win32/progress_bar.h"
#include "win32/taskbar_progress.h"

namespace zandrop::win32 {

class MainWindow : private WindowView, private DesktopServices {
 public:
  // A window that can be resized and maximized; it paints around its controls.
  static constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

  explicit MainWindow(WindowDialogs& dialogs);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  // Puts the window where it was last time (first time: its first place and
  // smallest size), kept inside the monitor's work area, shows it, and
  // starts the session.
  void show(int showCommand);
  // Archives named on the command line or dropped on the window.
  void openFromOutside(const std::vector<std::string>& paths);
  // Called once the window is gone, e.g. to end the message loop.
  void onDestroyed(std::function<void()> handler) { destroyed_ = std::move(handler); }

  // One message of the thread's queue, with the keyboard's dialog
  // navigation (Tab, Return, the arrows) for the window's controls.
  void dispatch(MSG& message);

  HWND handle() const noexcept { return window_; }
  HWND control(Control role) const noexcept { return controls_[static_cast<int>(role)]; }
  static int controlId(Control role) noexcept { return kFirstControlId + static_cast<int>(role); }
  const EntryList& entryList() const noexcept { return *entryList_; }
  const TaskbarProgress& taskbarProgress() const noexcept { return taskbar_; }
  int dpi() const noexcept { return dpi_; }
  HFONT controlFont(Control role) const;
  HWND toolTips() const noexcept { return toolTips_; }
  const WindowSession& session() const noexcept { return session_; }

 private:
  static constexpr int kFirstControlId = 100;

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // main_window_controls.cpp: making, scaling and placing the controls.
  // The fonts and pictures at dpi; applyFonts() hands them to the controls.
  void makeFonts(int dpi);
  void applyFonts();
  void buildControls();
  HWND makeControl(const ControlPlace& place);
  void buildToolTips();
  void setTabOrder();
  void layOutControls();
  int scaled(int logical) const noexcept { return MulDiv(logical, dpi_, 96); }

  // main_window_place.cpp: the window's own place.
  SIZE frameSizeFor(int clientWidth, int clientHeight) const;
  void restorePlace(int showCommand);
  void rememberPlace() const;
  void keepOnScreen();

  // main_window_events.cpp: what the controls and the window's own events start.
  void onCommand(int id, int code, HWND source);
  LRESULT onNotify(const NMHDR& header);
  void onDrop(HDROP drop);
  void onClose();
  // A menu item's shortcut pressed anywhere in the window runs its command
  // when the item could: true when the key was one.
  bool runShortcut(const MSG& message);
  // Whether the window took care of the focus; else the system does.
  bool onActivate(bool active, bool minimized);
  static LRESULT CALLBACK cancelProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
  std::optional<Control> roleOf(HWND handle) const;

  // main_window_view.cpp: WindowView, what the session asks the window to draw.
  void showCaption(const std::string& caption) override;
  void showArchivePath(const std::string& path) override;
  void showOutputFolder(const std::string& folder) override;
  void showRipperMode(bool ripperMode) override;
  void showUnpack(bool unpack) override;
  void showStatus(const std::string& text) override;
  void showEntryCount(std::size_t count) override;
  void showProgress(const RunProgress& progress, const std::string& text) override;
  void showControlStates(const ControlStates& states) override;
  void resetRows() override;
  void appendRows(std::span<const ListedEntry> rows) override;
  bool rowSelected(std::size_t row) const override;
  std::size_t selectedRowCount() const override;
  void selectOnlyRow(std::size_t row) override;
  std::optional<Control> focusedControl() const override;
  void focusControl(Control control) override;
  void showError(const std::string& text) override;
  void paint() override;
  void handleInput() override;
  void waitForInput(int maxMs) override;
  void endWait() override;
  void closeWindow() override;

  // main_window_desktop.cpp: DesktopServices, what the session asks of the desktop.
  std::optional<std::string> choose(FileChooser chooser, const std::string& folder,
                                    const std::string& file, const std::string& title) override;
  bool openWithAssociatedProgram(const std::string& path) override;
  bool openFolder(const std::string& folder) override;
  bool askYesNo(const std::string& title, const std::string& text) override;
  std::optional<std::vector<bool>> showPutBackBox(const PutBackBox& box) override;
  SoundStart startSound(const std::string& path) override;
  bool soundPlaying() override;
  void stopSound() override;
  void releaseSoundDevice() override;
  std::string rememberedFolder(RememberedFolder which) override;
  void rememberFolder(RememberedFolder which, const std::string& folder) override;
  bool rememberedUnpack() override;
  void rememberUnpack(bool unpack) override;
  std::string programFolder() override;
  std::string homeFolder() override;

  WindowDialogs& dialogs_;
  WindowSession session_;
  std::string title_;  // the application title, for boxes
  HWND window_ = nullptr;
  int dpi_ = 96;
  // Made before the controls, which are drawn in them from the start.
  OwnedFont dialogFont_;
  OwnedFont boldFont_;
  std::array<OwnedIcon, 3> mediaIcons_;  // play, stop current, stop all
  std::array<HWND, kControlCount> controls_{};
  std::unique_ptr<EntryList> entryList_;
  std::unique_ptr<ProgressBar> progressBar_;
  HWND toolTips_ = nullptr;
  std::wstring statusTip_;  // the status line's tip while it is cut short
  TaskbarProgress taskbar_;
  // The control that had the focus before Cancel took it, and the one that
  // had it as the window was left.
  HWND focusBeforeCancel_ = nullptr;
  HWND focusWhenLeft_ = nullptr;
  bool waitEnded_ = false;
  std::function<void()> destroyed_;
};

}  // namespace zandrop::win32
