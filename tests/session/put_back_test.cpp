// "Put back folder…" and "Undo": a folder that Extract all wrote, edited and
// put back through the box, the box's contents, what writes nothing, and
// the archive given back byte for byte.

#include "write/put_back.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "session/session_rig.h"
#include "session/window_texts.h"
#include "support/archive_builder.h"
#include "write/replace.h"
#include "write/undo.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;
using Ticks = std::optional<std::set<std::size_t>>;

const std::string kName = "SOUNDS.VOX";

// A voice archive of the takes, type 0, each stored as a voice archive
// stores it: its first byte replaced.
std::string voices(const Strings& takes) {
  ArchiveBuilder builder;
  for (const std::string& take : takes) builder.entry(asStored(take), 0);
  return builder.stop().build();
}

// A take recorded anew: longer than wav(i), in the same format.
std::string retake(int index) {
  return makeWav(std::vector<std::int16_t>(60, static_cast<std::int16_t>(-50 * (index + 1))));
}

std::vector<RowNumbers> listedRows(const std::string& path) {
  Archive archive = openArchive(path);
  std::vector<RowNumbers> rows;
  for (const ListedEntry& entry : listEntries(archive)) rows.push_back(rowNumbers(entry));
  return rows;
}

struct PutBackRig : SessionRig {
  std::string archive;

  // Lists the archive and extracts every entry, with the manifest, into
  // the output folder.
  void openAndExtract(const std::string& bytes) {
    archive = open(kName, bytes);
    session.run(Command::ExtractAll);
    ASSERT_EQ(view.errors, Strings());
    ASSERT_TRUE(outFiles().contains(kName + ".json"));
  }
  void edit(int number, const std::string& bytes) {
    out.write(kName + "_" + std::to_string(number) + ".wav", bytes);
  }
  std::string archiveBytes() const { return readFile(pathFromUtf8(archive)); }
  // Put back folder… on the output folder, the box answered with ticks.
  void putBack(const Ticks& ticks) {
    view.putBackFolderAnswers.push_back(out.folder());
    view.putBackAnswers.push_back(ticks);
    session.run(Command::PutBackFolder);
  }
};

TEST(PutBackFolderTest, EditedFilesGoBackAndUndoGivesTheArchiveBack) {
  PutBackRig rig;
  const Strings takes = {wav(0), wav(1), wav(2)};
  rig.openAndExtract(voices(takes));
  const std::string original = rig.archiveBytes();
  rig.edit(2, retake(1));
  rig.view.progressTexts.clear();

  rig.putBack(std::set<std::size_t>{});

  EXPECT_EQ(rig.view.errors, Strings());
  // The bar counts the new archive's bytes as they are written.
  ASSERT_FALSE(rig.view.progressTexts.empty());
  EXPECT_EQ(rig.view.progressTexts.front(), "0 of 1 KiB");
  EXPECT_EQ(rig.view.putBackFolderStarts, Strings({rig.out.folder()}));
  ASSERT_EQ(rig.view.putBackBoxes.size(), 1u);
  const PutBackBox& box = rig.view.putBackBoxes[0];
  EXPECT_EQ(box.summary, "1 of the 3 files in the folder goes back into SOUNDS.VOX.");
  EXPECT_EQ(box.goingBack, Strings({"ID 2  SOUNDS.VOX_2.wav  +40 bytes"}));
  EXPECT_EQ(box.confirmable, Strings());
  EXPECT_EQ(box.refused, Strings());
  EXPECT_TRUE(box.canAccept);
  EXPECT_EQ(box.acceptCaption, "Put back");
  // The voice entry keeps its old first stored byte, as Replace keeps it.
  EXPECT_EQ(rig.archiveBytes(), voices({takes[0], retake(1), takes[2]}));
  EXPECT_EQ(rig.view.rows, listedRows(rig.archive));
  EXPECT_EQ(rig.view.status(), "Put back 1 of 3 entries");
  EXPECT_EQ(rig.view.controls, idleControls(0, true));

  // The same folder again finds nothing to do, and leaves Undo as it was.
  rig.putBack(std::nullopt);
  EXPECT_EQ(rig.view.putBackBoxes.size(), 1u);
  EXPECT_EQ(rig.view.errors, Strings({"Nothing to put back: every file in " + rig.out.folder() +
                                      " is as it was extracted, or SOUNDS.VOX holds it already."}));
  rig.view.putBackAnswers.clear();
  rig.view.errors.clear();
  EXPECT_EQ(rig.view.controls, idleControls(0, true));

  rig.session.run(Command::Undo);

  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.archiveBytes(), original);
  EXPECT_EQ(rig.view.rows, listedRows(rig.archive));
  EXPECT_EQ(rig.view.status(), "Undone: SOUNDS.VOX is as it was before the last change");
  EXPECT_EQ(rig.view.controls, idleControls(0));
  EXPECT_EQ(listFolder(rig.archives.path()), Strings({kName}));
}

