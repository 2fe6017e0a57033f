#include <charconv>
#include <cstdio>
#include <string>

#include "archive/failure.h"
#include "cli/commands.h"
#include "cli/entry_listing.h"

namespace zandrop::cli {

namespace {

// Formatting 65,535 rows through printf costs more than reading the archive;
// to_chars with hand-made padding is many times cheaper.
void AppendNumber(std::string& out, long long value, std::size_t width = 0) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendTableRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  AppendNumber(out, static_cast<long long>(row + 1), 5);
  out += "  ";
  AppendNumber(out, entry.Slot, 5);
  out += "  ";
  AppendNumber(out, entry.Offset, 11);
  out += "  ";
  AppendNumber(out, entry.Header.StoredSize, 11);
  out += "  ";
  AppendNumber(out, entry.Header.OriginalSize, 13);
  out += "  ";
  AppendNumber(out, entry.Header.EntryType, 5);
  out += '\n';
}

void AppendJsonRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  out += "  {\"id\": ";
  AppendNumber(out, static_cast<long long>(row + 1));
  out += ", \"slot\": ";
  AppendNumber(out, entry.Slot);
  out += ", \"offset\": ";
  AppendNumber(out, entry.Offset);
  out += ", \"stored_size\": ";
  AppendNumber(out, entry.Header.StoredSize);
  out += ", \"original_size\": ";
  AppendNumber(out, entry.Header.OriginalSize);
  out += ", \"type\": ";
  AppendNumber(out, entry.Header.EntryType);
  out += '}';
}

std::string FormatTable(const std::vector<ListedEntry>& rows) {
  std::string out = "   ID   Slot       Offset  Stored size  Original size   Type\n";
  out.reserve(out.size() + rows.size() * 64);
  for (std::size_t i = 0; i < rows.size(); ++i) AppendTableRow(out, i, rows[i]);
  return out;
}

std::string FormatJson(const std::vector<ListedEntry>& rows) {
  if (rows.empty()) return "[]\n";
  std::string out = "[\n";
  out.reserve(rows.size() * 112);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    AppendJsonRow(out, i, rows[i]);
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

}  // namespace

int RunList(const CliOptions& options) {
  std::vector<ListedEntry> rows;
  try {
    TArchive archive = OpenArchive(options.ArchivePath);
    rows = ListEntries(archive, InterruptRequested);
  } catch (const TFailure& failure) {
    ReportError(failure.what());
    return kExitUsage;
  }
  if (InterruptRequested()) {
    ReportError("interrupted");
    return kExitInterrupted;
  }
  const std::string text = options.Json ? FormatJson(rows) : FormatTable(rows);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    ReportError("cannot write the list to standard output");
    return kExitEntryFailed;
  }
  return kExitSuccess;
}

}  // namespace zandrop::cli
