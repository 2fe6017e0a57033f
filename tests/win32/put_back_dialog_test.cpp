// The box of Put back folder… itself, shown for real and answered with the
// keys a person presses: what it shows, what it answers, and its scale.

#include "win32/put_back_dialog.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

// Every list and the note are filled, so one box shows all the parts at once; tests clear lists on
// their own copy for the other cases. The summary is plain text that agrees with the lists by
// hand: two lines going back, two confirmable, one refused.
PutBackBox fullBox() {
  PutBackBox box;
  box.title = "Put back folder";
  box.summary = "2 files go back, 2 only when ticked, 1 is refused.";
  box.goingBack = {"ID 1  SPEECH.VOX_1.wav  +1,204 bytes", "ID 2  SPEECH.VOX_2.wav  -12 bytes"};
  box.confirmable = {"ID 3  SPEECH.VOX_3.wav  44,100 Hz stereo; the entry is 8,000 Hz mono",
                     "ID 4  SPEECH.VOX_4.wav  holds the bytes of ID 5"};
  box.refused = {"ID 6  SPEECH.VOX_6.wav  changed in the archive too"};
  box.note = "Undo is not offered: the archive is too large to keep a copy of.";
  box.acceptCaption = "Put back";
  box.cancelCaption = "Cancel";
  return box;
}

// The dialog box this thread shows, once it is up.
HWND shownDialog() {
  HWND found = nullptr;
  // The thread's top-level windows include the rig's own, so each is checked by class. The call's
  // result says nothing useful here, because it is also FALSE when the callback stops early; found
  // stays null when no box is up.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // #32770 is the window class of system dialog boxes. A box that exists but is not yet
        // visible is passed over, so no step runs before it is shown.
        if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A key pressed on the control with the focus, as the keyboard sends it.
void press(WPARAM key) {
  // The focus is read once, so the key's release goes to the same control even when its press
  // moves the focus.
  HWND focus = GetFocus();
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), 0)) << 16;
  // Posted rather than sent, so that the box's own message loop fetches the key and can treat
  // Return, Esc and the arrows as dialog keys.
  PostMessageW(focus, WM_KEYDOWN, key, 1 | scan);
  // Bits 30 and 31 mark a key that was down and is now released.
  PostMessageW(focus, WM_KEYUP, key, 1 | scan | (LPARAM{3} << 30));
}

using Step = std::function<void(HWND dialog)>;

// Shows the box over the rig's window and takes each step in turn, each
// once the box has handled what the step before it posted, for as long as
// the box is open. steps says how many were taken.
std::optional<std::vector<bool>> answerBox(WindowRig& rig, const PutBackBox& box,
                                           const std::vector<Step>& steps, std::size_t& taken,
                                           HFONT font = nullptr, int dpi = 96) {
  taken = 0;
  const auto start = std::chrono::steady_clock::now();
  // showPutBackDialog returns only when the box has closed, so the ticker must exist before that
  // call and does its work from inside the box's message loop.
  const Ticker ticker([&] {
    HWND dialog = shownDialog();
    if (dialog == nullptr) return;
    if (taken < steps.size()) {
      // The count goes up before the step runs, so a tick that came during a step would not take
      // the same one again.
      steps[taken++](dialog);
    } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
      // Fails the test and closes the box instead of leaving the run hanging.
      ADD_FAILURE() << "the box is still open after every step";
      EndDialog(dialog, IDCANCEL);
    }
  });
  return win32::showPutBackDialog(
      rig.window().handle(), box,
      font != nullptr ? font : rig.window().controlFont(Control::StatusLabel), dpi);
}

std::vector<std::wstring> listLines(HWND list) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t text[256] = {};
    ListView_GetItemText(list, i, 0, text, 256);
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::wstring> wide(const std::vector<std::string>& lines) {
  std::vector<std::wstring> result;
  for (const std::string& line : lines) result.push_back(platform::wideFromUtf8(line));
  return result;
}