// Each kind of file the box lists: one that goes back, one refused for a
// conflict, and two that go back only when ticked (the bytes of another
// entry, a take in another format), of which one is ticked.
TEST(PutBackFolderTest, BoxListsRefusalsAndPutsBackTickedFilesOnly) {
  PutBackRig rig;
  const Strings takes = {wav(0), wav(1), wav(2), wav(3)};
  rig.openAndExtract(voices(takes));
  // Another program puts a take into ID 2 after the extraction.
  const std::string outside = rig.archives.write("outside.wav", wav(9));
  replaceRows(rig.archive, {{1, outside}}, false);
  rig.view.archiveAnswers.push_back(rig.archive);
  rig.session.run(Command::SelectFile);
  const std::string otherRate = makeWav({5, 6, 7}, 22050);
  rig.edit(1, retake(0));
  rig.edit(2, retake(1));
  rig.edit(3, takes[0]);  // what ID 1 holds now, saved under ID 3's name
  rig.edit(4, otherRate);

  rig.putBack(std::set<std::size_t>{1});

  EXPECT_EQ(rig.view.errors, Strings());
  ASSERT_EQ(rig.view.putBackBoxes.size(), 1u);
  const PutBackBox& box = rig.view.putBackBoxes[0];
  EXPECT_EQ(box.goingBack, Strings({"ID 1  SOUNDS.VOX_1.wav  +40 bytes"}));
  ASSERT_EQ(box.confirmable.size(), 2u);
  EXPECT_TRUE(box.confirmable[0].starts_with("ID 3  SOUNDS.VOX_3.wav  "));
  EXPECT_TRUE(box.confirmable[0].ends_with("(the same bytes as ID 1)"));
  EXPECT_TRUE(
      box.confirmable[1].starts_with("ID 4  SOUNDS.VOX_4.wav  -74 bytes  (22,050 Hz mono "
                                     "16-bit PCM, where the entry is 8,000 Hz mono "))
      << box.confirmable[1];
  ASSERT_EQ(box.refused.size(), 1u);
  EXPECT_TRUE(box.refused[0].starts_with("ID 2  SOUNDS.VOX_2.wav: ")) << box.refused[0];
  EXPECT_EQ(box.summary,
            "1 of the 4 files in the folder goes back into SOUNDS.VOX. 2 files go back only when "
            "ticked. 1 file is refused.");
  EXPECT_EQ(rig.archiveBytes(), voices({retake(0), wav(9), takes[2], otherRate}));
  EXPECT_EQ(rig.view.status(), "Put back 2 of 4 entries");
}

