// zandrop-cli end to end on what only Windows does: opens that share the
// file with nobody, read-only files, names the system refuses or shortens,
// "\" as a folder separator, and paths read as UTF-16.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "platform/file.h"
#include "platform/windows_text.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// An open of path that shares it with nobody, as another program may hold it.
platform::File holdOpen(const std::string& path) {
  platform::File held(::CreateFileW(platform::wideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(held.isOpen()) << path;
  return held;
}

void makeReadOnly(const std::string& path) {
  EXPECT_TRUE(::SetFileAttributesW(platform::wideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

Files filesIn(const fs::path& folder) {
  Files files;
  for (const std::string& name : listFolder(folder))
    files[name] = readFile(folder / pathFromUtf8(name));
  return files;
}

using Paths = std::vector<std::pair<std::string, std::string>>;

// Placeholders such as "<archive>" in text stand for the case's paths; they
// are replaced in the order given.
std::string expand(std::string text, const Paths& paths) {
  for (const auto& [key, value] : paths) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

class WindowsCliTest : public ::testing::Test {
 protected:
  const std::string archiveBytes_ =
      ArchiveBuilder().entry("XIFFone").entry("XIFFtwo!").stop().build();
  TempDir scratch_;  // stdout and stderr captures
  TempDir data_;     // archives and files to pack
  TempDir out_;      // output
};

TEST_F(WindowsCliTest, WindowsFilesAndNames) {
  struct Case {
    std::string label;
    std::string archiveName;  // in its own folder; may hold non-ASCII characters
    std::function<std::vector<platform::File>(const std::string& archive, const std::string& out)>
        setUp;  // returns the opens it holds for the run
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // the whole standard error
    Files outFiles;   // what the output folder holds afterwards
  };
  const auto none = [](const std::string&, const std::string&) {
    return std::vector<platform::File>{};
  };
  const auto oldOutput = [](const std::string&, const std::string& out) {
    std::ofstream(pathFromUtf8(out + "A.VOX_1.wav"), std::ios::binary) << "old";
    return std::vector<platform::File>{};
  };
  const Files extracted = {{"A.VOX_1.wav", "RIFFone"}, {"A.VOX_2.wav", "RIFFtwo!"}};
  const std::string refusedName = " (not a valid file name)\n";

  std::vector<Case> cases = {
      {"archive held by another program",
       "A.VOX",
       [](const std::string& archive, const std::string&) {
         std::vector<platform::File> held;
         held.push_back(holdOpen(archive));
         return held;
       },
       {"extract", "<archive>", "-o", "<out>"},
       2,
       "zandrop-cli: Cannot open file <archive> (in use by another program)\n",
       {}},
      {"replace of an archive held by another program",
       "A.VOX",
       [](const std::string& archive, const std::string&) {
         std::vector<platform::File> held;
         held.push_back(holdOpen(archive));
         return held;
       },
       {"replace", "<archive>", "--row", "0", "<wav>"},
       2,
       "zandrop-cli: Cannot open file <archive> (in use by another program)\n",
       {}},
      // The reason is Windows' own text, not the C library's.
      {"missing archive",
       "A.VOX",
       none,
       {"extract", "<archive>.missing", "-o", "<out>"},
       2,
       "zandrop-cli: Cannot open file <archive>.missing (" + missingFileReason() + ")\n",
       {}},
      {"existing output replaced",
       "A.VOX",
       oldOutput,
       {"extract", "<archive>", "-o", "<out>"},
       0,
       "",
       extracted},
      {"read-only output file kept",
       "A.VOX",
       [&](const std::string& archive, const std::string& out) {
         oldOutput(archive, out);
         makeReadOnly(out + "A.VOX_1.wav");
         return std::vector<platform::File>{};
       },
       {"extract", "<archive>", "-o", "<out>"},
       1,
       "zandrop-cli: <archive>: entry 1: Cannot create file <out>/A.VOX_1.wav (" +
           accessDeniedReason() + ")\n",
       {{"A.VOX_1.wav", "old"}}},
      {"output held by another program kept",
       "A.VOX",
       [&](const std::string& archive, const std::string& out) {
         oldOutput(archive, out);
         std::vector<platform::File> held;
         held.push_back(holdOpen(out + "A.VOX_1.wav"));
         return held;
       },
       {"extract", "<archive>", "-o", "<out>"},
       1,
       "zandrop-cli: <archive>: entry 1: Cannot create file <out>/A.VOX_1.wav (in use by "
       "another program)\n",
       {{"A.VOX_1.wav", "old"}}},
      {"extension with a backslash",
       "A.VOX",
       none,
       {"extract", "<archive>", "-o", "<out>", "--mode", "ripper", "--ext", ".a\\b"},
       2,
       "zandrop-cli: The file extension \".a\\b\" contains \"\\\" and would write outside the "
       "output folder\nTry 'zandrop-cli --help'.\n",
       {}},
      {"extension that Windows would shorten",
       "A.VOX",
       none,
       {"extract", "<archive>", "-o", "<out>", "--mode", "ripper", "--ext", "."},
       1,
       "zandrop-cli: <archive>: entry 1: Cannot create file <out>/A.VOX_1." + refusedName,
       {}},
      {"non-ASCII folders and names",
       "\xC3\x9Cn\xC3\xAF \xD0\x96\xD1\x84/\xC3\x84rchiv.VOX",  // "Ünï Жф/Ärchiv.VOX"
       none,
       {"extract", "<archive>", "-o", "<out>"},
       0,
       "",
       {{"\xC3\x84rchiv.VOX_1.wav", "RIFFone"}, {"\xC3\x84rchiv.VOX_2.wav", "RIFFtwo!"}}},
  };
  // Every name Windows refuses or changes, as the output of pack.
  for (const std::string name : {"CON", "nul.hqr", "COM1.vox", "lpt9", "a.hqr.", "a.hqr ", "a<b",
                                 "a>b", "a:b", "a\"b", "a|b", "a?b", "a*b", "a\tb"}) {
    cases.push_back({"refused name \"" + name + "\"",
                     "A.VOX",
                     none,
                     {"pack", "<out>" + name, "<wav>"},
                     1,
                     "zandrop-cli: Cannot create file <out>" + name + refusedName,
                     {}});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir data;
    TempDir out;
    fs::create_directories(data.path() / pathFromUtf8(c.archiveName).parent_path());
    const std::string archive = data.write(c.archiveName, archiveBytes_);
    const std::string wav = data.write("new.wav", "RIFFnew");
    // The output folder is given with a trailing backslash, as Windows
    // programs pass folders; the program names its files "<folder>/<name>".
    std::string outFolder = out.folder();
    outFolder.back() = '\\';
    const Paths paths = {
        {"<archive>", archive}, {"<out>/", out.folder()}, {"<out>", outFolder}, {"<wav>", wav}};
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(expand(arg, paths));
    std::vector<platform::File> held = c.setUp(archive, out.folder());

    const CliResult result = runCli(args, scratch_);
    held.clear();

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, expand(c.err, paths));
    EXPECT_EQ(filesIn(out.path()), c.outFiles);
    EXPECT_EQ(readFile(pathFromUtf8(archive)), archiveBytes_);
  }
}

// "/" starts a path on the current drive, never an option.
TEST_F(WindowsCliTest, ArgumentsStartingWithASlashArePaths) {
  const fs::path folder =
      fs::current_path() / ("zandrop-slash-test-" + out_.path().filename().string());
  fs::create_directory(folder);
  std::ofstream(folder / "A.VOX", std::ios::binary) << archiveBytes_;
  const std::string onDrive =
      "/" + fs::relative(folder / "A.VOX", fs::current_path().root_path()).generic_string();

  const CliResult result = runCli({"list", onDrive}, scratch_);

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("    2      1"), std::string::npos) << result.out;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zandrop::test
