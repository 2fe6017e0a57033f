/*
 * Checks the string rules that decide where an extracted entry is written: the file's path, the
 * mode picked from the archive's name, the suffixes let through and the form of folder names. The
 * tests hold tables of inputs and expected results and compare them as plain strings, creating no
 * files themselves. They share no state, so their order doesn't matter. Some rows depend on the
 * platform, because a backslash separates folders only on Windows.
 */
#include "extract/entry_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/file.h"
#include "platform/path.h"

namespace zandrop::test {
namespace {

TEST(EntryNameTest, EntryFilePath) {
  struct Case {
    std::string name;
    // Joined as it stands, so each row's folder already ends with a separator: "/out/" +
    // "EN_GAM.VOX" + "_" + "0" + ".wav".
    std::string folder;
    std::string archivePath;
    // Written in decimal without padding, up to 65535, the largest value the type holds.
    std::uint16_t number;
    std::string suffix;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"voice entry", "/out/", "/games/VOX/EN_GAM.VOX", 0, ".wav", "/out/EN_GAM.VOX_0.wav"},
      {"archive without folder", "out/", "RESS.HQR", 12, ".___", "out/RESS.HQR_12.___"},
      {"highest entry number", "/out/", "a.hqr", 65535, ".bin", "/out/a.hqr_65535.bin"},
      {"root folder", "/", "/x/a.hqr", 1, ".x", "/a.hqr_1.x"},
      {"several dots and spaces", "/o/", "/my games/the.big.archive v2.hqr", 3, ".wav",
       "/o/the.big.archive v2.hqr_3.wav"},
      {"non-ASCII name", "/o/", "/données/Ünïcødé файл.VOX", 4, ".wav",
       "/o/Ünïcødé файл.VOX_4.wav"},
      // ":" belongs to the name; "\" separates folders only on Windows.
      {"colon in the name", "/o/", "/d/C:name.hqr", 5, ".x", "/o/C:name.hqr_5.x"},
#ifdef _WIN32
      {"backslashes", "/o/", "C:\\games\\a.hqr", 6, ".x", "/o/a.hqr_6.x"},
      {"both separators", "C:\\o\\", "C:\\games/x\\a.hqr", 6, ".x", "C:\\o\\a.hqr_6.x"},
#else
      {"backslashes in the name", "/o/", "C:\\games\\a.hqr", 6, ".x", "/o/C:\\games\\a.hqr_6.x"},
#endif
      {"empty suffix", "/o/", "a.hqr", 7, "", "/o/a.hqr_7"},
      {"suffix without dot", "/o/", "a.hqr", 7, "txt", "/o/a.hqr_7txt"},
      {"suffix kept verbatim", "/o/", "a.hqr", 8, ".Tar.GZ", "/o/a.hqr_8.Tar.GZ"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the rows share one EXPECT line and the loop goes
    // on after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entryFilePath(c.folder, c.archivePath, c.number, c.suffix), c.expected);
  }
}

TEST(EntryNameTest, RipperModeForArchive) {
  struct Case {
    std::string archivePath;
    bool ripper;
  };
  // Only a final "vox" extension, in any ASCII case, gives false. A bare ".vox" counts as having
  // that extension, whereas std::filesystem would treat it as a name without one.
  const std::vector<Case> cases = {
      {"EN_GAM.VOX", false},
      {"en_gam.vox", false},
      {"/games/Mixed.VoX", false},
      {".vox", false},
      {"/games/.VOX", false},
      {"RESS.HQR", true},
      {"noextension", true},
      {"vox", true},
      {"file.", true},
      {"SOUND.VOX.BAK", true},
      {"a.vox.hqr", true},
      {"file.voxx", true},
      {"file.vo", true},
      {"file.vox ", true},
      // The extension belongs to the file name, not to a folder on its path.
      {"/games.vox/archive", true},
      // Only ASCII letters fold: fullwidth letters are other characters.
      {"file.\xEF\xBC\xB6\xEF\xBC\xAF\xEF\xBC\xB8", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archivePath);
    EXPECT_EQ(ripperModeForArchive(c.archivePath), c.ripper);
  }
}

TEST(EntryNameTest, CheckSuffix) {
#ifdef _WIN32
  // "\" separates folders and ":" names a drive or a file's stream.
  const std::vector<std::string> accepted = {".wav", ".___", "", "txt", ".."};
  const std::vector<std::string> refused = {"/",  "/x",    "../x",  ".a/b",
                                            "x/", ".a\\b", "..\\x", ".a:b"};
#else
  const std::vector<std::string> accepted = {".wav", ".___", "", "txt", "..", ".a\\b", ".a:b"};
  // A suffix is refused for a separator anywhere in it. ".." alone passes because it only
  // lengthens the name, as in "a.hqr_1..", while "../x" would make "a.hqr_1.." a folder.
  const std::vector<std::string> refused = {"/", "/x", "../x", ".a/b", "x/"};
#endif
  for (const std::string& suffix : accepted) {
    SCOPED_TRACE("accepted: \"" + suffix + "\"");
    EXPECT_NO_THROW(checkSuffix(suffix));
  }
  for (const std::string& suffix : refused) {
    SCOPED_TRACE("refused: \"" + suffix + "\"");
    try {
      checkSuffix(suffix);
      // Reached only if checkSuffix returns normally. It records the failure without throwing, so
      // the remaining suffixes are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::BadSuffix);
    }
  }
}

TEST(EntryNameTest, FolderWithSeparator) {
  struct Case {
    std::string folder;
    std::string expected;
  };
  // The system's own separator ends the folder: "/" here, "\\" on Windows.
  const std::string end(1, platform::kFolderSeparator);
  // A run of trailing separators shrinks to one, so "out//" and "out" give the same result. The
  // root rows expect "/" on every system, not the system's own separator.
  const std::vector<Case> cases = {
      {"out", "out" + end},
      {"out/", "out" + end},
      {"out//", "out" + end},
      {"/a/b", "/a/b" + end},
      {"/", "/"},
      {"//", "/"},
      {"my dir.d", "my dir.d" + end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(platform::folderWithSeparator(c.folder), c.expected);
  }
}

// The folder a message names: a root keeps its separator, so that it still
// names the root.
TEST(EntryNameTest, FolderAsPath) {
  struct Case {
    std::string path;
    std::string expected;
  };
  // A path without a folder gives ".", and repeated separators before the file name are dropped
  // with it.
  std::vector<Case> cases = {
      {"a.vox", "."},         {"dir/a.vox", "dir"}, {"dir//a.vox", "dir"},
      {"/x/y/a.vox", "/x/y"}, {"/a.vox", "/"},      {"//a.vox", "/"},
  };
#ifdef _WIN32
  // A drive root keeps its backslash because "C:" alone means the current folder on that drive.
  // Other separators stay as written, so "C:/x" isn't converted.
  cases.insert(cases.end(), {{"C:\\a.vox", "C:\\"},
                             {"C:\\x\\a.vox", "C:\\x"},
                             {"C:/x/a.vox", "C:/x"},
                             {"\\a.vox", "\\"}});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::folderAsPath(c.path), c.expected);
  }
}

}  // namespace
}  // namespace zandrop::test
