#include "base/failure.h"
#include "cli/commands.h"
#include "extract/entry_name.h"
#include "platform/path.h"
#include "write/manifest.h"
#include "write/pack.h"
#include "write/replace.h"

namespace zandrop::cli {

namespace {

int reportFailure(const Failure& failure) {
  std::string message = failure.what();
  // The core names both formats; the way past the refusal is the CLI's own.
  if (failure.kind() == FailureKind::FormatMismatch)
    message += " (--any-format puts it back anyway)";
  reportError(message);
  return exitStatusFor(failure);
}

}  // namespace

int runPack(const CliOptions& options) {
  try {
    if (!options.manifestPath) {
      if (options.compress)
        packFilesSmallest(options.archivePath, options.files, interruptRequested);
      else
        packFiles(options.archivePath, options.files, interruptRequested);
      return kExitSuccess;
    }
    Manifest manifest;
    try {
      manifest = readManifest(*options.manifestPath);
    } catch (const Failure& failure) {
      reportError(failure.what());
      return kExitUsage;  // no manifest to work from
    }
    packManifest(options.archivePath, manifest, platform::folderOfPath(*options.manifestPath),
                 interruptRequested, options.anyFormat);
  } catch (const Failure& failure) {
    return reportFailure(failure);
  }
  return kExitSuccess;
}

int runReplace(const CliOptions& options) {
  const bool ripperMode = options.ripperMode.value_or(ripperModeForArchive(options.archivePath));
  ReplaceOptions replaceOptions;
  replaceOptions.ripperMode = ripperMode;
  replaceOptions.compress = options.compress;
  replaceOptions.anyFormat = options.anyFormat;
  replaceOptions.stopRequested = interruptRequested;
  try {
    replaceRows(options.archivePath, options.replacements, replaceOptions);
  } catch (const Failure& failure) {
    return reportFailure(failure);
  }
  return kExitSuccess;
}

}  // namespace zandrop::cli
