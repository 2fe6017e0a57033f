#include <windows.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "base/failure.h"

namespace zandrop {

namespace {

// The Windows code whose text stands for an errno value that a Windows error
// was mapped to; 0 for a value no Windows code stands for.
DWORD representativeCode(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
      return ERROR_INVALID_NAME;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return 0;
  }
}

// The system's message for code in the user's language, in UTF-8, without
// the full stop and line end it comes with; empty when it has none.
std::string messageOf(DWORD code) {
  wchar_t text[512];
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, static_cast<DWORD>(std::size(text)), nullptr);
  while (length > 0 &&
         std::wstring_view(L" \r\n").find(text[length - 1]) != std::wstring_view::npos)
    --length;
  if (length > 0 && text[length - 1] == L'.') --length;
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

}  // namespace

std::string systemErrorText(int error) {
  const bool carried = error >= kSystemCodeBase;
  const DWORD code =
      carried ? static_cast<DWORD>(error - kSystemCodeBase) : representativeCode(error);
  if (code != 0) {
    std::string text = messageOf(code);
    if (!text.empty()) return text;
  }
  if (carried) return "system error " + std::to_string(code);
  // A value that no Windows code stands for (EISDIR: a folder where a file
  // was asked for) keeps the standard library's text.
  return std::generic_category().message(error);
}

}  // namespace zandrop
