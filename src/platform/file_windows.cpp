#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "base/failure.h"
#include "platform/file.h"
#include "platform/windows_text.h"

namespace zandrop::platform {

namespace {

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t kLargestTransfer = 1u << 30;

OVERLAPPED at(std::int64_t pos) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(pos) >> 32);
  return place;
}

// Writes all of bytes, at pos when it is given, else at the current position.
int writeAll(HANDLE handle, std::span<const std::byte> bytes, std::int64_t pos = -1) {
  while (!bytes.empty()) {
    const auto want = static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer));
    DWORD put = 0;
    OVERLAPPED place = at(pos);
    if (!::WriteFile(handle, bytes.data(), want, &put, pos < 0 ? nullptr : &place))
      return errnoFromWindows(::GetLastError());
    if (put == 0) return EIO;
    bytes = bytes.subspan(put);
    if (pos >= 0) pos += put;
  }
  return 0;
}

// The file attributes of path, INVALID_FILE_ATTRIBUTES when there is none.
DWORD attributesOf(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
}

bool isFolderAttribute(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  return wide;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
  return narrow;
}

int errnoFromWindows(unsigned long error) noexcept {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return kInUseByAnotherProgram;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    default:
      // No errno value says the same: the code itself is kept, for its text.
      return error <= kLargestCarriedSystemCode ? kSystemCodeBase + static_cast<int>(error) : EIO;
  }
}

File::File() noexcept : handle_(INVALID_HANDLE_VALUE) {}

File::File(NativeHandle handle) noexcept
    : handle_(handle == nullptr ? INVALID_HANDLE_VALUE : handle) {}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

File::~File() { close(); }

bool File::isOpen() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }

int File::close() noexcept {
  if (!isOpen()) return 0;
  return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))
             ? 0
             : errnoFromWindows(::GetLastError());
}

IoResult File::readAt(std::int64_t pos, std::span<std::byte> out) const {
  IoResult result;
  while (result.count < out.size()) {
    const auto want = static_cast<DWORD>(std::min(out.size() - result.count, kLargestTransfer));
    DWORD got = 0;
    OVERLAPPED place = at(pos + static_cast<std::int64_t>(result.count));
    if (!::ReadFile(handle_, out.data() + result.count, want, &got, &place)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_HANDLE_EOF) result.error = errnoFromWindows(error);
      break;
    }
    if (got == 0) break;
    result.count += got;
  }
  return result;
}

int File::write(std::span<const std::byte> first, std::span<const std::byte> second) {
  if (const int error = writeAll(handle_, first)) return error;
  return writeAll(handle_, second);
}

int File::writeAt(std::int64_t pos, std::span<const std::byte> bytes) {
  return writeAll(handle_, bytes, pos);
}

int File::seek(std::int64_t pos) {
  LARGE_INTEGER distance{};
  distance.QuadPart = pos;
  return ::SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN)
             ? 0
             : errnoFromWindows(::GetLastError());
}

OpenedFile openForReading(const std::string& path, Sharing sharing) {
  OpenedFile opened;
  const std::wstring widePath = wideFromUtf8(path);
  if (widePath.empty()) {
    opened.error = path.empty() ? ENOENT : EINVAL;
    return opened;
  }
  // An exclusive open shares the file with nobody: every other open of it
  // fails until this one is closed.
  const DWORD share = sharing == Sharing::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  File file(::CreateFileW(widePath.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.isOpen()) {
    // A folder cannot be opened so and reads as "access denied"; it has a
    // reason of its own.
    const int error = errnoFromWindows(::GetLastError());
    opened.error = error == EACCES && isFolderAttribute(attributesOf(widePath)) ? EISDIR : error;
    return opened;
  }
  // Only files on a disk pass: devices such as NUL or CON, and pipes, have
  // no size and no positions to read at.
  LARGE_INTEGER size{};
  if (::GetFileType(file.native()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.native(), &size))
    return opened;
  opened.file = std::move(file);
  opened.size = size.QuadPart;
  return opened;
}

IoResult copyInKernel(const File&, std::int64_t, File&, std::size_t) {
  // Windows has no call that copies a range between two open files.
  return {0, ENOSYS};
}

// Windows has no call that starts writing a file out without waiting for it.
void startWriteOut(const File&, std::int64_t, std::int64_t) noexcept {}

bool isOutputFull(int error) noexcept { return error == ENOSPC || error == EFBIG; }

FileIdentity identityOf(const File& file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.native(), &info)) return {};
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
          static_cast<std::int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow)),
          static_cast<std::int64_t>(
              join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

bool isFolder(const std::string& path) {
  return isFolderAttribute(attributesOf(wideFromUtf8(path)));
}

std::string followLinks(const std::string& path) {
  const std::wstring widePath = wideFromUtf8(path);
  const DWORD attributes = attributesOf(widePath);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  // Opening the link opens the file it leads to, whose name the handle knows.
  const File target(::CreateFileW(widePath.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!target.isOpen()) return {};
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(target.native(), name.data(), static_cast<DWORD>(name.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  // The name comes as \\?\C:\..., the form that lifts the length limit.
  if (name.starts_with(L"\\\\?\\")) name.erase(0, 4);
  return utf8FromWide(name);
}

}  // namespace zandrop::platform
