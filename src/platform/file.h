#pragma once

// The operating system's files, behind one small interface: the core reads
// archives, writes outputs and names paths through it and through
// output_file.h, process.h and folder.h, and includes no system header of its
// own. Errors are errno values on every system (Windows codes are mapped to
// them, or carried as kSystemCodeBase + code where none fits), 0 for none, or
// kInUseByAnotherProgram.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zandrop::platform {

#ifdef _WIN32
using NativeHandle = void*;  // a HANDLE
inline constexpr std::string_view kFolderSeparators = "/\\";
// The separator a folder path is given at its end.
inline constexpr char kFolderSeparator = '\\';
// Characters that would take a name appended to a folder path out of that
// folder: the separators, and ":" that names a drive or a stream of a file.
inline constexpr std::string_view kCharactersLeavingFolder = "/\\:";
// Windows renames nothing over a file that is held open without sharing, so
// a file being replaced must be closed just before its replacement is named.
inline constexpr bool kCanReplaceOpenFile = false;
inline constexpr bool kCanStartWriteOut = false;
#else
using NativeHandle = int;  // a file descriptor
inline constexpr std::string_view kFolderSeparators = "/";
inline constexpr char kFolderSeparator = '/';
inline constexpr std::string_view kCharactersLeavingFolder = "/";
inline constexpr bool kCanReplaceOpenFile = true;
// Whether startWriteOut does anything here.
inline constexpr bool kCanStartWriteOut = true;
#endif

// The outcome of a read or write: how many bytes moved, and the error that
// stopped it early (0 when the end of the file did).
struct IoResult {
  std::size_t count = 0;
  int error = 0;
};

// An open file, closed with the object.
class File {
 public:
  File() noexcept;
  explicit File(NativeHandle handle) noexcept;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const noexcept;
  NativeHandle native() const noexcept { return handle_; }

  // Reads from pos until out is full, the file ends or a read fails.
  IoResult readAt(std::int64_t pos, std::span<std::byte> out) const;
  // Writes all of first, then all of second, at the current position;
  // returns the error that stopped it, 0 when all was written.
  int write(std::span<const std::byte> first, std::span<const std::byte> second = {});
  // Writes all of bytes at pos; returns the error, 0 when all was written.
  int writeAt(std::int64_t pos, std::span<const std::byte> bytes);
  // Moves the position that write() uses; returns the error.
  int seek(std::int64_t pos);
  // Closes the file; returns the error the close reported, which for a file
  // just written can mean that bytes were lost.
  int close() noexcept;

 private:
  NativeHandle handle_;
};

// What tells one state of a file from another: the file itself (its device
// or volume and its number there), its size and when it was last written. A
// file renamed over it, or written since, has another identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units

  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; all zeros when the system cannot tell it.
FileIdentity identityOf(const File& file);

// An existing regular file opened for reading. When the open failed, file is
// not open and error holds the reason, 0 when there is none to give (a
// device, a pipe).
struct OpenedFile {
  File file;
  std::int64_t size = 0;
  int error = 0;
};

enum class Sharing {
  Shared,    // others may read and write it meanwhile
  Exclusive  // no other open that asks for the same takes it until it is closed
};

OpenedFile openForReading(const std::string& path, Sharing sharing);

// Copies up to count bytes of from, starting at pos, to the end of to inside
// the kernel. count 0 with error 0 means from ended; the error ENOSYS means
// that these files cannot be copied so and the caller copies them itself.
IoResult copyInKernel(const File& from, std::int64_t pos, File& to, std::size_t count);

// Asks the system to start writing count bytes of file from pos to the disk,
// and returns without waiting for the disk. Bytes not written yet are left
// out. Errors are left for the file's later writes and close to report.
void startWriteOut(const File& file, std::int64_t pos, std::int64_t count) noexcept;

// Whether an error says the output, not the input, failed: a full disk or
// quota, a file-size limit.
bool isOutputFull(int error) noexcept;

bool isFolder(const std::string& path);

// Whether a path names the same file from every folder: it starts at a root
// ("/"), and on Windows also at a drive ("C:") or a separator.
inline bool isAbsolutePath(std::string_view path) {
#ifdef _WIN32
  return (!path.empty() && kFolderSeparators.find(path[0]) != std::string_view::npos) ||
         (path.size() >= 2 && path[1] == ':');
#else
  return path.starts_with('/');
#endif
}

// The file a path names in the end: a symbolic link is followed to the file
// it points to, which a caller replaces so that the link stays a link. Any
// other path comes back as it is; empty when a link leads nowhere.
std::string followLinks(const std::string& path);

}  // namespace zandrop::platform
