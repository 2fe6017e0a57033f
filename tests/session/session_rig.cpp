/*
 * Makes the archives and sounds the session's tests feed in, works out what should come out, and
 * drives a session whose window answers from a script. An archive goes in through open(), which
 * queues the chooser's answer before it runs the command that asks for it. readFolder() turns the
 * output folder into a map that a test compares whole. The handlers set on the view call back into
 * the same session while one of its commands is still running.
 */
#include "session/session_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/archive_builder.h"

namespace zandrop::test {

namespace {

#ifdef _WIN32
constexpr const char* kTemporaryVariable = "TMP";
#else
constexpr const char* kTemporaryVariable = "TMPDIR";
#endif

// How far apart the two headers of slowListing() lie: more than one read
// window holds.
constexpr std::uint32_t kHeadersApart = 300000;

}  // namespace

FileMap readFolder(const fs::path& folder) {
  FileMap files;
  for (const std::string& name : listFolder(folder)) files[name] = readFile(folder / name);
  return files;
}

FileMap withoutManifests(FileMap files) {
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".json"); });
  return files;
}

// Needs at least one byte: substr(1) throws std::out_of_range on an empty string.
std::string voice(const std::string& stored) { return "R" + stored.substr(1); }

std::vector<std::string> smallPayloads(int count) {
  std::vector<std::string> payloads;
  for (int i = 0; i < count; ++i) payloads.push_back("x" + std::to_string(i) + "-payload");
  return payloads;
}

std::string archiveOf(const std::vector<std::string>& payloads) {
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.entry(payload);
  return builder.stop().build();
}

std::string slowListing(std::uint32_t count) {
  // The table has count slots and a last one holding the file size, 4 bytes each. For a count of
  // 2, first is 12, second 300012 and size 300039.
  const std::uint32_t first = 4 * (count + 1);
  const std::uint32_t second = first + kHeadersApart;
  const std::uint32_t size = second + 11 + 16;  // a hidden entry of 6 bytes after the second
  std::string table;
  // Even slots point at the first header and odd ones at the second, so neighbouring rows are
  // always kHeadersApart bytes apart.
  for (std::uint32_t slot = 0; slot < count; ++slot) table += le32(slot % 2 == 0 ? first : second);
  table += le32(size);
  std::string bytes = table + le32(1) + le32(1) + le16(1) + "a";
  // Zero bytes fill the gap up to the second header; its offset in the table is right only because
  // the string is exactly that long here.
  bytes.resize(second, '\0');
  return bytes + le32(1) + le32(1) + le16(2) + "b" + encodedEntry("hidden");
}

// Here first is how many rows to return, not an offset. The entry types 1 and 2 match the two
// headers slowListing() writes, so a row taken from the wrong header shows.
std::vector<RowNumbers> slowListingRows(std::uint32_t count, std::size_t first) {
  const auto firstHeader = static_cast<std::int32_t>(4 * (count + 1));
  std::vector<RowNumbers> rows;
  for (std::size_t row = 0; row < first; ++row) {
    if (row % 2 == 0)
      rows.push_back({firstHeader, 1, 1, 1});
    else
      rows.push_back({firstHeader + static_cast<std::int32_t>(kHeadersApart), 1, 1, 2});
  }
  return rows;
}

std::string wav(int index) {
  // Forty equal samples, 100 for index 0 and 2100 for index 20. Indexes up to 326 fit a 16-bit
  // sample; 327 would give 32800.
  return makeWav(std::vector<std::int16_t>(40, static_cast<std::int16_t>(100 * (index + 1))));
}

TemporaryFolderOverride::TemporaryFolderOverride(const std::string& folder) {
  // The old value is copied before set() changes the variable, as the pointer from getenv() may
  // not outlive that. An unset variable leaves old_ empty, and the destructor then removes the
  // variable again.
  if (const char* old = std::getenv(kTemporaryVariable)) old_ = old;
  set(folder);
}

TemporaryFolderOverride::~TemporaryFolderOverride() { set(old_); }

void TemporaryFolderOverride::set(const std::optional<std::string>& value) {
#ifdef _WIN32
  // An empty value removes the variable.
  _putenv_s(kTemporaryVariable, value ? value->c_str() : "");
#else
  if (value)
    setenv(kTemporaryVariable, value->c_str(), 1);
  else
    unsetenv(kTemporaryVariable);
#endif
}

// The handler keeps this, so the rig has to stay where it was built.
SessionRig::SessionRig() {
  session.setOutputFolder(out.folder());
  // A command that would wait for ever is ended by every request that can end it.
  view.onStuck = [this] {
    session.requestClose();
    session.stopCurrent();
    session.stopAll();
  };
}

std::string SessionRig::open(const std::string& name, const std::string& bytes) {
  const std::string path = archives.write(name, bytes);
  view.archiveAnswers.push_back(path);
  session.run(Command::SelectFile);
  // Archives with rows outside the file, which the command tests need, warn
  // once at load (load_test checks that box); the commands' own boxes are
  // what the tests look at afterwards.
  if (view.errors.size() == 1 && view.errors[0].starts_with(path + ": ") &&
      view.errors[0].find(" outside the file ") != std::string::npos) {
    // Both lists are cleared together because they hold one element per box.
    view.errors.clear();
    view.rowsShownAtErrors.clear();
  }
  EXPECT_EQ(view.errors, std::vector<std::string>()) << "loading " << path;
  EXPECT_EQ(view.archivePath, path);
  return path;
}

// Takes the place of any onInput set before. The handler keeps a reference to pressed, which must
// outlive every later run, and does nothing if pressed already holds a value.
void SessionRig::cancelOnceWhen(std::function<bool()> ready, std::optional<CancelPress>& pressed) {
  view.onInput = [this, ready = std::move(ready), &pressed] {
    if (pressed || !ready()) return;
    // Noted before the request, so that it shows the window as the user saw it when pressing.
    pressed = CancelPress{view.cancelShown, view.controls};
    session.requestCancel();
  };
}

std::string SessionRig::outputPath(const std::string& archiveName, int number,
                                   const std::string& suffix) const {
  // Entry 1 of SOUNDS.VOX with the suffix .wav gives SOUNDS.VOX_1.wav in the output folder.
  return out.folder() + archiveName + "_" + std::to_string(number) + suffix;
}

}  // namespace zandrop::test
