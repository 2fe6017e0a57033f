#include "win32/window_rig.h"

#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>

#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/registry_settings.h"

namespace zandrop::test {

std::optional<std::string> ScriptedDialogs::next(std::deque<std::optional<std::string>>& answers) {
  if (whileOpen) whileOpen();
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDialogs::chooseArchive(HWND, const std::string& folder,
                                                          const std::string&) {
  archiveChooserFolder = folder;
  return next(archives);
}

std::optional<std::string> ScriptedDialogs::chooseOutputFolder(HWND, const std::string&) {
  return next(folders);
}

std::optional<std::string> ScriptedDialogs::chooseReplacement(HWND, bool ripperMode,
                                                              const std::string&) {
  lastReplacementRipperMode = ripperMode;
  return next(replacements);
}

void ScriptedDialogs::showError(HWND, const std::string& title, const std::string& text) {
  errorTitles.push_back(title);
  errors.push_back(text);
}

WindowRig::WindowRig(Settings settings) {
  if (settings == Settings::Cleared) RegDeleteTreeW(HKEY_CURRENT_USER, win32::kSettingsKey);
  window_ = std::make_unique<win32::MainWindow>(dialogs_);
  window_->onDestroyed([this] { destroyed_ = true; });
  window_->show(SW_SHOWNORMAL);
  pump();
}

WindowRig::~WindowRig() {
  window_.reset();
  pump();
}

std::string WindowRig::text(Control role) const { return win32::windowTextUtf8(control(role)); }

void WindowRig::click(Control role) {
  SendMessageW(control(role), BM_CLICK, 0, 0);
  pump();
}

void WindowRig::postClick(Control role) { PostMessageW(control(role), BM_CLICK, 0, 0); }

void WindowRig::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (destroyed_ || window_ == nullptr) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      window_->dispatch(message);
    }
  }
}

bool WindowRig::pumpUntil(const std::function<bool()>& done, int maxMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

void WindowRig::open(const std::string& path) {
  dialogs_.archives.push_back(path);
  click(Control::SelectFileButton);
}

void WindowRig::chooseOutputFolder(const std::string& folder) {
  dialogs_.folders.push_back(folder);
  click(Control::OutputFolderButton);
}

void WindowRig::selectRows(const std::vector<int>& rows) {
  HWND list = control(Control::EntryView);
  // As clicks do: the rows are selected, and the last one has the focus.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int row : rows) {
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  pump();
}

int WindowRig::rowCount() const { return ListView_GetItemCount(control(Control::EntryView)); }

std::wstring WindowRig::cell(int row, int column) const {
  wchar_t text[64] = {};
  ListView_GetItemText(control(Control::EntryView), row, column, text, 64);
  return text;
}

void WindowRig::drop(const std::vector<std::string>& paths) {
  // DROPFILES, then each path and its 0, then one more 0.
  std::wstring names;
  for (const std::string& path : paths) names += platform::wideFromUtf8(path) + L'\0';
  names += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The window takes the drop and frees it.
  PostMessageW(window_->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

std::optional<std::string> registryText(const wchar_t* key, const wchar_t* value) {
  const std::wstring path = std::wstring(win32::kSettingsKey) + L"\\" + key;
  wchar_t text[1024];
  DWORD bytes = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return platform::utf8FromWide(text);
}

}  // namespace zandrop::test
