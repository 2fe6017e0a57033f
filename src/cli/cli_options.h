#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "write/replace.h"

namespace zandrop::cli {

enum class CliCommand { Help, Version, List, Extract, Pack, Replace };

struct CliOptions {
  CliCommand command = CliCommand::Help;
  std::string archivePath;         // list, extract, replace; pack: the output
  bool json = false;               // list
  std::string outputFolder = ".";  // extract
  std::optional<bool> ripperMode;  // extract, replace; unset: from the archive's name
  std::string extension = ".___";  // extract, ripper mode
  bool extensionGiven = false;     // extract: --ext was on the command line
  std::optional<std::vector<std::uint32_t>> rows;  // extract; ascending, no repeats
  bool writeManifest = false;                      // extract
  bool unpack = false;                             // extract: packed entries as original bytes
  std::optional<std::string> manifestPath;         // pack; replace: the folder's to put back
  std::vector<std::string> files;                  // pack
  RowReplacements replacements;                    // replace
  bool compress = false;                           // pack of files, replace
  // replace, pack --manifest: a WAV file of another format than its entry's
  // goes back all the same.
  bool anyFormat = false;
  bool dryRun = false;  // replace --manifest: says what would go back, writes nothing
  bool force = false;   // replace --manifest: a file of another entry's bytes goes back too
};

// A command line that cannot be carried out as written.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a message fit for the user.
CliOptions parseCommandLine(const std::vector<std::string>& args);

// "0,2,5-7" -> {0, 2, 5, 6, 7}: ascending and without repeats.
std::vector<std::uint32_t> parseRowList(std::string_view text);

std::string usageText();

}  // namespace zandrop::cli
