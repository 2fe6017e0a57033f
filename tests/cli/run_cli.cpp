/*
 * Starts the built program as a child process, sends its standard output and error to stdout.txt
 * and stderr.txt in the scratch folder, waits for it to end and returns both texts with its exit
 * code. One half serves Windows and the other POSIX systems, behind the same functions. A new run
 * truncates the captures of the run before, so runs that share a scratch folder must follow one
 * another. The default exit code of -1 is left when the program cannot be started.
 */
#include "cli/run_cli.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace zandrop::test {

#ifdef _WIN32

namespace {

// One argument as the C runtime's parser reads it back: quoted when it has
// blanks or quotes, with backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument goes on to be quoted: left bare, it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of n backslashes before a quote becomes 2n + 1, the last one escaping the quote: a\"b
    // turns into a\\\"b. Before other characters the run is copied as it is.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote comes next, so trailing backslashes are doubled; otherwise the last one
  // would escape it.
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

HANDLE createCapture(const std::string& path) {
  // TRUE makes the handle inheritable; without it the child could not write to the capture.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(platform::wideFromUtf8(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch) {
  const std::string outPath = (scratch.path() / "stdout.txt").string();
  const std::string errPath = (scratch.path() / "stderr.txt").string();
  std::wstring commandLine = quoted(platform::wideFromUtf8(ZANDROP_CLI_PATH));
  for (const std::string& arg : args) commandLine += L" " + quoted(platform::wideFromUtf8(arg));
  CliResult result;
  const HANDLE out = createCapture(outPath);
  const HANDLE err = createCapture(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Under Wine on a loaded machine, starting a process now and then fails
  // for a moment: it is tried again before the test is told.
  bool started = false;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) ::Sleep(200);
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant.
    started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &process) != FALSE;
    if (!started) startError = ::GetLastError();
  }
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (::GetExitCodeProcess(process.hProcess, &exitCode))
      result.exitCode = static_cast<int>(exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  if (!started)
    result.err += "zandrop-cli could not be started: error " + std::to_string(startError);
  return result;
}

CliResult runCliAsNobody(const std::vector<std::string>&, const TempDir&) {
  return {};  // no other user to run as
}

#else

CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch) {
  const std::string outPath = (scratch.path() / "stdout.txt").string();
  const std::string errPath = (scratch.path() / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> full{ZANDROP_CLI_PATH};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of full, which must stay unchanged until the program has
  // started.
  for (auto& arg : full) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  CliResult result;
  if (posix_spawn(&pid, ZANDROP_CLI_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal gives 128 plus the signal's number, as in a shell: signal 11
    // becomes 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

CliResult runCliAsNobody(const std::vector<std::string>& args, const TempDir& scratch) {
  constexpr uid_t kNobody = 65534;
  const std::string outPath = (scratch.path() / "stdout.txt").string();
  const std::string errPath = (scratch.path() / "stderr.txt").string();
  std::vector<std::string> full{ZANDROP_CLI_PATH};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : full) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The captures are opened before the user changes, so nobody needs no right to create them.
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
      _exit(120);
    // The order matters: once setuid has given up root, the groups could no longer be changed.
    if (getuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(121);
    execv(ZANDROP_CLI_PATH, argv.data());
    _exit(122);
  }
  CliResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return result;
  // 120 to 122 are the child's own codes for a failed redirection, change of user or execv, so
  // they are reported as not started.
  result.exitCode =
      WEXITSTATUS(status) >= 120 && WEXITSTATUS(status) <= 122 ? -1 : WEXITSTATUS(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

#endif

}  // namespace zandrop::test
