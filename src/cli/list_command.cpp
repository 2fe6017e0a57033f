#include <cstdio>
#include <string>

#include "archive/failure.h"
#include "cli/commands.h"
#include "cli/entry_listing.h"

namespace zandrop::cli {

namespace {

void AppendTableRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  char line[96];
  std::snprintf(line, sizeof line, "%5zu  %5u  %11d  %11d  %13d  %5u\n", row + 1,
                static_cast<unsigned>(entry.Slot), static_cast<int>(entry.Offset),
                static_cast<int>(entry.Header.StoredSize), static_cast<int>(entry.Header.OriginalSize),
                static_cast<unsigned>(entry.Header.EntryType));
  out += line;
}

void AppendJsonRow(std::string& out, std::size_t row, const ListedEntry& entry) {
  char line[160];
  std::snprintf(line, sizeof line,
                "  {\"id\": %zu, \"slot\": %u, \"offset\": %d, \"stored_size\": %d, "
                "\"original_size\": %d, \"type\": %u}",
                row + 1, static_cast<unsigned>(entry.Slot), static_cast<int>(entry.Offset),
                static_cast<int>(entry.Header.StoredSize), static_cast<int>(entry.Header.OriginalSize),
                static_cast<unsigned>(entry.Header.EntryType));
  out += line;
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