// Cancel in the box, or an archive that another program rewrote while the
// box was open, writes nothing and keeps nothing for Undo.
TEST(PutBackFolderTest, CancelledBoxOrChangedArchiveWritesNothing) {
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "the box cancelled" : "the archive changed meanwhile");
    PutBackRig rig;
    rig.openAndExtract(voices({wav(0), wav(1)}));
    rig.edit(1, retake(0));
    const std::string changed = voices({wav(5), wav(6), wav(7)});
    if (!cancelled) rig.view.whileBoxShown = [&] { rig.archives.write(kName, changed); };
    const std::string before = rig.archiveBytes();

    rig.putBack(cancelled ? Ticks() : Ticks(std::set<std::size_t>{}));

    EXPECT_EQ(rig.view.putBackBoxes.size(), 1u);
    if (cancelled) {
      EXPECT_EQ(rig.view.errors, Strings());
      EXPECT_EQ(rig.archiveBytes(), before);
      EXPECT_EQ(rig.view.status(), "Cancelled: nothing was put back");
    } else {
      EXPECT_EQ(rig.view.errors, Strings({rig.archive + " changed since it was listed. The list "
                                                        "has been read again; select the "
                                                        "entries again."}));
      EXPECT_EQ(rig.archiveBytes(), changed);
      EXPECT_EQ(rig.view.rows.size(), 3u);
    }
    EXPECT_EQ(listFolder(rig.archives.path()), Strings({kName}));
    EXPECT_EQ(rig.view.controls, idleControls(0));
  }
}

// Cancel while the new archive is written: the rewrite stops, and the
// archive stays as it was. Packing a large file again takes long enough.
TEST(PutBackFolderTest, CancelWhileWritingLeavesTheArchiveAsItWas) {
  PutBackRig rig;
  const std::string name = "ITEMS.HQR";
  const std::string small = "small entry";
  rig.archive =
      rig.open(name, ArchiveBuilder()
                         .entry(packedPayload(small, 1), 1, static_cast<std::int32_t>(small.size()))
                         .stop()
                         .build());
  rig.session.setUnpack(true);
  rig.session.run(Command::ExtractAll);
  std::string large;
  for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
    large += "line " + std::to_string(i * 7919 % 100003) + " of a large edited file\n";
  rig.out.write(name + "_1.___", large);
  const std::string before = rig.archiveBytes();
  std::optional<SessionRig::CancelPress> pressed;
  rig.cancelOnceWhen([&] { return rig.view.status() == kPuttingBackStatus; }, pressed);

  rig.putBack(std::set<std::size_t>{});

  ASSERT_TRUE(pressed.has_value()) << "the rewrite ended before Cancel could be pressed";
  EXPECT_TRUE(pressed->cancelShown);
  EXPECT_TRUE(pressed->controls.progress);
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.archiveBytes(), before);
  EXPECT_EQ(listFolder(rig.archives.path()), Strings({name}));
  EXPECT_EQ(rig.view.status(), "Cancelled: nothing was put back");
  EXPECT_EQ(rig.view.controls, idleControls(0));
}

// A folder that is not what Extract all wrote gets one box, and no Put back box.
TEST(PutBackFolderTest, FolderWithoutAUsableManifestGetsABox) {
  enum class Folder { NoManifest, UnreadableManifest };
  for (const Folder folder : {Folder::NoManifest, Folder::UnreadableManifest}) {
    SCOPED_TRACE(folder == Folder::NoManifest ? "no manifest" : "an unreadable manifest");
    PutBackRig rig;
    rig.archive = rig.open(kName, voices({wav(0)}));
    if (folder == Folder::UnreadableManifest) rig.out.write(kName + ".json", "{\"mode\": ");
    const std::string before = rig.archiveBytes();

    rig.putBack(std::nullopt);

    ASSERT_EQ(rig.view.errors.size(), 1u);
    if (folder == Folder::NoManifest) {
      EXPECT_EQ(rig.view.errors[0],
                rig.out.folder() +
                    " holds no SOUNDS.VOX.json, which tells what each file is: put back a folder "
                    "that Extract all wrote, as it writes that file beside the entries.");
    } else {
      EXPECT_NE(rig.view.errors[0].find("SOUNDS.VOX.json"), std::string::npos)
          << rig.view.errors[0];
    }
    EXPECT_TRUE(rig.view.putBackBoxes.empty());
    EXPECT_EQ(rig.archiveBytes(), before);
  }
}

