#pragma once

// What the extract tests share: the archive's name and the files its entries
// become, payloads that differ from one another, and a folder compared file
// by file.

#include <QStringList>
#include <QtTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {

namespace fs = std::filesystem;

// File name -> bytes, for a whole folder.
using FileMap = std::map<std::string, std::string>;

inline const std::string kArchiveName = "VOICE.VOX";

inline const std::string kManifestName = kArchiveName + ".json";

// The entries' files of a folder; the manifest that Extract all writes
// beside them only when asked for.
inline FileMap readFolder(const fs::path& folder, bool withManifest = false) {
  FileMap files;
  for (const std::string& name : listFolder(folder))
    if (withManifest || name != kManifestName) files[name] = readFile(folder / name);
  return files;
}

inline QStringList names(const fs::path& folder) {
  QStringList names;
  for (const std::string& name : listFolder(folder)) names << QString::fromStdString(name);
  return names;
}

// Empty when the two are the same; otherwise says which names differ and how.
inline QString fileDifference(const FileMap& actual, const FileMap& expected) {
  QStringList problems;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end())
      problems << QString::fromStdString("missing " + name);
    else if (found->second != bytes)
      problems << QString::fromStdString("wrong bytes in " + name + " (" +
                                         std::to_string(found->second.size()) +
                                         " bytes, expected " + std::to_string(bytes.size()) + ")");
  }
  for (const auto& [name, bytes] : actual)
    if (!expected.contains(name)) problems << QString::fromStdString("unexpected " + name);
  return problems.join("; ");
}

#define COMPARE_FILES(actual, expected)                          \
  do {                                                           \
    const QString difference = fileDifference(actual, expected); \
    QVERIFY2(difference.isEmpty(), qPrintable(difference));      \
  } while (false)

// The output of a voice entry: "R" in place of the first stored byte.
inline std::string voice(const std::string& stored) { return "R" + stored.substr(1); }

inline std::string entryFile(int number, const std::string& suffix) {
  return kArchiveName + "_" + std::to_string(number) + suffix;
}

// Small payloads that differ from one another and never start with "R", so
// both a swapped entry and a missing voice lead show.
inline std::string smallPayload(int index) { return "x" + std::to_string(index) + "-payload"; }

inline std::vector<std::string> smallPayloads(int count) {
  std::vector<std::string> payloads;
  for (int i = 0; i < count; ++i) payloads.push_back(smallPayload(i));
  return payloads;
}

// An archive of the given entries in slots 0, 1, 2, ... with no empty slot.
inline std::string archiveOf(const std::vector<std::string>& payloads) {
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.entry(payload);
  return builder.stop().build();
}

inline const QStringList kStatesWhileRunning = {
    "selectFileButton disabled",   "extractAllButton disabled",
    "outputFolderButton disabled", "extractSelectedButton disabled",
    "playButton disabled",         "runFileButton disabled",
    "cancelButton enabled",        "stopCurrentButton enabled",
    "stopAllButton enabled",       "ripperModeBox disabled",
    "unpackBox disabled",          "extensionEdit disabled",
    "cancelButton shown"};

// At rest, with an archive open: the commands on rows are on while rows are
// selected.
inline const QStringList kStatesAtRestWithRows = {
    "selectFileButton enabled",   "extractAllButton enabled",
    "outputFolderButton enabled", "extractSelectedButton enabled",
    "playButton enabled",         "runFileButton enabled",
    "cancelButton enabled",       "stopCurrentButton enabled",
    "stopAllButton enabled",      "ripperModeBox enabled",
    "unpackBox enabled",          "extensionEdit enabled",
    "cancelButton hidden"};

inline const QStringList kStatesAtRestWithoutRows = {
    "selectFileButton enabled",   "extractAllButton enabled",
    "outputFolderButton enabled", "extractSelectedButton disabled",
    "playButton disabled",        "runFileButton disabled",
    "cancelButton enabled",       "stopCurrentButton enabled",
    "stopAllButton enabled",      "ripperModeBox enabled",
    "unpackBox enabled",          "extensionEdit enabled",
    "cancelButton hidden"};

inline const QStringList kStatesWithoutArchive = {
    "selectFileButton enabled",   "extractAllButton disabled",
    "outputFolderButton enabled", "extractSelectedButton disabled",
    "playButton disabled",        "runFileButton disabled",
    "cancelButton enabled",       "stopCurrentButton enabled",
    "stopAllButton enabled",      "ripperModeBox enabled",
    "unpackBox enabled",          "extensionEdit enabled",
    "cancelButton hidden"};

enum class Command { ExtractAll, ExtractSelected };

// A window writing into an empty output folder, with the archive in a folder
// of its own, made afresh for each test.
class ExtractFixture {
 protected:
  void setUp() {
    archiveDir_ = std::make_unique<TempDir>();
    outDir_ = std::make_unique<TempDir>();
    driver_ = std::make_unique<WindowDriver>();
    // Showing the window points the output at the program's folder.
    driver_->setOutputFolder(outDir_->folder());
    driver_->setRipperMode(false);
  }
  void tearDown() {
    driver_.reset();
    outDir_.reset();
    archiveDir_.reset();
  }

  std::string writeArchive(const std::string& bytes) const {
    return archiveDir_->write(kArchiveName, bytes);
  }
  fs::path out() const { return outDir_->path(); }
  // Clicks the command's button, answering every box with OK; returns the
  // boxes seen.
  QStringList run(Command command) {
    return driver_->clickAnsweringBoxes(command == Command::ExtractAll ? "extractAllButton"
                                                                       : "extractSelectedButton");
  }

  std::unique_ptr<TempDir> archiveDir_;
  std::unique_ptr<TempDir> outDir_;
  std::unique_ptr<WindowDriver> driver_;
};

}  // namespace zandrop::test

Q_DECLARE_METATYPE(zandrop::test::Command)
