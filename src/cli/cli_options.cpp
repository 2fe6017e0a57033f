/*
 * Turns the program's arguments into CliOptions and refuses with UsageError what does not fit
 * together. splitArguments reshapes the arguments first, CLI11 then fills the options and a few
 * local variables, and a take function of the chosen command checks the positional arguments last.
 * The mode, the row list and the rows of --row leave CLI11 as text and are converted after the
 * parse, so a bad one gets a message worded here. The archive is not looked at, so a row index
 * past its end can pass.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_layout.h"
#include "archive/layout.h"
#include "base/failure.h"
#include "extract/entry_name.h"

namespace zandrop::cli {

namespace {

// The table's rows and then the hidden ones; anything beyond is refused while
// parsing so a range such as 0-4000000000 cannot take memory.
constexpr std::uint32_t kRowIndexCeiling = kLastEntrySlot + kHiddenRowLimit;

// list is the whole text the index came from, quoted in the message so the user sees where the bad
// item stands.
std::uint32_t parseRowIndex(std::string_view text, std::string_view list) {
  std::uint32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes no sign or leading space, and stop != end catches text after the number: "2x"
  // gives 2 without an error but stops at the x. A number too large for 32 bits is an error too,
  // so it is reported as an invalid list, not as a missing row.
  if (text.empty() || error != std::errc() || stop != end)
    throw UsageError("invalid row list \"" + std::string(list) + "\"");
  if (value > kRowIndexCeiling)
    throw UsageError("row " + std::string(text) + " does not exist (rows are numbered from 0)");
  return value;
}

// The command line as the parser gets it. CLI11 refuses an empty value
// written as "--name=" and an argument after "--" once a positional argument
// was seen, both of which the command line has always taken: "--name=value"
// is passed on as "--name" "value", and the arguments after "--" are kept
// aside as positional ones.
struct SplitArguments {
  std::vector<std::string> reversedOptions;  // the parser takes them last first
  std::vector<std::string> afterDashes;
};

// For example, pack --manifest=m.json -- out.vox gives reversedOptions {m.json, --manifest, pack}
// and afterDashes {out.vox}; the "--" itself is dropped.
SplitArguments splitArguments(const std::vector<std::string>& args) {
  SplitArguments split;
  std::vector<std::string> options;
  for (auto arg = args.begin(); arg != args.end(); ++arg) {
    if (*arg == "--") {
      split.afterDashes.assign(arg + 1, args.end());
      break;
    }
    const auto equals = arg->find('=');
    // Only the first "=" splits, so "--output=a=b" keeps the value "a=b", and "--ext=" passes on
    // an empty value as an argument of its own. Short options such as "-o=x" reach the parser as
    // they are.
    if (arg->starts_with("--") && equals != std::string::npos) {
      options.push_back(arg->substr(0, equals));
      options.push_back(arg->substr(equals + 1));
    } else {
      options.push_back(*arg);
    }
  }
  split.reversedOptions.assign(options.rbegin(), options.rend());
  return split;
}

// The message for an option that the command line ended before its value:
// "--rows needs a value: the row indexes to extract, such as 0,2,5-7". The
// parser names the option, by its long name, at the start of its message.
std::optional<std::string> missingValueMessage(std::initializer_list<const CLI::App*> commands,
                                               std::string_view parserMessage) {
  for (const CLI::App* command : commands) {
    // pack and replace both have --manifest with different descriptions, so the options of a
    // command that was not given must be passed over.
    if (!command->parsed()) continue;
    for (const CLI::Option* option : command->get_options()) {
      const int needed = option->get_items_expected_min();
      // Flags need no value and the positional arguments have no description, so both are passed
      // over. The colon ends the name: without it a message about --rows would also match --row.
      if (needed == 0 || option->get_description().empty() ||
          !parserMessage.starts_with(option->get_name() + ":"))
        continue;
      std::string names = option->get_name(false, true);  // "-o,--output"
      std::replace(names.begin(), names.end(), ',', '/');
      return names + (needed == 1 ? " needs a value: " : " needs two values: ") +
             option->get_description();
    }
  }
  return std::nullopt;
}

// An absent --mode stays unset rather than becoming voice, so that runExtract can choose by the
// archive's name. The comparison is exact: "Voice" is refused.
std::optional<bool> ripperModeOption(const std::optional<std::string>& mode) {
  if (!mode) return std::nullopt;
  if (*mode != "voice" && *mode != "ripper")
    throw UsageError("--mode must be voice or ripper, not \"" + *mode + "\"");
  return *mode == "ripper";
}

void takeOneArchive(const std::string& command, const std::vector<std::string>& positional,
                    CliOptions& options) {
  if (positional.size() != 1)
    throw UsageError(command + " takes exactly one archive, " + std::to_string(positional.size()) +
                     " given");
  options.archivePath = positional[0];
}

void takePackArguments(const std::vector<std::string>& positional, CliOptions& options) {
  if (positional.empty()) throw UsageError("pack needs the archive to write");
  options.archivePath = positional[0];
  options.files.assign(positional.begin() + 1, positional.end());
  if (options.files.empty() && !options.manifestPath)
    throw UsageError("pack needs the files to put in the archive, or --manifest MANIFEST");
  if (!options.files.empty() && options.manifestPath)
    throw UsageError("pack takes either files or --manifest MANIFEST, not both");
  if (options.compress && options.manifestPath)
    throw UsageError("pack --compress takes files, not --manifest MANIFEST");
  if (options.anyFormat && !options.manifestPath)
    throw UsageError("pack --any-format goes with --manifest MANIFEST");
}

// replace takes its files in "--row N FILE" pairs, so a second positional
// argument is a file whose --row was left out rather than a second archive.
void takeReplaceArguments(const std::vector<std::string>& positional,
                          const std::vector<std::pair<std::string, std::string>>& rowFiles,
                          CliOptions& options) {
  // The manifest form returns before the row checks, leaving options.replacements empty. Its test
  // of ripperMode asks whether a mode was given, not which one, so --mode voice is refused as
  // well.
  if (options.manifestPath) {
    takeOneArchive("replace", positional, options);
    if (!rowFiles.empty())
      throw UsageError("replace takes either --row N FILE or --manifest MANIFEST, not both");
    // The manifest says how its files were extracted.
    if (options.ripperMode || options.compress)
      throw UsageError(std::string("replace --manifest takes ") +
                       (options.compress ? "--compress" : "the mode") +
                       " from the manifest: leave out " +
                       (options.compress ? "--compress" : "--mode"));
    return;
  }
  if (options.dryRun || options.force)
    throw UsageError(std::string("replace ") + (options.dryRun ? "--dry-run" : "--force") +
                     " goes with --manifest MANIFEST");
  // Comes before takeOneArchive so that the stray file is named: replace a.vox b.wav says "b.wav
  // needs a --row N before it" instead of giving a count. takeOneArchive is then left to refuse a
  // missing archive.
  if (positional.size() > 1) throw UsageError(positional[1] + " needs a --row N before it");
  takeOneArchive("replace", positional, options);
  if (rowFiles.empty())
    throw UsageError("replace needs at least one --row N FILE, or --manifest MANIFEST");
  for (const auto& [row, file] : rowFiles) {
    const std::uint32_t index = parseRowIndex(row, row);
    // Rows are compared as numbers, so "3" and "03" count as the same row.
    if (!options.replacements.emplace(index, file).second)
      throw UsageError("row " + row + " is given twice");
  }
}

}  // namespace

// Collects the items in the order written and tidies them at the end: "7,5-7" first gives {7, 5,
// 6, 7}, then {5, 6, 7}. One bad item refuses the whole list.
std::vector<std::uint32_t> parseRowList(std::string_view text) {
  std::vector<std::uint32_t> rows;
  std::size_t start = 0;
  // The <= lets the loop see an empty last item: "5," leaves start at 2, the size of the text, and
  // parseRowIndex refuses the empty item. An empty text is refused the same way.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    // Splits at the first dash. In "1-2-3" the second half is "2-3" and in "-5" the first half is
    // empty, so parseRowIndex refuses both.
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
  // unique drops only neighbouring repeats, so the sort must come first. extractRows relies on the
  // order too: it takes rows.back() as the highest index.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Declares the commands, parses, and then settles --version, an unknown command and the chosen
// command, in that order. The options start out as Help, so returning them before a command is set
// asks for the help.
CliOptions parseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  if (args.empty()) throw UsageError("no command given");
  if (args[0] == "help") return options;

  CLI::App app;
  // On Windows "/x" would otherwise read as an option, but it is a path on
  // the current drive; options are spelt with "-" everywhere.
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help");  // subcommands take it over
  bool version = false;
  app.add_flag("--version", version);
  // Catches a first word that names no command, so that it can be reported below as an unknown
  // command.
  std::vector<std::string> unknownCommand;
  app.add_option("command", unknownCommand);

  // CLI11 keeps references to these variables and fills them during app.parse, so they must live
  // until it returns. The four commands share positional; extract and replace share mode.
  std::vector<std::string> positional;
  std::optional<std::string> mode;
  std::optional<std::string> rows;
  std::vector<std::pair<std::string, std::string>> rowFiles;

  // Each option's description says what its value is, for the message of an
  // option given without it.
  constexpr const char* kModeValue = "voice or ripper";
  CLI::App* list = app.add_subcommand("list");
  list->add_flag("--json", options.json);
  list->add_option("archive", positional);

  CLI::App* extract = app.add_subcommand("extract");
  extract->add_option("-o,--output", options.outputFolder, "the folder to write the files in");
  extract->add_option("--mode", mode, kModeValue);
  extract->add_option("--ext", options.extension,
                      "the extension of the files in ripper mode, such as .bin");
  extract->add_option("--rows", rows, "the row indexes to extract, such as 0,2,5-7");
  extract->add_flag("--manifest", options.writeManifest);
  extract->add_flag("--unpack", options.unpack);
  extract->add_option("archive", positional);

  CLI::App* pack = app.add_subcommand("pack");
  pack->add_option("--manifest", options.manifestPath,
                   "the manifest to pack, as extract --manifest writes it");
  pack->add_flag("--compress", options.compress);
  pack->add_flag("--any-format", options.anyFormat);
  pack->add_option("archive", positional);

  CLI::App* replace = app.add_subcommand("replace");
  // Each --row takes exactly its two values and may be repeated. Without allow_extra_args(false)
  // it would go on taking values, and in --row 3 new.wav a.vox the archive would be read as the
  // next row.
  replace->add_option("--row", rowFiles, "the row index and the file to put in its place")
      ->allow_extra_args(false);
  replace->add_option("--mode", mode, kModeValue);
  replace->add_flag("--compress", options.compress);
  replace->add_flag("--any-format", options.anyFormat);
  replace->add_option("--manifest", options.manifestPath,
                      "the manifest of the folder to put back, as extract --manifest writes it");
  replace->add_flag("--dry-run", options.dryRun);
  replace->add_flag("--force", options.force);
  replace->add_option("archive", positional);

  SplitArguments split = splitArguments(args);
  try {
    // CallForHelp and ArgumentMismatch derive from ParseError, so their handlers must stay before
    // the general one.
    app.parse(split.reversedOptions);
  } catch (const CLI::CallForHelp&) {
    return options;
  } catch (const CLI::ArgumentMismatch& error) {
    if (auto message = missingValueMessage({list, extract, pack, replace}, error.what()))
      throw UsageError(*message);
    throw UsageError(error.what());
  } catch (const CLI::ParseError& error) {
    std::string message = error.what();
    if (message.starts_with(": ")) message.erase(0, 2);  // the program has no name of its own here
    throw UsageError(message);
  }
  // Added after the parse, so they follow the positional arguments from before the "--": pack
  // out.vox -- -a.wav gives {out.vox, -a.wav}.
  positional.insert(positional.end(), split.afterDashes.begin(), split.afterDashes.end());

  // --version wins over an unknown command or a missing archive, as neither has been checked yet.
  if (version) {
    options.command = CliCommand::Version;
    return options;
  }
  if (!unknownCommand.empty()) throw UsageError("unknown command \"" + unknownCommand[0] + "\"");
  options.ripperMode = ripperModeOption(mode);
  if (list->parsed()) {
    options.command = CliCommand::List;
    takeOneArchive("list", positional, options);
  } else if (extract->parsed()) {
    options.command = CliCommand::Extract;
    takeOneArchive("extract", positional, options);
    // The extension has a default, so its value cannot tell whether --ext was given: --ext .___
    // looks the same.
    options.extensionGiven = extract->count("--ext") > 0;
    try {
      // Checks the default extension too, and in both modes. A Failure becomes a UsageError, the
      // type callers are told to expect.
      checkSuffix(options.extension);
    } catch (const Failure& failure) {
      throw UsageError(failure.what());
    }
    // Left unset, options.rows means the whole archive; an empty "--rows=" is refused by
    // parseRowList instead of meaning that.
    if (rows) options.rows = parseRowList(*rows);
    // "--output=" gets here as an empty value, since splitArguments passes it on.
    if (options.outputFolder.empty()) throw UsageError("the output folder must not be empty");
  } else if (pack->parsed()) {
    options.command = CliCommand::Pack;
    takePackArguments(positional, options);
  } else if (replace->parsed()) {
    options.command = CliCommand::Replace;
    takeReplaceArguments(positional, rowFiles, options);
  } else {
    // Reached when the arguments hold no command, such as "--" followed by a path.
    throw UsageError("no command given");
  }
  return options;
}

// The raw string is returned as spelt, line breaks and spaces included. It repeats option names,
// defaults and rules by hand, so a change to the parsing above needs the same change here.
std::string usageText() {
  return R"(Usage:
  zandrop-cli list [--json] ARCHIVE
  zandrop-cli extract ARCHIVE [-o DIR] [--mode voice|ripper] [--ext EXT] [--rows LIST]
                      [--manifest] [--unpack]
  zandrop-cli pack OUTPUT FILE... [--compress]
  zandrop-cli pack OUTPUT --manifest MANIFEST [--any-format]
  zandrop-cli replace ARCHIVE --row N FILE [--row N FILE]... [--mode voice|ripper]
                      [--compress] [--any-format]
  zandrop-cli replace ARCHIVE --manifest MANIFEST [--dry-run] [--force] [--any-format]
  zandrop-cli --help | --version

list      One row per entry: ID, slot, offset, stored size, original size, type.
          The table's entries come first; then the hidden entries (entries that no
          slot points at, stored after one that a slot does), in file order, with
          the ID N_K: the K-th hidden entry after the entry of slot N - 1.
          --json prints one JSON array of objects with the keys id, slot, offset,
          stored_size, original_size and type; a hidden entry's slot is null and
          its hidden_after_slot says which slot's entry it follows.
extract   Writes entries into DIR (default: the current folder; it must exist) as
          ARCHIVENAME_N plus ".wav" (voice mode) or EXT (ripper mode, default ".___").
          Voice mode writes "R" in place of each entry's first stored byte; ripper
          mode writes the stored bytes unchanged. The mode defaults to voice for
          archives named *.vox and to ripper for all others.
          Without --rows every entry is written, N being its slot number + 1
          (N_K for a hidden entry, as list shows it), and the run stops at the
          first entry that fails. --rows takes row indexes
          from 0 as in "0,2,5-7"; N is then the row index, and a failing row is
          reported and skipped; a last line counts the failed rows of several.
          --manifest also writes DIR/ARCHIVENAME.json, listing each file written
          with its slot and header, once every requested entry was written; for
          the whole archive it records the layout too (bytes between entries
          inline, or in DIR/ARCHIVENAME_bytes_at_OFFSET.bin when longer).
          --unpack writes entries of type 1 and 2 (packed) as their original
          bytes, and voice mode then writes "R" in place of the first of them;
          an entry whose packed bytes do not give them fails, and leaves no file.
pack      Writes the archive OUTPUT: FILE i becomes the entry at slot i, its bytes
          unchanged, type 0, in the plain layout (the table, then the entries in
          slot order with nothing between them). --compress stores each file in its
          smallest form: packed as type 1 or 2 (original size = the file's size)
          when that is smaller, else as it is, type 0. With --manifest, writes what a
          manifest of extract describes, each file read relative to the
          manifest's folder: an unchanged folder gives the archive back byte for
          byte; an edited file changes its own entry only. In voice mode each new
          or edited file must be a WAV file, and the entry's first stored byte is
          put back in place of its "R"; an edited WAV file whose format (encoding,
          channels, sample rate, bits per sample) differs from the one the
          manifest records for its entry is refused, unless --any-format.
replace   Writes ARCHIVE anew with row N's stored bytes replaced by FILE's (type 0,
          original size = stored size); rows are numbered from 0 as in --rows,
          hidden entries included. Every other byte of the archive is kept: the
          entry is rewritten where it stands, or, for a slot that shares its entry
          with others, added at the end. A FILE that holds the row's bytes changes
          nothing. In voice mode a new FILE must be a WAV file and keeps the row's
          first stored byte. The mode follows the archive's name, as in extract.
          With --compress a row of type 1 or 2 keeps its type: FILE is packed again
          (in voice mode with the row's first unpacked byte in place of its own),
          and a FILE that holds the row's unpacked bytes changes nothing.
          In voice mode a WAV FILE whose format (encoding, channels, sample rate,
          bits per sample) differs from its row's is refused, as the game would
          play it wrong; --any-format puts it back anyway. A row that is no WAV
          file has no format to compare.
          With --manifest, puts back in one rewrite every file of a manifest of
          extract that was edited since (its hash is no longer the manifest's
          xxh3), in the manifest's mode and Unpack setting, and prints a line per
          entry put back. A file whose entry changed in the archive since too, a
          manifest of another archive or layout, and a file that is refused
          (not a WAV file in voice mode, another WAV format without
          --any-format, the bytes another entry holds now without --force) are
          listed, and nothing is written. A file whose entry holds its bytes
          already changes nothing. --dry-run says what would be put back.
Written archives are written beside their final name and renamed into place only
when complete.

Exit status: 0 every requested entry written, 1 some entry or file failed,
2 usage error, a manifest or row that cannot be used, or an archive that cannot
be opened, 3 list of an archive that is truncated, damaged or of another kind,
130 interrupted.
)";
}

}  // namespace zandrop::cli
