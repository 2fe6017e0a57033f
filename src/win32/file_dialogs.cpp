#include "win32/file_dialogs.h"

#include <shobjidl.h>

#include <vector>

#include "platform/path.h"
#include "platform/windows_text.h"

namespace zandrop::win32 {

namespace {

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  ~ComPointer() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** put() noexcept { return &pointer_; }
  Interface* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

struct Filter {
  const wchar_t* name;
  const wchar_t* pattern;
};

// The dialog's folder, when it names one that exists.
void startIn(IFileOpenDialog& dialog, const std::string& folder) {
  if (folder.empty()) return;
  ComPointer<IShellItem> item;
  const std::wstring path = platform::wideFromUtf8(folder);
  if (SUCCEEDED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(item.put()))))
    dialog.SetFolder(item.operator->());
}

// Shows the dialog; the chosen path, or nothing when it was cancelled.
std::optional<std::string> ask(HWND owner, IFileOpenDialog& dialog) {
  if (FAILED(dialog.Show(owner))) return std::nullopt;
  ComPointer<IShellItem> result;
  if (FAILED(dialog.GetResult(result.put()))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::string chosen = platform::utf8FromWide(path);
  CoTaskMemFree(path);
  return chosen;
}

// A file dialog with the title, filters and options, or nothing when the
// shell cannot make one.
bool makeDialog(ComPointer<IFileOpenDialog>& dialog, const wchar_t* title,
                const std::vector<Filter>& filters, FILEOPENDIALOGOPTIONS options) {
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.put()))))
    return false;
  if (!filters.empty()) {
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const Filter& filter : filters) specs.push_back({filter.name, filter.pattern});
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    dialog->SetFileTypeIndex(1);
  }
  FILEOPENDIALOGOPTIONS current = 0;
  dialog->GetOptions(&current);
  dialog->SetOptions((current & ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST)) | options |
                     FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  // After the options, which may set a title of their own.
  dialog->SetTitle(title);
  return true;
}

}  // namespace

std::optional<std::string> SystemDialogs::chooseArchive(HWND owner, const std::string& folder,
                                                        const std::string& file) {
  // A typed name need not exist: the load that follows says when it cannot
  // be opened, and one without an extension is tried with ".vox" there.
  ComPointer<IFileOpenDialog> dialog;
  if (!makeDialog(dialog, L"Select LBA2 VOX file",
                  {{L"Archives (*.vox;*.hqr)", L"*.vox;*.hqr"},
                   {L"VOX files", L"*.vox"},
                   {L"HQR files", L"*.hqr"},
                   {L"All files", L"*.*"}},
                  0))
    return std::nullopt;
  startIn(*dialog.operator->(), folder);
  if (!file.empty())
    dialog->SetFileName(platform::wideFromUtf8(platform::archiveFileName(file)).c_str());
  return ask(owner, *dialog.operator->());
}

std::optional<std::string> SystemDialogs::chooseOutputFolder(HWND owner,
                                                             const std::string& current) {
  ComPointer<IFileOpenDialog> dialog;
  if (!makeDialog(dialog, L"Select output directory", {}, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST))
    return std::nullopt;
  dialog->SetFileNameLabel(L"Output directory");
  // The current folder is offered, chosen inside its parent; a drive's root
  // has no parent and is opened instead.
  const std::string folder = platform::folderAsPath(current + "x");
  const std::string parent = platform::folderOfPath(folder);
  if (parent.empty() || parent == folder) {
    startIn(*dialog.operator->(), current);
  } else {
    startIn(*dialog.operator->(), parent);
    dialog->SetFileName(platform::wideFromUtf8(platform::archiveFileName(folder)).c_str());
  }
  return ask(owner, *dialog.operator->());
}

std::optional<std::string> SystemDialogs::chooseReplacement(HWND owner, bool ripperMode,
                                                            const std::string& startFolder) {
  ComPointer<IFileOpenDialog> dialog;
  std::vector<Filter> filters;
  if (!ripperMode) filters.push_back({L"WAV files", L"*.wav"});
  filters.push_back({L"All files", L"*.*"});
  if (!makeDialog(dialog, L"Replace with file", filters, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST))
    return std::nullopt;
  startIn(*dialog.operator->(), startFolder);
  return ask(owner, *dialog.operator->());
}

void SystemDialogs::showError(HWND owner, const std::string& title, const std::string& text) {
  MessageBoxW(owner, platform::wideFromUtf8(text).c_str(), platform::wideFromUtf8(title).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace zandrop::win32
