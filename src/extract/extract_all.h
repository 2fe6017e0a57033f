#pragma once

#include <functional>

#include "archive/archive.h"
#include "extract/entry_run.h"

namespace zandrop {

// Writes every entry of the archive in table order through one EntryRun,
// each file numbered by its slot + 1, then the hidden entries in file order,
// numbered N_K (archive_layout.h). steps.stopRequested also ends the walk
// of the table; without a steps.failed, the first failing entry ends the run
// and its failure is thrown. perSlot, when set, runs once per slot walked: a
// window handles input there.
void extractAll(Archive& archive, EntryRunSteps steps, const std::function<void()>& perSlot = {});

}  // namespace zandrop
