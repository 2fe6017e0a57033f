/*
 * Drives a real window on the test's own thread: input goes in as sent or posted messages, and
 * results are read back from the controls. Actions that open a dialog queue the answer first and
 * then click, because the command asks for it before the click returns. The scripted dialogs log
 * the request, run the hook, and only then take the answer. Posted work is carried out by pump(),
 * which several actions call before they return, so a test can check the outcome at once.
 */
#include "win32/window_rig.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <span>

#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/registry_settings.h"

namespace zandrop::test {

namespace {

// A timer callback gets no pointer of the caller's, so the function to run is kept in this one
// shared place. Two tickers alive together would share it: the later one's function replaces the
// earlier one's.
std::function<void()>& currentTick() {
  static std::function<void()> tick;
  return tick;
}

// A key's lParam as the keyboard sends it: a repeat count of one and its
// scan code.
LPARAM keyData(WPARAM virtualKey, bool up) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(virtualKey), 0)) << 16;
  // Bits 30 and 31 are set for a release: the key was down before, and is now going up.
  return 1 | scan | (up ? (LPARAM{3} << 30) : 0);
}

// The next answer queued, or the given one when none is.
template <typename Answer>
Answer nextAnswer(std::deque<Answer>& answers, Answer none) {
  if (answers.empty()) return none;
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> ScriptedDialogs::choose(HWND owner, FileChooser chooser,
                                                   const std::string& folder,
                                                   const std::string& file) {
  return chooseTitled(owner, chooser, folder, file, {});
}

std::optional<std::string> ScriptedDialogs::chooseTitled(HWND, FileChooser chooser,
                                                         const std::string& folder,
                                                         const std::string& file,
                                                         const std::string& title) {
  asked.push_back({chooser, folder, file, title});
  if (whileOpen) whileOpen();
  // The queue is picked by chooser, and whatever is none of the three named falls to replacements.
  auto& answers = chooser == FileChooser::Archive         ? archives
                  : chooser == FileChooser::OutputFolder  ? folders
                  : chooser == FileChooser::PutBackFolder ? putBackFolders
                                                          : replacements;
  // Taken after the hook has run, so an answer the hook queues still counts for this dialog.
  return nextAnswer(answers, std::optional<std::string>());
}

// Returns at once and does not run the hook. Title and text are pushed together, so equal indexes
// in the two lists belong to one box.
void ScriptedDialogs::showError(HWND, const std::string& title, const std::string& text) {
  errorTitles.push_back(title);
  errors.push_back(text);
}

bool ScriptedDialogs::askYesNo(HWND, const std::string& title, const std::string& text) {
  questions.push_back({title, text});
  if (whileOpen) whileOpen();
  return nextAnswer(yesNoAnswers, false);
}

std::optional<std::vector<bool>> ScriptedDialogs::showPutBackBox(HWND, const PutBackBox& box, HFONT,
                                                                 int) {
  putBackBoxes.push_back(box);
  if (whileOpen) whileOpen();
  return nextAnswer(putBackAnswers, std::optional<std::vector<bool>>());
}

Ticker::Ticker(std::function<void()> tick) {
  currentTick() = std::move(tick);
  // With no window given, the timer's messages go to this thread and the callback runs when one is
  // dispatched. A tick that itself handles messages, for instance by clicking through the rig, can
  // therefore be entered again before it returns.
  timer_ = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    if (currentTick()) currentTick()();
  });
}

Ticker::~Ticker() {
  KillTimer(nullptr, timer_);
  // KillTimer leaves a timer message already queued where it is. A late one finds the function
  // empty and does nothing.
  currentTick() = nullptr;
}

WindowRig::WindowRig(Settings settings, int showCommand) {
  // Runs before the window is made, so a first start is what the window sees. The result is
  // ignored: a missing key is already the wanted state.
  if (settings == Settings::Cleared) RegDeleteTreeW(HKEY_CURRENT_USER, win32::kSettingsKey);
  window_ = std::make_unique<win32::MainWindow>(dialogs_);
  window_->onDestroyed([this] { destroyed_ = true; });
  window_->show(showCommand);
  pump();
}

WindowRig::~WindowRig() {
  // Done here and not left to the members' own destruction, so that destroyed_ still exists when
  // the callback sets it. The pump after it finds window_ null and dispatches plainly.
  window_.reset();
  pump();
}

