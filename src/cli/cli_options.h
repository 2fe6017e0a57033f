#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zandrop::cli {

enum class CliCommand { Help, Version, List, Extract };

struct CliOptions {
  CliCommand Command = CliCommand::Help;
  std::string ArchivePath;
  bool Json = false;                       // list
  std::string OutputFolder = ".";          // extract
  std::optional<bool> RipperMode;          // extract; unset: from the archive's name
  std::string Extension = ".___";          // extract, ripper mode
  std::optional<std::vector<std::uint32_t>> Rows;  // extract; ascending, no repeats
};

// A command line that cannot be carried out as written.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TUsageError with a message fit for the user.
CliOptions ParseCommandLine(const std::vector<std::string>& args);

// "0,2,5-7" -> {0, 2, 5, 6, 7}: ascending and without repeats.
std::vector<std::uint32_t> ParseRowList(std::string_view text);

std::string UsageText();

}  // namespace zandrop::cli