RECT placeIn(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  // A null source window means screen coordinates. The RECT is passed as its two corner points,
  // hence the 2.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST(Win32PutBackDialogTest, ShowsEveryLineInTheWindowsFontWithPutBackTheDefault) {
  WindowRig rig;
  const PutBackBox box = fullBox();
  HFONT font = rig.window().controlFont(Control::StatusLabel);
  std::size_t taken = 0;
  answerBox(
      rig, box, {[&](HWND dialog) {
        EXPECT_EQ(win32::windowTextUtf8(dialog), box.title);
        EXPECT_EQ(win32::windowTextUtf8(GetDlgItem(dialog, win32::kPutBackSummaryId)), box.summary);
        EXPECT_EQ(win32::windowTextUtf8(GetDlgItem(dialog, win32::kPutBackNoteId)), box.note);
        EXPECT_EQ(listLines(GetDlgItem(dialog, win32::kPutBackGoingBackId)), wide(box.goingBack));
        EXPECT_EQ(listLines(GetDlgItem(dialog, win32::kPutBackRefusedId)), wide(box.refused));
        HWND confirmable = GetDlgItem(dialog, win32::kPutBackConfirmableId);
        EXPECT_EQ(listLines(confirmable), wide(box.confirmable));
        // A few lines show whole, without scrolling.
        for (const int id :
             {win32::kPutBackGoingBackId, win32::kPutBackConfirmableId, win32::kPutBackRefusedId}) {
          HWND list = GetDlgItem(dialog, id);
          // The count per page takes in only rows that are wholly visible.
          EXPECT_GE(ListView_GetCountPerPage(list), ListView_GetItemCount(list)) << id;
        }
        // Lines that need a person's consent start unticked.
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(ListView_GetCheckState(confirmable, i)) << i;
        // With the focus here, Space ticks a line at once; the answers test below relies on it.
        EXPECT_EQ(GetFocus(), confirmable);
        EXPECT_EQ(win32::windowTextUtf8(GetDlgItem(dialog, IDOK)), "Put back");
        EXPECT_EQ(win32::windowTextUtf8(GetDlgItem(dialog, IDCANCEL)), "Cancel");
        EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
        // Top down in the box's client area, each in the window's font,
        // none on another.
        RECT client{};
        GetClientRect(dialog, &client);
        // Each control must start at or below the end of the one before it. IDOK is left out of
        // the walk because it stands beside Cancel, and is checked after the loop.
        LONG bottom = 0;
        for (int id :
             {win32::kPutBackSummaryId, win32::kPutBackGoingBackId, win32::kPutBackConfirmableId,
              win32::kPutBackRefusedId, win32::kPutBackNoteId, IDCANCEL}) {
          const RECT rect = placeIn(dialog, id);
          EXPECT_GE(rect.top, bottom) << id;
          EXPECT_GT(rect.bottom, rect.top) << id;
          EXPECT_LE(rect.right, client.right) << id;
          EXPECT_LE(rect.bottom, client.bottom) << id;
          bottom = rect.bottom;
          EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)),
                    font)
              << id;
        }
        EXPECT_LE(placeIn(dialog, IDOK).right, placeIn(dialog, IDCANCEL).left);
        press(VK_ESCAPE);
      }},
      taken);
  // The expectations above sit inside the step, so without this a box that never appeared would
  // pass.
  EXPECT_EQ(taken, 1u);
}

TEST(Win32PutBackDialogTest, AnswersWhatThePersonTickedWithReturnAndNothingWithEsc) {
  PutBackBox nothingToConfirm = fullBox();
  nothingToConfirm.confirmable.clear();
  PutBackBox refusedOnly = fullBox();
  refusedOnly.goingBack.clear();
  refusedOnly.confirmable.clear();
  refusedOnly.canAccept = false;
  const auto key = [](WPARAM k) { return [k](HWND) { press(k); }; };
  const struct {
    const char* what;
    PutBackBox box;
    std::vector<Step> steps;
    // Empty when the box was left with Esc, otherwise one flag for each confirmable line. Down
    // then Space ticks row 1 of two, giving {false, true}; with no such lines an accepted box
    // gives an empty vector, which is not the same as no answer.
    std::optional<std::vector<bool>> answer;
  } cases[] = {
      {"the second line ticked with Space, then Return",
       fullBox(),
       {key(VK_DOWN), key(VK_SPACE), key(VK_RETURN)},
       std::vector<bool>{false, true}},
      {"a line ticked, then Esc", fullBox(), {key(VK_SPACE), key(VK_ESCAPE)}, std::nullopt},
      {"nothing to tick: Return puts back",
       nothingToConfirm,
       {key(VK_RETURN)},
       std::vector<bool>{}},
      // The box stays open after Return, for Esc to close it.
      {"Put back off: Return does nothing",
       refusedOnly,
       {[](HWND dialog) {
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
          EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
          // The focus leaves Cancel first, because Return on a focused button presses that button
          // and would close the box.
          SetFocus(GetDlgItem(dialog, win32::kPutBackRefusedId));
          press(VK_RETURN);
        },
        key(VK_ESCAPE)},
       std::nullopt},
  };
  WindowRig rig;
  for (const auto& run : cases) {
    std::size_t taken = 0;
    EXPECT_EQ(answerBox(rig, run.box, run.steps, taken), run.answer) << run.what;
    // With Put back off, a box closed by Return would end with one step taken instead of two.
    EXPECT_EQ(taken, run.steps.size()) << run.what;
  }
}

TEST(Win32PutBackDialogTest, ScalesWithTheMonitorsDpi) {
  WindowRig rig;
  struct Measured {
    RECT button{};
    RECT client{};
  };
  const auto measure = [&](int dpi) {
    // Eight points as a pixel height, negative to ask for the character height. MulDiv rounds to
    // the nearest: 10.67 becomes 11 at 96 dpi and 21.33 becomes 21 at 192, so the larger font is
    // slightly less than double.
    const win32::OwnedFont font(CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                            DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2"));
    Measured measured;
    std::size_t taken = 0;
    // The answer is dropped, as only the sizes matter; they are read while the box is open, since
    // its windows are gone afterwards.
    answerBox(rig, fullBox(), {[&](HWND dialog) {
                measured.button = placeIn(dialog, IDCANCEL);
                GetClientRect(dialog, &measured.client);
                press(VK_ESCAPE);
              }},
              taken, font.get(), dpi);
    return measured;
  };
  const Measured normal = measure(96);
  const Measured doubled = measure(192);
  EXPECT_EQ(doubled.button.bottom - doubled.button.top,
            2 * (normal.button.bottom - normal.button.top));
  // One pixel is allowed for rounding.
  EXPECT_GE(doubled.button.right - doubled.button.left,
            2 * (normal.button.right - normal.button.left) - 1);
  // Texts of a font twice as tall are not quite twice as wide.
  EXPECT_GE(doubled.client.right, normal.client.right * 19 / 10);
  // At least 1.9 times, in whole numbers: a height of 300 needs 570.
  EXPECT_GE(doubled.client.bottom, normal.client.bottom * 19 / 10);
}

}  // namespace
}  // namespace zandrop::test
