#pragma once

// What zandrop-cli needs of the system beyond files: its entry point, which
// hands the arguments on as UTF-8 to runCli(), interrupt requests, and the
// terminal.

#include <string>
#include <vector>

namespace zandrop::cli {

// The program without its entry point: arguments after the program name.
int runCli(const std::vector<std::string>& arguments);

// Makes interrupt and termination requests set the flag that
// interruptRequested() reads, and lets the output streams carry their bytes
// unchanged.
void prepareProcess();

// Whether standard error is a terminal that can redraw a progress line.
bool stderrIsTerminal();

}  // namespace zandrop::cli
