#include "win32/file_dialogs.h"

#include <shobjidl.h>

#include <vector>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "win32/com_pointer.h"
#include "win32/put_back_dialog.h"

namespace zandrop::win32 {

namespace {

std::wstring wide(std::string_view text) { return platform::wideFromUtf8(text); }

// A filter's name and patterns as the dialog takes them: "Archives
// (*.vox;*.hqr)" and "*.vox;*.hqr". Names here are case-insensitive, so the
// lower-case patterns cover every file.
struct Filter {
  std::wstring name;
  std::wstring patterns;
};

Filter filterOf(const ChooserFilter& filter) {
  std::wstring patterns;
  for (const std::string_view pattern : filter.patterns)
    patterns += (patterns.empty() ? L"" : L";") + wide(pattern);
  return {wide(filter.name) + L" (" + patterns + L")", patterns};
}

FILEOPENDIALOGOPTIONS optionsFor(ChooserPicks picks) {
  switch (picks) {
    case ChooserPicks::AnyFile:
      // A typed name need not exist: the command that follows says when it
      // cannot be opened.
      return 0;
    case ChooserPicks::ExistingFile:
      return FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST;
    case ChooserPicks::Folder:
      return FOS_PICKFOLDERS | FOS_PATHMUSTEXIST;
  }
  return 0;
}

// The dialog's folder, when it names one that exists.
void startIn(IFileOpenDialog& dialog, const std::string& folder) {
  if (folder.empty()) return;
  ComPointer<IShellItem> item;
  if (SUCCEEDED(
          SHCreateItemFromParsingName(wide(folder).c_str(), nullptr, IID_PPV_ARGS(item.put()))))
    dialog.SetFolder(item.get());
}

// Where the dialog opens, and the name it offers.
void place(IFileOpenDialog& dialog, ChooserPicks picks, const std::string& folder,
           const std::string& file) {
  if (picks == ChooserPicks::Folder && file.empty() && !folder.empty()) {
    // The folder is offered, chosen inside its parent; a drive's root has no
    // parent and is opened instead.
    const std::string shown = platform::folderAsPath(folder + "x");
    const std::string parent = platform::folderOfPath(shown);
    if (parent.empty() || parent == shown) return startIn(dialog, folder);
    startIn(dialog, parent);
    dialog.SetFileName(wide(platform::archiveFileName(shown)).c_str());
    return;
  }
  startIn(dialog, folder);
  if (!file.empty()) dialog.SetFileName(wide(platform::archiveFileName(file)).c_str());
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

}  // namespace

std::optional<std::string> WindowDialogs::chooseTitled(HWND owner, FileChooser chooser,
                                                       const std::string& folder,
                                                       const std::string& file,
                                                       const std::string&) {
  return choose(owner, chooser, folder, file);
}

bool WindowDialogs::askYesNo(HWND owner, const std::string& title, const std::string& text) {
  return MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::vector<bool>> WindowDialogs::showPutBackBox(HWND owner, const PutBackBox& box,
                                                               HFONT font, int dpi) {
  return showPutBackDialog(owner, box, font, dpi);
}

std::optional<std::string> SystemDialogs::choose(HWND owner, FileChooser chooser,
                                                 const std::string& folder,
                                                 const std::string& file) {
  return chooseTitled(owner, chooser, folder, file, {});
}

std::optional<std::string> SystemDialogs::chooseTitled(HWND owner, FileChooser chooser,
                                                       const std::string& folder,
                                                       const std::string& file,
                                                       const std::string& title) {
  const FileChooserSpec& spec = fileChooser(chooser);
  ComPointer<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.put()))))
    return std::nullopt;
  // The texts live until the dialog has taken them.
  std::vector<Filter> filters;
  for (const ChooserFilter& filter : spec.filters) filters.push_back(filterOf(filter));
  std::vector<COMDLG_FILTERSPEC> specs;
  for (const Filter& filter : filters)
    specs.push_back({filter.name.c_str(), filter.patterns.c_str()});
  if (!specs.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    dialog->SetFileTypeIndex(1);
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions((options & ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST)) | optionsFor(spec.picks) |
                     FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  // After the options, which may set a title of their own.
  dialog->SetTitle(wide(title.empty() ? spec.title : title).c_str());
  if (!spec.fileNameLabel.empty()) dialog->SetFileNameLabel(wide(spec.fileNameLabel).c_str());
  place(*dialog.get(), spec.picks, folder, file);
  return ask(owner, *dialog.get());
}

void SystemDialogs::showError(HWND owner, const std::string& title, const std::string& text) {
  MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace zandrop::win32
