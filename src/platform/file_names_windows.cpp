#include <windows.h>

#include <cerrno>

#include "platform/file_names.h"
#include "platform/windows_text.h"

namespace zandrop::platform {

namespace {

int lastError() { return errnoFromWindows(::GetLastError()); }

}  // namespace

int makeHardLink(const std::string& existingPath, const std::string& newPath) {
  const std::wstring existing = wideFromUtf8(existingPath);
  const std::wstring link = wideFromUtf8(newPath);
  if (existing.empty() || link.empty()) return EINVAL;
  // The link is made by the file's name, without opening its bytes: it works
  // while another open holds the file without sharing.
  return ::CreateHardLinkW(link.c_str(), existing.c_str(), nullptr) ? 0 : lastError();
}

int createEmptyFile(const std::string& path) {
  const std::wstring name = wideFromUtf8(path);
  if (name.empty()) return EINVAL;
  const File made(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return made.isOpen() ? 0 : lastError();
}

int renameOver(const std::string& from, const std::string& to) {
  const std::wstring source = wideFromUtf8(from);
  const std::wstring target = wideFromUtf8(to);
  if (source.empty() || target.empty()) return EINVAL;
  return ::MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastError();
}

FileIdentity identityAtPath(const std::string& path) {
  const std::wstring name = wideFromUtf8(path);
  if (name.empty()) return {};
  // Reading attributes is no read of the bytes: no open's sharing refuses it.
  const File file(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.isOpen() ? identityOf(file) : FileIdentity{};
}

}  // namespace zandrop::platform