// The box of a plan the archive's layout refuses offers nothing to put
// back; a box whose rewrite cannot be kept for Undo says so.
TEST(PutBackFolderTest, BoxSaysWhatCannotBeDone) {
  PutBackPlan plan;
  plan.archivePath = "/games/SOUNDS.VOX";
  plan.fileCount = 1;
  PutBackItem item;
  item.file = "SOUNDS.VOX_1.wav";
  item.rowId = "1";
  item.verdict = PutBackVerdict::PutBack;
  item.oldSize = 10;
  item.newSize = 12;
  plan.items.push_back(item);

  const PutBackBox withoutUndo = putBackBox(plan, false);
  EXPECT_EQ(withoutUndo.goingBack, Strings({"ID 1  SOUNDS.VOX_1.wav  +2 bytes"}));
  EXPECT_TRUE(withoutUndo.canAccept);
  EXPECT_EQ(withoutUndo.note,
            "Undo will not be offered: the archive's folder takes no hard links, and the archive "
            "is larger than the 512 MiB that are copied for Undo.");
  EXPECT_EQ(putBackBox(plan, true).note, "");

  plan.layoutRefusal = "the manifest's table has 5 slots, the archive's 4";
  const PutBackBox refused = putBackBox(plan, true);
  EXPECT_EQ(refused.goingBack, Strings());
  EXPECT_EQ(refused.refused, Strings({*plan.layoutRefusal}));
  EXPECT_FALSE(refused.canAccept);
}

// Undo is refused once another program changed the archive: that change
// stays, and nothing is kept any longer.
TEST(UndoTest, RefusedAfterAnOutsideChange) {
  PutBackRig rig;
  rig.openAndExtract(voices({wav(0), wav(1)}));
  rig.edit(2, retake(1));
  rig.putBack(std::set<std::size_t>{});
  ASSERT_EQ(rig.view.controls, idleControls(0, true));
  const std::string changed = voices({wav(5), wav(6), wav(7)});
  rig.archives.write(kName, changed);

  rig.session.run(Command::Undo);

  EXPECT_EQ(rig.view.errors.size(), 1u);
  EXPECT_EQ(rig.archiveBytes(), changed);
  EXPECT_EQ(rig.view.rows, listedRows(rig.archive));
  EXPECT_EQ(listFolder(rig.archives.path()), Strings({kName}));
  EXPECT_EQ(rig.view.controls, idleControls(0));
}

// What is kept for Undo goes once it can no longer be used: when another
// archive is opened, and when the window closes.
TEST(UndoTest, KeptUntilAnotherArchiveIsOpenedOrTheWindowCloses) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "the window closes" : "another archive is opened");
    TempDir archives;
    const std::string path = archives.write(kName, voices({wav(0), wav(1)}));
    const std::string other = archives.write("OTHER.VOX", voices({wav(2)}));
    const std::string file = archives.write("take.wav", retake(0));
    {
      SessionRig rig;
      rig.view.archiveAnswers.push_back(path);
      rig.session.run(Command::SelectFile);
      rig.view.selection = {0};
      rig.view.replacementAnswers.push_back(file);
      rig.session.run(Command::Replace);
      ASSERT_EQ(rig.view.errors, Strings());
      EXPECT_TRUE(fs::exists(pathFromUtf8(undoFilePath(path))));
      EXPECT_TRUE(rig.view.controls.undo);
      if (!close) {
        rig.view.archiveAnswers.push_back(other);
        rig.session.run(Command::SelectFile);
        EXPECT_FALSE(rig.view.controls.undo);
        EXPECT_FALSE(fs::exists(pathFromUtf8(undoFilePath(path))));
      }
    }
    EXPECT_EQ(listFolder(archives.path()), Strings({"OTHER.VOX", kName, "take.wav"}));
  }
}

}  // namespace
}  // namespace zandrop::test
