// What the window's controls and its own events start: each control's
// command or request, the entry list's notifications and menu, drops and
// closing.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>

#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/main_window.h"

namespace zandrop::win32 {

namespace {

// The command each button starts, where it starts one.
std::optional<Command> commandOf(Control control) {
  switch (control) {
    case Control::SelectFileButton:
      return Command::SelectFile;
    case Control::OutputFolderButton:
      return Command::ChooseOutputFolder;
    case Control::ExtractAllButton:
      return Command::ExtractAll;
    case Control::ExtractSelectedButton:
      return Command::ExtractSelected;
    case Control::PlayButton:
      return Command::Play;
    case Control::RunFileButton:
      return Command::RunFile;
    default:
      return std::nullopt;
  }
}

}  // namespace

void MainWindow::onCommand(int id, int code) {
  if (id == kReplaceCommandId) return session_.run(Command::Replace);
  const int index = id - controlId(Control::StatusLabel);
  if (index < 0 || index >= kControlCount) return;
  const auto role = static_cast<Control>(index);
  if (role == Control::ExtensionEdit) {
    // A running command reads the extension afresh for each entry.
    if (code != EN_CHANGE) return;
    return session_.setExtension(windowTextUtf8(control(role)));
  }
  if (code != BN_CLICKED) return;
  // The requests act at once, also while a command runs.
  switch (role) {
    case Control::CancelButton:
      return session_.requestCancel();
    case Control::StopCurrentButton:
      return session_.stopCurrent();
    case Control::StopAllButton:
      return session_.stopAll();
    case Control::RipperModeBox:
      return session_.setRipperMode(SendMessageW(control(role), BM_GETCHECK, 0, 0) == BST_CHECKED);
    case Control::UnpackBox:
      return session_.setUnpack(SendMessageW(control(role), BM_GETCHECK, 0, 0) == BST_CHECKED);
    default:
      if (const std::optional<Command> command = commandOf(role)) session_.run(*command);
  }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
  if (header.hwndFrom != entryList_->handle()) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED:
      if (reinterpret_cast<const NMLISTVIEW&>(header).uChanged & LVIF_STATE) {
        entryList_->selectionChanged();
        session_.selectionChanged();
      }
      return 0;
    case LVN_ODSTATECHANGED:
      entryList_->selectionChanged();
      session_.selectionChanged();
      return 0;
    case LVN_ITEMACTIVATE:  // Return or a double-click; ignored while a command runs
      session_.run(Command::Activate);
      return 0;
    case LVN_GETDISPINFOW: {
      // The texts of cells asked for by others than the drawing: the
      // keyboard's search, accessibility, LVM_GETITEMTEXT.
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      if ((info.item.mask & LVIF_TEXT) && info.item.pszText != nullptr &&
          info.item.cchTextMax > 0) {
        const std::wstring text =
            entryList_->cellText(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem);
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
      }
      return 0;
    }
    default:
      return 0;
  }
}

void MainWindow::onContextMenu(HWND source, LPARAM where) {
  if (source != entryList_->handle()) return;
  POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (where == -1) {
    // The menu key or Shift+F10: the menu opens at the focused row.
    RECT row{};
    const int focused = entryList_->focusedRow();
    if (focused < 0 || !ListView_GetItemRect(source, focused, &row, LVIR_LABEL))
      row = RECT{0, 0, 0, 0};
    at = {row.left, row.bottom};
    ClientToScreen(source, &at);
  }
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (replaceEnabled_ ? 0 : MF_GRAYED), kReplaceCommandId,
              L"Replace with file\u2026");
  // The menu closes before its command runs: the command does not run inside
  // the menu's own message loop.
  const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                      at.y, window_, nullptr);
  DestroyMenu(menu);
  if (chosen == kReplaceCommandId) session_.run(Command::Replace);
}

void MainWindow::onDrop(HDROP drop) {
  // The first of the dropped files; the session refuses it while a command runs.
  std::wstring path;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  if (length > 0) {
    path.resize(length + 1);
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
  }
  DragFinish(drop);
  if (!path.empty()) session_.openFromOutside(platform::utf8FromWide(path));
}

void MainWindow::onClose() {
  // During a command, the command is asked to stop; the window closes when
  // it has ended.
  if (!session_.requestClose()) return;
  rememberPlace();
  DestroyWindow(window_);
}

void MainWindow::restoreFocus() {
  // Back where the user had it before the command, else on the list.
  HWND target = focusBeforeCommand_;
  if (target == nullptr || target == control(Control::CancelButton) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target))
    target = entryList_->handle();
  SetFocus(target);
}

}  // namespace zandrop::win32
