#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "archive/archive_layout.h"
#include "archive/entry_list.h"
#include "archive/listing_check.h"
#include "base/failure.h"
#include "cli/commands.h"

namespace zandrop::cli {

namespace {

// Formatting 65,535 rows through printf costs more than reading the archive;
// to_chars with hand-made padding is many times cheaper.
void appendNumber(std::string& out, long long value, std::size_t width = 0) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void appendText(std::string& out, const std::string& text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void appendTableRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  if (entry.hidden()) {
    // No slot points at a hidden entry: its ID names the entry it follows.
    appendText(out, rowId(row, entry), 5);
    out += "      -";
  } else {
    appendNumber(out, static_cast<long long>(row + 1), 5);
    out += "  ";
    appendNumber(out, entry.slot, 5);
  }
  out += "  ";
  appendNumber(out, entry.offset, 11);
  out += "  ";
  appendNumber(out, entry.header.storedSize, 11);
  out += "  ";
  appendNumber(out, entry.header.originalSize, 13);
  out += "  ";
  appendNumber(out, entry.header.entryType, 5);
  out += '\n';
}

void appendJsonRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  out += "  {\"id\": ";
  appendNumber(out, static_cast<long long>(row + 1));
  out += ", \"slot\": ";
  if (entry.hidden()) {
    out += "null, \"hidden_after_slot\": ";
    appendNumber(out, entry.slot);
  } else {
    appendNumber(out, entry.slot);
  }
  out += ", \"offset\": ";
  appendNumber(out, entry.offset);
  out += ", \"stored_size\": ";
  appendNumber(out, entry.header.storedSize);
  out += ", \"original_size\": ";
  appendNumber(out, entry.header.originalSize);
  out += ", \"type\": ";
  appendNumber(out, entry.header.entryType);
  out += '}';
}

// Writes text to standard output in pieces as it is formatted: one bounded
// buffer, used again and again, costs less than a text of all the rows.
class ListOutput {
 public:
  static constexpr std::size_t kPiece = 256 * 1024;

  ListOutput() { text_.reserve(kPiece + 256); }
  std::string& text() { return text_; }
  void flushIfFull() {
    if (text_.size() >= kPiece) flush();
  }
  // Whether everything reached standard output.
  bool finish() {
    flush();
    return ok_ && std::fflush(stdout) == 0;
  }

 private:
  void flush() {
    ok_ = ok_ && std::fwrite(text_.data(), 1, text_.size(), stdout) == text_.size();
    text_.clear();
  }

  std::string text_;
  bool ok_ = true;
};

bool writeTable(const std::vector<ListedEntry>& rows) {
  ListOutput output;
  output.text() = "   ID   Slot       Offset  Stored size  Original size   Type\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    appendTableRow(output.text(), i, rows[i]);
    output.flushIfFull();
  }
  return output.finish();
}

bool writeJson(const std::vector<ListedEntry>& rows) {
  ListOutput output;
  std::string& out = output.text();
  if (rows.empty()) {
    out = "[]\n";
    return output.finish();
  }
  out = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    appendJsonRow(out, i, rows[i]);
    out += i + 1 < rows.size() ? ",\n" : "\n";
    output.flushIfFull();
  }
  out += "]\n";
  return output.finish();
}

}  // namespace

int runList(const CliOptions& options) {
  std::vector<ListedEntry> rows;
  std::optional<std::string> damage;
  try {
    Archive archive = openArchive(options.archivePath);
    FollowingHeaders following;
    const WalkEnd end = appendEntries(archive, rows, {interruptRequested, {}}, &following);
    damage = listingDamage(archive.path(), archive.size(), rows, end);
    appendHiddenRows(archive, rows, end, following);
  } catch (const Failure& failure) {
    reportError(failure.what());
    return kExitUsage;
  }
  if (interruptRequested()) {
    reportError("interrupted");
    return kExitInterrupted;
  }
  if (!(options.json ? writeJson(rows) : writeTable(rows))) {
    reportError("cannot write the list to standard output");
    return kExitEntryFailed;
  }
  // The rows stay on standard output, for a user who rescues what is there;
  // the warning and the status tell a script the archive is not intact.
  if (damage) {
    reportError(*damage);
    return kExitDamagedArchive;
  }
  return kExitSuccess;
}

}  // namespace zandrop::cli
