// Times the Win32 window (run under Wine here) and prints figures and ratios:
//  - openFromOutside(ARCHIVE) to the list painted with all its rows, against
//    the table walk alone on the same file, alternating round by round;
//  - the window's processor use while "Run 1 file" waits 5 seconds for "Stop
//    current", and while "Play selected" plays a 5-second sound.
// The window is the real one; the file dialogs answer with the bench's work
// folder and error boxes are recorded instead of shown.
//
// Usage: win32_window_bench ARCHIVE EXTENSION [ROUNDS]
//   EXTENSION (".ztxt") is the type Run 1 file writes; a program must be
//   associated with it, e.g. this program with --handler.
// Other modes, for the script around it:
//   win32_window_bench --handler [FILE]   ends at once (the associated program)
//   win32_window_bench --window           shows a plain window titled "Bench
//                                         window" until it is closed

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_list.h"
#include "platform/windows_text.h"
#include "win32/file_dialogs.h"
#include "win32/main_window.h"

namespace {

using zandrop::Control;
using zandrop::win32::MainWindow;

double nowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

// User plus kernel time of the whole process, in seconds.
double cpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string fullPath(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  full.resize(written < length ? written : 0);
  return zandrop::platform::utf8FromWide(full);
}

// Answers the window's dialogs in place of a person: every chooser gets the
// work folder, and error boxes are kept to be reported.
class BenchDialogs : public zandrop::win32::WindowDialogs {
 public:
  explicit BenchDialogs(std::string folder) : folder_(std::move(folder)) {}

  std::optional<std::string> choose(HWND, zandrop::FileChooser chooser, const std::string&,
                                    const std::string&) override {
    if (chooser != zandrop::FileChooser::OutputFolder) return std::nullopt;
    return folder_;
  }
  void showError(HWND, const std::string&, const std::string& text) override {
    errors.push_back(text);
  }

  std::vector<std::string> errors;

 private:
  std::string folder_;
};

// Handles what is queued, without waiting.
void pumpMessages(MainWindow& window) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) window.dispatch(message);
}

// The table walk with the header reads the list needs, and nothing of the window.
double timeWalkAlone(const std::string& path, std::size_t& rows) {
  const double start = nowMs();
  zandrop::Archive archive = zandrop::openArchive(path);
  std::vector<zandrop::ListedEntry> entries;
  zandrop::appendEntries(archive, entries, {});
  rows = entries.size();
  return nowMs() - start;
}

