#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_layout.h"
#include "archive/entry_list.h"
#include "archive/listing_check.h"
#include "base/failure.h"
#include "cli/commands.h"

namespace zandrop::cli {

namespace {

// One row's text, put together in a buffer of its own and appended to the
// output at once. Formatting the rows through printf costs more than reading
// the archive, and appending each piece to a string costs as much again as
// the numbers: copies of a length known when compiling and to_chars straight
// into the buffer are many times cheaper.
class RowText {
 public:
  template <std::size_t N>
  RowText& operator<<(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
    return *this;
  }
  // value right-aligned in width columns.
  RowText& number(long long value, std::size_t width = 0) {
    char* const start = end_;
    end_ = std::to_chars(end_, text_ + sizeof text_, value).ptr;
    const auto length = static_cast<std::size_t>(end_ - start);
    if (length < width) {
      std::memmove(start + (width - length), start, length);
      std::fill_n(start, width - length, ' ');
      end_ = start + width;
    }
    return *this;
  }
  RowText& padded(std::string_view text, std::size_t width) {
    if (text.size() < width) end_ = std::fill_n(end_, width - text.size(), ' ');
    end_ = std::copy(text.begin(), text.end(), end_);
    return *this;
  }
  void appendTo(std::string& out) const {
    out.append(text_, static_cast<std::size_t>(end_ - text_));
  }

 private:
  // Room for the longest row: six numbers of up to 20 characters, and the
  // keys between them.
  char text_[320];
  char* end_ = text_;
};

void appendTableRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  RowText text;
  if (entry.hidden()) {
    // No slot points at a hidden entry: its ID names the entry it follows.
    text.padded(rowId(row, entry), 5) << "      -";
  } else {
    text.number(static_cast<long long>(row + 1), 5) << "  ";
    text.number(entry.slot, 5);
  }
  text << "  ";
  text.number(entry.offset, 11) << "  ";
  text.number(entry.header.storedSize, 11) << "  ";
  text.number(entry.header.originalSize, 13) << "  ";
  text.number(entry.header.entryType, 5) << "\n";
  text.appendTo(out);
}

// The row and the line end; every row but the last is followed by a comma.
void appendJsonRow(std::string& out, std::size_t row, const ListedEntry& entry, bool last) {
  RowText text;
  text << "  {\"id\": ";
  text.number(static_cast<long long>(row + 1)) << ", \"slot\": ";
  if (entry.hidden()) text << "null, \"hidden_after_slot\": ";
  text.number(entry.slot) << ", \"offset\": ";
  text.number(entry.offset) << ", \"stored_size\": ";
  text.number(entry.header.storedSize) << ", \"original_size\": ";
  text.number(entry.header.originalSize) << ", \"type\": ";
  text.number(entry.header.entryType);
  if (last)
    text << "}\n";
  else
    text << "},\n";
  text.appendTo(out);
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
    appendJsonRow(out, i, rows[i], i + 1 == rows.size());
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