std::string WindowRig::text(Control role) const { return win32::windowTextUtf8(control(role)); }

std::string WindowRig::caption() const { return win32::windowTextUtf8(window_->handle()); }

bool WindowRig::checked(Control role) const {
  return SendMessageW(control(role), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::optional<Control> WindowRig::focused() const {
  HWND focus = GetFocus();
  for (const ControlPlace& place : windowLayout())
    if (control(place.control) == focus) return place.control;
  return std::nullopt;
}

void WindowRig::click(Control role) {
  SendMessageW(control(role), BM_CLICK, 0, 0);
  pump();
}

void WindowRig::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Asked again for each message, since handling one may destroy the window while others still
    // wait.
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
  // The condition is tested before the clock, so one that already holds gives true even with maxMs
  // at 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump();
    // Sleeps until a message arrives, at most 20 ms, so a condition that changes without a message
    // is still noticed.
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
  for (int row : rows)
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  pump();
}

int WindowRig::rowCount() const { return ListView_GetItemCount(control(Control::EntryView)); }

int WindowRig::selectedCount() const {
  return static_cast<int>(ListView_GetSelectedCount(control(Control::EntryView)));
}

// Text beyond 63 characters is cut, as the buffer also holds the closing 0.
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
  // For the paths "a" and "bc" the names are a, 0, b, c, 0, 0: six characters, 12 bytes after the
  // 20 of the header.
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

void WindowRig::key(HWND target, WPARAM virtualKey, Ctrl ctrl) {
  // Posted keys leave the keyboard's state as it is: Ctrl is set there.
  BYTE keys[256] = {};
  // The whole table is read because SetKeyboardState writes all 256 keys; only Ctrl's byte is
  // altered, where 0x80 means held down.
  GetKeyboardState(keys);
  const BYTE before = keys[VK_CONTROL];
  keys[VK_CONTROL] = ctrl == Ctrl::Down ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageW(target, WM_KEYDOWN, virtualKey, keyData(virtualKey, false));
  PostMessageW(target, WM_KEYUP, virtualKey, keyData(virtualKey, true));
  // Must come before Ctrl is put back, as the posted keys are handled here and Ctrl is looked up
  // at that time.
  pump();
  keys[VK_CONTROL] = before;
  SetKeyboardState(keys);
}

void WindowRig::chooseMenuItem(int index) {
  HWND list = control(Control::EntryView);
  // Waiting in the queue, the keys are read by the menu's own loop once the
  // menu is open.
  for (int i = 0; i <= index; ++i) PostMessageW(list, WM_KEYDOWN, VK_DOWN, keyData(VK_DOWN, false));
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, keyData(VK_RETURN, false));
  // Does not return until the menu has closed, which is why the keys are posted first. The
  // position -1 tells that the keyboard asked for the menu.
  SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
  pump();
}

void WindowRig::chooseMenuCommand(Command command) {
  const std::span<const MenuItem> items = entryMenu();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].command == command) return chooseMenuItem(static_cast<int>(i));
  // Fails the test without ending it, and no menu is opened.
  ADD_FAILURE() << "no menu item runs the command";
}

void WindowRig::moveToDpi(int dpi) {
  RECT frame{};
  GetWindowRect(window_->handle(), &frame);
  const int now = window_->dpi();
  // The top left corner stays and the size is scaled: 800 pixels wide at 96 DPI becomes 1200 at
  // 144.
  RECT suggested{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, dpi, now),
                 frame.top + MulDiv(frame.bottom - frame.top, dpi, now)};
  SendMessageW(window_->handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  pump();
}

void WindowRig::resizeClient(int width, int height) {
  HWND window = window_->handle();
  RECT frame{0, 0, width, height};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                           static_cast<UINT>(window_->dpi()));
  // The adjusted frame starts at negative offsets, so its size is taken as differences.
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::string> registryText(const wchar_t* key, const wchar_t* value) {
  const std::wstring path = std::wstring(win32::kSettingsKey) + L"\\" + key;
  wchar_t text[1024];
  DWORD bytes = sizeof text;
  // Text too long for the buffer, or a value of another type, gives nothing, just as a missing
  // value does.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return platform::utf8FromWide(text);
}

}  // namespace zandrop::test