// From the call that names the archive to the list painted with all its rows.
double timeWindowLoad(MainWindow& window, const std::string& path, std::size_t& rows) {
  const double start = nowMs();
  window.openFromOutside({path});
  RedrawWindow(window.handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  rows = static_cast<std::size_t>(ListView_GetItemCount(window.entryList().handle()));
  return nowMs() - start;
}

void selectFirstRowOnly(MainWindow& window) {
  HWND list = window.entryList().handle();
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The span the timers measure inside a command's wait, and the stop click at
// its end where one is wanted.
struct WaitProbe {
  MainWindow* window = nullptr;
  bool clickStop = false;
  double wallStart = 0, cpuStart = 0;
  double wallEnd = 0, cpuEnd = 0;
  bool started = false, ended = false;
  // Thread timers: their IDs are the system's choice.
  UINT_PTR startTimer = 0, endTimer = 0;
};
WaitProbe probe;

void CALLBACK onProbeStart(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  probe.cpuStart = cpuSeconds();
  probe.wallStart = nowMs();
  probe.started = true;
}

void CALLBACK onProbeEnd(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  probe.cpuEnd = cpuSeconds();
  probe.wallEnd = nowMs();
  probe.ended = true;
  // As the user would: the click is handled by the window's own wait.
  if (probe.clickStop)
    PostMessageW(probe.window->control(Control::StopCurrentButton), BM_CLICK, 0, 0);
}

struct CpuSpan {
  double wallSeconds = 0, cpuSeconds = 0;
  double percent() const { return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0; }
};

struct ClickResult {
  CpuSpan whole;        // from the click to the end of the command
  CpuSpan wait;         // the probe's span
  bool waited = false;  // the probe's span lay inside the command
};

// Clicks a button as the user would, and handles messages until the command
// it started has ended: it runs inside the handling of the click, in the
// window's own loops. The probe measures from probeStartMs to probeEndMs
// after the click, where "Stop current" is clicked when clickStop is set.
ClickResult clickAndWait(MainWindow& window, Control button, int probeStartMs, int probeEndMs,
                         bool clickStop) {
  probe = WaitProbe{&window, clickStop};
  pumpMessages(window);
  ClickResult result;
  HWND target = window.control(button);
  const double wallStart = nowMs(), cpuStart = cpuSeconds();
  PostMessageW(target, BM_CLICK, 0, 0);
  probe.startTimer = SetTimer(nullptr, 0, static_cast<UINT>(probeStartMs), &onProbeStart);
  probe.endTimer = SetTimer(nullptr, 0, static_cast<UINT>(probeEndMs), &onProbeEnd);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    window.dispatch(message);
    if (message.hwnd == target && message.message == BM_CLICK) break;
  }
  result.whole = {(nowMs() - wallStart) / 1000.0, cpuSeconds() - cpuStart};
  KillTimer(nullptr, probe.startTimer);
  KillTimer(nullptr, probe.endTimer);
  // Timers fire only while messages are handled: both fired inside the command.
  if (probe.started && probe.ended) {
    result.wait = {(probe.wallEnd - probe.wallStart) / 1000.0, probe.cpuEnd - probe.cpuStart};
    result.waited = true;
  }
  return result;
}

std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
std::string le16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A WAV of the given length in seconds: 8 kHz, 16-bit, mono.
std::string wavFile(int seconds) {
  const std::uint32_t rate = 8000, dataSize = rate * 2 * static_cast<std::uint32_t>(seconds);
  return "RIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
         le32(rate * 2) + le16(2) + le16(16) + "data" + le32(dataSize) +
         std::string(dataSize, '\x10');
}

// An archive of one entry: that WAV, stored with its first byte replaced as
// voice archives store it.
std::string oneSoundArchive(int seconds) {
  std::string wav = wavFile(seconds);
  wav[0] = 'X';
  const auto size = static_cast<std::uint32_t>(8 + 10 + wav.size());
  return le32(8) + le32(size) + le32(static_cast<std::uint32_t>(wav.size())) +
         le32(static_cast<std::uint32_t>(wav.size())) + le16(1) + wav;
}

void printSpan(const char* label, const CpuSpan& span) {
  std::printf("%-38s wall %.2f s, cpu %.3f s: %.2f %% of one core (goal < 1 %%)\n", label,
              span.wallSeconds, span.cpuSeconds, span.percent());
}

void setEditText(MainWindow& window, Control role, const std::wstring& text) {
  SetWindowTextW(window.control(role), text.c_str());
}

int benchWindow(const std::wstring& archiveArgument, const std::wstring& extension, int rounds) {
  const std::string archive = fullPath(archiveArgument);
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring work =
      std::wstring(temp) + L"zandrop-window-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(work.c_str(), nullptr);
  const std::string workFolder = zandrop::platform::utf8FromWide(work);

  BenchDialogs dialogs(workFolder);
  MainWindow window(dialogs);
  window.show(SW_SHOWNORMAL);
  pumpMessages(window);

  // A voice archive of one entry: a 5-second sound for Play selected, and
  // a load whose cost is the window's alone, whatever the rows.
  const std::wstring voice = work + L"\\WAIT.VOX";
  std::ofstream(voice.c_str(), std::ios::binary) << oneSoundArchive(5);
  const std::string voicePath = zandrop::platform::utf8FromWide(voice);

  // 1. The list: the window's load against the walk alone, round 0 warming
  // the caches. What a load costs depends on the rows the list lets go of
  // first: each round loads the one-entry archive over the big list, then
  // again over its own row, then the big archive into that list of one row
  // (as into a window that just opened) and again over its own rows.
  std::vector<double> walk, emptying, single, load, reload;
  std::size_t walkRows = 0, singleRows = 0, loadRows = 0, reloadRows = 0;
  for (int round = 0; round <= rounds; ++round) {
    const double w = timeWalkAlone(archive, walkRows);
    pumpMessages(window);
    const double bigToOne = timeWindowLoad(window, voicePath, singleRows);
    pumpMessages(window);
    const double one = timeWindowLoad(window, voicePath, singleRows);
    pumpMessages(window);
    const double f = timeWindowLoad(window, archive, loadRows);
    pumpMessages(window);
    const double again = timeWindowLoad(window, archive, reloadRows);
    pumpMessages(window);
    if (round == 0) continue;
    walk.push_back(w);
    emptying.push_back(bigToOne);
    single.push_back(one);
    load.push_back(f);
    reload.push_back(again);
  }
  if (!dialogs.errors.empty()) {
    std::fprintf(stderr, "error box while loading: %s\n", dialogs.errors.front().c_str());
    return 1;
  }
  if (walkRows != loadRows || walkRows != reloadRows || singleRows != 1) {
    std::fprintf(stderr, "row counts differ: walk %zu, window %zu and %zu, one-entry archive %zu\n",
                 walkRows, loadRows, reloadRows, singleRows);
    return 1;
  }
  const double walkMs = median(walk), loadMs = median(load), reloadMs = median(reload);
  const std::size_t windowRows = loadRows;
  std::printf("rows                                   %zu\n", windowRows);
  std::printf("table walk alone                       %.1f ms\n", walkMs);
  std::printf("openFromOutside to rows painted        %.1f ms   (into a list of 1 row)\n", loadMs);
  std::printf("  the list's part (total - walk)       %.1f ms   (goal < 100 ms)\n",
              loadMs - walkMs);
  std::printf("  ratio window/walk                    %.2f x\n", loadMs / walkMs);
  std::printf("the same over its own %zu rows       %.1f ms\n", windowRows, reloadMs);
  std::printf("  the list's part (total - walk)       %.1f ms   (goal < 100 ms)\n",
              reloadMs - walkMs);
  std::printf("1 entry over a list of 1 row           %.1f ms   (the window's own part)\n",
              median(single));
  std::printf("1 entry over a list of %zu rows      %.1f ms\n", windowRows, median(emptying));
  std::fflush(stdout);

  // 2. Run 1 file: the first row written into the work folder with the extension
  // and handed to its program, then 5 s of waiting for Stop current.
  SendMessageW(window.control(Control::OutputFolderButton), BM_CLICK, 0, 0);
  pumpMessages(window);
  // small.hqr opens in ripper mode; a click on the box turns it on otherwise.
  if (SendMessageW(window.control(Control::RipperModeBox), BM_GETCHECK, 0, 0) != BST_CHECKED)
    SendMessageW(window.control(Control::RipperModeBox), BM_CLICK, 0, 0);
  setEditText(window, Control::ExtensionEdit, extension);
  selectFirstRowOnly(window);
  pumpMessages(window);
  // A run visits every row and asks the list whether it is selected; alone,
  // that costs this much.
  const double selectionStart = nowMs(), selectionCpu = cpuSeconds();
  std::size_t selected = 0;
  for (std::size_t row = 0; row < windowRows; ++row)
    selected += window.entryList().rowSelected(row);
  const CpuSpan selection{(nowMs() - selectionStart) / 1000.0, cpuSeconds() - selectionCpu};
  dialogs.errors.clear();
  const ClickResult run = clickAndWait(window, Control::RunFileButton, 500, 5000, true);
  if (!dialogs.errors.empty()) {
    std::printf("Run 1 file: not measured: %s\n", dialogs.errors.front().c_str());
  } else {
    printSpan("Run 1 file, 5 s until Stop current", run.whole);
    if (run.waited) printSpan("  the wait alone (0.5 s to 5 s)", run.wait);
    std::printf(
        "  rows' selection read one by one      %.2f s, cpu %.3f s (%zu rows, %zu selected)\n",
        selection.wallSeconds, selection.cpuSeconds, windowRows, selected);
  }
  std::fflush(stdout);

  // 3. Play selected: a 5-second sound from a voice archive of one entry.
  window.openFromOutside({voicePath});
  selectFirstRowOnly(window);
  pumpMessages(window);
  dialogs.errors.clear();
  const ClickResult play = clickAndWait(window, Control::PlayButton, 500, 4500, false);
  if (!dialogs.errors.empty()) {
    std::printf("Play selected: not measured: %s\n", dialogs.errors.front().c_str());
  } else if (play.whole.wallSeconds < 4.5) {
    std::printf("Play selected: not measured: the run took %.2f s, no 5 s sound played\n",
                play.whole.wallSeconds);
  } else {
    printSpan("Play selected, 5 s sound", play.whole);
    if (play.waited) printSpan("  the wait alone (0.5 s to 4.5 s)", play.wait);
    // The same span of the system's player alone, with nothing polling it:
    // what playing costs the process whatever waits for the sound.
    const std::wstring sound = work + L"\\alone.wav";
    std::ofstream(sound.c_str(), std::ios::binary) << wavFile(5);
    PlaySoundW(sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    Sleep(500);
    const double wallStart = nowMs(), cpuStart = cpuSeconds();
    Sleep(4000);
    const CpuSpan alone{(nowMs() - wallStart) / 1000.0, cpuSeconds() - cpuStart};
    PlaySoundW(nullptr, nullptr, 0);
    DeleteFileW(sound.c_str());
    printSpan("  PlaySoundW alone, same span", alone);
  }
  std::fflush(stdout);

  DestroyWindow(window.handle());
  pumpMessages(window);
  DeleteFileW(voice.c_str());
  // What Run 1 file wrote.
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((work + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((work + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(work.c_str());
  return 0;
}

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A plain top-level window and its message loop: what any program that
// shows a window pays for under Wine.
int plainWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &plainWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BenchPlainWindow";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Bench window", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 500, 300, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"--handler") return 0;
  if (mode == L"--window") return plainWindow();
  if (argc < 3) {
    std::fprintf(stderr, "usage: win32_window_bench ARCHIVE EXTENSION [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  const int status = benchWindow(argv[1], argv[2], rounds);
  CoUninitialize();
  return status;
}
