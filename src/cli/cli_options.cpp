#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>

#include "archive/failure.h"
#include "extract/entry_name.h"

namespace zandrop::cli {

namespace {

// Row indexes are 16-bit; anything far beyond is refused while parsing so a
// range such as 0-4000000000 cannot take memory.
constexpr std::uint32_t kRowIndexCeiling = 65535;

std::uint32_t parseRowIndex(std::string_view text, std::string_view list) {
  std::uint32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    throw UsageError("invalid row list \"" + std::string(list) + "\"");
  if (value > kRowIndexCeiling)
    throw UsageError("row " + std::string(text) + " does not exist (rows are numbered from 0)");
  return value;
}

std::string takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view option,
                      const std::optional<std::string>& inlineValue) {
  if (inlineValue) return *inlineValue;
  if (i + 1 >= args.size()) throw UsageError("option " + std::string(option) + " needs a value");
  return args[++i];
}

}  // namespace

std::vector<std::uint32_t> parseRowList(std::string_view text) {
  std::vector<std::uint32_t> rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      rows.push_back(parseRowIndex(item, text));
    } else {
      const std::uint32_t first = parseRowIndex(item.substr(0, dash), text);
      const std::uint32_t last = parseRowIndex(item.substr(dash + 1), text);
      if (last < first) throw UsageError("invalid row range \"" + std::string(item) + "\"");
      for (std::uint32_t row = first; row <= last; ++row) rows.push_back(row);
    }
    start = comma + 1;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

CliOptions parseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  if (args.empty()) throw UsageError("no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") return options;
  if (command == "--version") {
    options.command = CliCommand::Version;
    return options;
  }
  if (command == "list") {
    options.command = CliCommand::List;
  } else if (command == "extract") {
    options.command = CliCommand::Extract;
  } else {
    throw UsageError("unknown command \"" + command + "\"");
  }

  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.command = CliCommand::Help;
      return options;
    }
    // Long options take their value as "--name value" or "--name=value".
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const bool listing = options.command == CliCommand::List;
    if (listing && name == "--json" && !inlineValue) {
      options.json = true;
    } else if (!listing && (name == "-o" || name == "--output")) {
      options.outputFolder_ = takeValue(args, i, name, inlineValue);
    } else if (!listing && name == "--mode") {
      const std::string mode = takeValue(args, i, name, inlineValue);
      if (mode != "voice" && mode != "ripper")
        throw UsageError("--mode must be voice or ripper, not \"" + mode + "\"");
      options.ripperMode = mode == "ripper";
    } else if (!listing && name == "--ext") {
      options.extension = takeValue(args, i, name, inlineValue);
      try {
        checkSuffix(options.extension);
      } catch (const Failure& failure) {
        throw UsageError(failure.what());
      }
    } else if (!listing && name == "--rows") {
      options.rows = parseRowList(takeValue(args, i, name, inlineValue));
    } else {
      throw UsageError("unknown option \"" + arg + "\" for " + command);
    }
  }
  if (positional.size() != 1)
    throw UsageError(command + " takes exactly one archive, " + std::to_string(positional.size()) +
                     " given");
  options.archivePath = positional[0];
  if (options.outputFolder_.empty()) throw UsageError("the output folder must not be empty");
  return options;
}

std::string usageText() {
  return R"(Usage:
  zandrop-cli list [--json] ARCHIVE
  zandrop-cli extract ARCHIVE [-o DIR] [--mode voice|ripper] [--ext EXT] [--rows LIST]
  zandrop-cli --help | --version

list      One row per entry: ID, slot, offset, stored size, original size, type.
          --json prints one JSON array of objects with the keys id, slot, offset,
          stored_size, original_size and type.
extract   Writes entries into DIR (default: the current folder; it must exist) as
          ARCHIVENAME_N plus ".wav" (voice mode) or EXT (ripper mode, default ".___").
          Voice mode writes "R" in place of each entry's first stored byte; ripper
          mode writes the stored bytes unchanged. The mode defaults to voice for
          archives named *.vox and to ripper for all others.
          Without --rows every entry is written, N being its slot number + 1, and
          the run stops at the first entry that fails. --rows takes row indexes
          from 0 as in "0,2,5-7"; N is then the row index, and a failing row is
          reported and skipped.

Exit status: 0 every requested entry written, 1 some entry failed,
2 usage error or the archive cannot be opened, 130 interrupted.
)";
}

}  // namespace zandrop::cli
