#pragma once
// The command line of qv_export: its calls, their options and the exit codes.
#include <cstdio>

// 0: done; 1: the input does not load or holds nothing to export; 2: a wrong call.
enum ExitCode : int { kExitDone = 0, kExitInput = 1, kExitUsage = 2 };

// Runs one call with the program's arguments; facts go to out, usage and errors to err.
int runExportCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
